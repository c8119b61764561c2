#include "ServerMap.h"

#include "Database_SQLite3.h"

namespace {
void putLE32(std::string& out, s32 value)
{
    u32 v = static_cast<u32>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
s32 getLE32(const std::string& in, size_t at)
{
    u32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= u32(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<s32>(v);
}
} // namespace

bool ServerMap::loadBlock(v3s16 pos, int serverid, int hash, Database_SQLite3* db, std::string& out)
{
    if (!db)
        return false;
    std::string record = db->loadBlock(pos);
    if (record.size() <= 8 || getLE32(record, 0) != serverid || getLE32(record, 4) != hash)
        return false;
    out = record.substr(8);
    return true;
}

bool ServerMap::saveBlock(v3s16 pos, const std::string& data, int serverid, int hash, Database_SQLite3* db)
{
    if (!db)
        return false;
    std::string record;
    record.reserve(8 + data.size());
    putLE32(record, serverid);
    putLE32(record, hash);
    record += data;
    return db->saveBlock(pos, record);
}
