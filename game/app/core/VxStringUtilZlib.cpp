#include "VxStringUtil.h"

#include "util/serialize.h"

std::string uncompression(const std::string& data)
{
    // decompressZlib caps the output, so a small hostile stream cannot exhaust memory;
    // a stream over the cap raises SerializationError like corrupt data does.
    return decompressZlib(data);
}
