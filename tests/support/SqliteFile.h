#pragma once
// A second, independent SQLite connection to a file under test: reads rows as SQLite stores
// them, and holds locks the way another program would (an exclusive write transaction, or
// a read transaction that keeps its shared lock).
//
//   SqliteFile other(dir.file("worlds/mapcache/map.sqlite"));
//   other.exec("BEGIN EXCLUSIVE;");   // the file is now held by another connection
//   other.exec("COMMIT;");
//   other.blockRows();                 // (pos, data) of every row of `blocks`, by pos
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vxtest {

class SqliteFile {
public:
    // Opens (and makes) the file; throws std::runtime_error when SQLite refuses.
    explicit SqliteFile(const std::string& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Runs statements; throws std::runtime_error with SQLite's message on failure.
    void exec(const std::string& sql);
    // Begins a read transaction and keeps it (and its shared lock) until endRead.
    void beginRead();
    void endRead();

    std::vector<std::pair<int64_t, std::string>> blockRows();
    // The first column of the first row of a query (0 without a row); throws on failure.
    int64_t scalar(const std::string& sql);
    // The first column of each row of a query, as text (NULL as empty); throws on failure.
    std::vector<std::string> column(const std::string& sql);

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_reading = nullptr;
};

} // namespace vxtest
