// Outside bytes through the voxel engine's readers: Base64, hex, JSON strings, short and long
// strings, fixed-point vectors and zlib sections (with a small output cap). Every reader must
// either succeed or throw SerializationError; nothing may crash, hang or over-allocate. Where
// a reader has two forms (stream and text view, string and caller's buffer) they agree.

#include "util/base64.h"
#include "util/hex.h"
#include "util/serialize.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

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
        // The stream and text-view forms read the same string and stop at the same byte.
        std::string_view view(bytes);
        std::string fromView;
        bool viewRead = true;
        try {
            fromView = deSerializeJsonString(view);
        } catch (const SerializationError&) {
            viewRead = false;
        }
        std::istringstream is(bytes);
        std::string text;
        try {
            text = deSerializeJsonString(is);
        } catch (const SerializationError&) {
            if (viewRead)
                __builtin_trap();
            throw;
        }
        is.clear();
        if (!viewRead || text != fromView || static_cast<size_t>(is.tellg()) != bytes.size() - view.size())
            __builtin_trap();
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
                // Into a string and straight into a buffer: the same bytes, the same end.
                std::string out;
                bool inflated = true;
                size_t used = 0;
                try {
                    used = decompressZlib(reader.current(), reader.remaining(), out, 1 << 20);
                } catch (const SerializationError&) {
                    inflated = false;
                }
                static u8 buffer[1 << 20];
                size_t produced = 0;
                bool inflatedInto = true;
                size_t usedInto = 0;
                try {
                    usedInto = decompressZlib(reader.current(), reader.remaining(), buffer, sizeof(buffer), produced);
                } catch (const SerializationError&) {
                    inflatedInto = false;
                }
                if (inflated != inflatedInto ||
                    (inflated && (used != usedInto || out != std::string(reinterpret_cast<char*>(buffer), produced))))
                    __builtin_trap();
                if (!inflated)
                    throw SerializationError("bad zlib section");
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
