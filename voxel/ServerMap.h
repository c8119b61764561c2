#pragma once
// The block records of the local map-block cache: [server id, s32 little-endian]
// [block hash, s32 little-endian][the block as the server sent it]. A record is taken
// only when it is longer than 8 bytes and both words match: a block is never taken from
// another server, nor from an older version of it on the same server.
//
// Both operations pass the store's DatabaseException on.
#include <string>
#include "irr_v3d.h"

class Database;

class ServerMap {
public:
    // On a hit `out` holds the block's bytes and the result is true; otherwise `out` is
    // left as it was.
    static bool loadBlock(v3s16 pos, int serverid, int hash, Database* db, std::string& out);
    // The store's result (false without a store).
    static bool saveBlock(v3s16 pos, const std::string& data, int serverid, int hash, Database* db);
};
