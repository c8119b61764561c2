#pragma once
// The engine's SQLite store of map blocks: "map.sqlite" inside a folder, with one table
// `blocks` (pos INT PRIMARY KEY, data BLOB) keyed by Database::getBlockAsInteger. Writing a
// block deletes the row of its position and inserts the new one; both run inside the save
// transaction when one is open, so a run of writes costs one commit.
//
// Failures are DatabaseExceptions that name the file and SQLite's reason: a file that is
// not a database or is damaged, a write to a store opened read-only (by request, or by
// SQLite when the file cannot be written), or a file that another connection holds for
// longer than the busy time-out (those carry busy()). A failed commit leaves the
// transaction open, so a later endSave may still commit it. The durability of a commit
// follows the setting "sqlite_synchronous" (0 off, 1 normal, 2 full).
//
// Journal: the rollback journal by default, under which a commit waits for the readers of
// other connections and they wait for it. With the write-ahead log ("map.sqlite-wal"; a
// read-write store switches the file to it, and the file keeps it) readers and the writer
// never wait for each other: each read sees the last commit made before it began.
//
// One thread at a time: each connection is used by one thread (the world client reads on
// its GL thread and writes through a second connection on a writer thread, QueuedDatabase).
#include <string>
#include "Database.h"

struct sqlite3;
struct sqlite3_stmt;

class Database_SQLite3 : public Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    enum class Journal { Rollback, WriteAhead };
    static constexpr int kDefaultBusyTimeoutMs = 250;

    // Opens (ReadWrite: makes) "<folder>/map.sqlite" and checks it; throws
    // DatabaseException when the file cannot be opened, is not a database, lacks the table
    // (read-only) or cannot be switched to the write-ahead log (held by another connection).
    explicit Database_SQLite3(const std::string& folder, Mode mode = Mode::ReadWrite,
                              int busyTimeoutMs = kDefaultBusyTimeoutMs, Journal journal = Journal::Rollback);
    // Commits an open save transaction when it can; never throws.
    ~Database_SQLite3() override;
    Database_SQLite3(const Database_SQLite3&) = delete;
    Database_SQLite3& operator=(const Database_SQLite3&) = delete;

    void beginSave() override;
    void endSave() override;
    bool inSave() const { return m_inSave; }

    bool saveBlock(const v3s16& pos, const std::string& data) override;
    using Database::loadBlock;
    void loadBlock(const v3s16& pos, std::string& out) override;
    bool deleteBlock(const v3s16& pos) override;
    void listAllLoadableBlocks(std::vector<v3s16>& dst) override;

    const std::string& getPath() const { return m_path; }
    // True when SQLite opened the file for reading only.
    bool isReadOnly() const;

private:
    void prepare(sqlite3_stmt** stmt, const char* sql);
    void exec(const char* sql, const char* what);
    // Runs a prepared statement to its end (rows are not read); resets it either way.
    void stepToDone(sqlite3_stmt* stmt, const char* what);
    [[noreturn]] void fail(int code, const char* what);
    void closeAll();

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_read = nullptr;
    sqlite3_stmt* m_write = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_list = nullptr;
    bool m_inSave = false;
};
