#pragma once
// The block records of the local map-block cache: [server id, s32 little-endian]
// [block hash, s32 little-endian][the block as the server sent it]. A record is taken
// only when it is longer than 8 bytes and both words match.
#include <string>
#include "irr_v3d.h"

class Database_SQLite3;

class ServerMap {
public:
    static bool loadBlock(v3s16 pos, int serverid, int hash, Database_SQLite3* db, std::string& out);
    static bool saveBlock(v3s16 pos, const std::string& data, int serverid, int hash, Database_SQLite3* db);
};
