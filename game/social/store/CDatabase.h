#pragma once
// A thin wrapper over one SQLite connection and at most one prepared statement at a time.
// Every statement takes its texts as bound parameters, never spliced into the statement's
// text. Every operation answers false while no connection is open.
//
// Threads: the thread that uses the store (the GL thread).
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class CDatabase
{
public:
    // One bound parameter: an integer or a text.
    struct Param {
        Param(long long v) : isText(false), number(v) {}
        Param(int v) : isText(false), number(v) {}
        Param(std::string v) : isText(true), text(std::move(v)) {}
        Param(const char* v) : isText(true), text(v ? v : "") {}
        bool isText;
        long long number = 0;
        std::string text;
    };
    using Params = std::vector<Param>;
    // One row's columns; a NULL column holds no text.
    using Row = std::vector<std::optional<std::string>>;

    CDatabase() = default;
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Finalises a statement and closes a connection left from before, then opens the file
    // (created when missing); true on success.
    bool Open(const std::string& path);
    void Close();
    bool isOpen() const { return m_db != nullptr; }
    // Ends the previous statement and prepares this one with its parameters bound (a text
    // prepared before is taken from the connection's cache, reset).
    bool Query(const std::string& statement, const Params& params = {});
    // Steps the prepared statement once: true with the row's columns, false when no statement
    // is prepared or no row is left.
    bool GetRow(Row& out);
    int GetColumnCount() const;
    // The text of column `i` of the row the last step reached (null for NULL or past the end);
    // valid until the next step or statement.
    const char* columnText(int i) const;
    // The byte length of that text (after columnText of the same column; 0 off a row).
    size_t columnBytes(int i) const;
    // The value of column `i` when it holds an integer (read as it is stored, with no text
    // made of it); nothing for another type, NULL or past the end.
    std::optional<long long> columnInteger(int i) const;
    // Steps the last prepared statement once; true on a row.
    bool step();
    // Runs a statement that returns no rows; true on success.
    bool Exec(const std::string& statement, const Params& params = {});
    // SQLite's message for the last failure.
    std::string lastError() const;

private:
    // The cached statement of that text, reset and bound; null when it does not prepare.
    sqlite3_stmt* prepare(const std::string& statement, const Params& params);
    void finalize();

    sqlite3* m_db = nullptr;
    // Prepared statements by text, kept until the connection closes (the store's texts are
    // a few per player id).
    std::map<std::string, sqlite3_stmt*> m_prepared;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_onRow = false;
};
