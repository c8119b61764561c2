/*
 * Puts an 8-byte header in front of a block's bytes on saving, and checks and strips it on
 * loading. The same two helpers' byte order keeps records independent of the machine. Without a
 * store, both operations return false.
 */
#include "ServerMap.h"

#include "Database.h"

namespace {
const size_t kHeader = 8;

void putLE32(char* out, s32 value)
{
    const u32 v = static_cast<u32>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

s32 getLE32(const std::string& in, size_t at)
{
    u32 v = 0;
    // The unsigned char cast stops a byte such as 0x80 from being sign-extended over the higher
    // bytes.
    for (int i = 0; i < 4; ++i)
        v |= u32(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<s32>(v);
}
} // namespace

bool ServerMap::loadBlock(v3s16 pos, int serverid, int hash, Database* db, std::string& out)
{
    if (!db)
        return false;
    std::string record;
    db->loadBlock(pos, record);
    // The size test comes first, so getLE32 never reads past a short record.
    if (record.size() <= kHeader || getLE32(record, 0) != serverid || getLE32(record, 4) != hash)
        return false;
    record.erase(0, kHeader);
    out.swap(record);
    return true;
}

bool ServerMap::saveBlock(v3s16 pos, const std::string& data, int serverid, int hash, Database* db)
{
    if (!db)
        return false;
    char header[kHeader];
    putLE32(header, serverid);
    putLE32(header + 4, hash);
    std::string record;
    record.reserve(kHeader + data.size());
    record.append(header, kHeader);
    record += data;
    return db->saveBlock(pos, record);
}
