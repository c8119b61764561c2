#pragma once
// The engine's SQLite store of map blocks: one table `blocks` (pos INT PRIMARY KEY,
// data BLOB) in "map.sqlite" inside a folder, keyed by the block position number
// z * 16777216 + y * 4096 + x. Writes go into a save transaction that the owner begins
// and ends (commits) at its own pace.
//
// One thread only (the world client uses it on the GL thread).
#include <stdexcept>
#include <string>
#include "irr_v3d.h"

struct sqlite3;
struct sqlite3_stmt;

class DatabaseException : public std::runtime_error {
public:
    explicit DatabaseException(const std::string& message) : std::runtime_error(message) {}
};

class Database_SQLite3 {
public:
    // Opens (or makes) "<folder>/map.sqlite" with its table; throws DatabaseException when
    // the file cannot be opened or set up.
    explicit Database_SQLite3(const std::string& folder);
    ~Database_SQLite3();
    Database_SQLite3(const Database_SQLite3&) = delete;
    Database_SQLite3& operator=(const Database_SQLite3&) = delete;

    // Throw DatabaseException when SQLite refuses.
    void beginSave();
    void endSave();
    bool inSave() const { return m_inSave; }

    // Replaces the record at the position; false when SQLite refuses.
    bool saveBlock(const v3s16& pos, const std::string& data);
    // The record at the position, or "".
    std::string loadBlock(const v3s16& pos);
    bool deleteBlock(const v3s16& pos);

    static s64 getBlockAsInteger(const v3s16& pos);
    const std::string& getPath() const { return m_path; }

private:
    void prepare(sqlite3_stmt** stmt, const char* sql);
    void exec(const char* sql);

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_read = nullptr;
    sqlite3_stmt* m_write = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    bool m_inSave = false;
};
