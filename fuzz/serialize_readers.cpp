// Outside bytes through the voxel engine's readers: Base64, hex, JSON strings, short and long
// strings, fixed-point vectors and zlib sections (with a small output cap). Every reader must
// either succeed or throw SerializationError; nothing may crash, hang or over-allocate.

#include "util/base64.h"
#include "util/hex.h"
#include "util/serialize.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    if (base64_is_valid(bytes)) {
        // Valid text decodes and encodes back to itself once padded.
        std::string decoded = base64_decode(bytes);
        std::string again = base64_encode(decoded);
        if (base64_decode(again) != decoded)
            __builtin_trap();
    } else {
        base64_decode(bytes);
    }
    std::string raw;
    if (hex_decode(bytes, raw) && hex_encode(raw).size() != bytes.size())
        __builtin_trap();

    try {
        std::istringstream is(bytes);
        std::string text = deSerializeJsonString(is);
        std::istringstream back(serializeJsonString(text));
        if (deSerializeJsonString(back) != text)
            __builtin_trap();
    } catch (const SerializationError&) {
    }

    try {
        BufReader reader(data, size);
        while (!reader.atEnd()) {
            switch (reader.getU8() % 5) {
            case 0: reader.getString(); break;
            case 1: reader.getLongString(); break;
            case 2: reader.getV3F1000(); break;
            case 3: reader.getV3S16(); break;
            default: {
                std::string out;
                size_t used = decompressZlib(reader.current(), reader.remaining(), out, 1 << 20);
                reader.skip(used);
            }
            }
        }
    } catch (const SerializationError&) {
    }

    try {
        std::istringstream is(bytes);
        std::ostringstream os;
        decompressZlib(is, os, 1 << 20);
        deSerializeLongString(is);
    } catch (const SerializationError&) {
    }
    return 0;
}
