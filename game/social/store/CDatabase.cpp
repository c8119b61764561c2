/*
 * Runs SQL on one SQLite connection and keeps each statement it has prepared, keyed by its text,
 * until the connection closes. Query picks the statement that step and the column readers then
 * work on, while Exec runs its own statement to the end and resets it. The current statement is
 * borrowed from that cache, so ending it only resets it. Column values can be read only while the
 * last step stands on a row.
 */
#include "CDatabase.h"

#include <sqlite3.h>

CDatabase::~CDatabase()
{
    Close();
}

void CDatabase::finalize()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_stmt = nullptr;
    m_onRow = false;
}

void CDatabase::Close()
{
    // The order matters: the borrowed statement is let go first, then the cached ones are
    // finalised, because sqlite3_close refuses a connection that still has live statements.
    finalize();
    for (auto& entry : m_prepared)
        sqlite3_finalize(entry.second);
    m_prepared.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool CDatabase::Open(const std::string& path)
{
    Close();
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection object even when opening fails, and that object
        // still has to be closed.
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // A second process on the same file waits a little instead of failing at once.
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

sqlite3_stmt* CDatabase::prepare(const std::string& statement, const Params& params)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt* stmt = nullptr;
    auto cached = m_prepared.find(statement);
    if (cached != m_prepared.end()) {
        stmt = cached->second;
        sqlite3_reset(stmt);
        // A reset keeps the old bindings, so they are cleared separately; a parameter not supplied
        // this time is then NULL and not the last call's value.
        sqlite3_clear_bindings(stmt);
    } else {
        if (sqlite3_prepare_v2(m_db, statement.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        // A statement that names a table made later prepares only then: keep the ones that do.
        m_prepared.emplace(statement, stmt);
    }
    // SQLite numbers parameters from 1. One parameter more than the statement has placeholders
    // makes the bind fail, and the caller gets null.
    int index = 1;
    for (const Param& p : params) {
        const int rc = p.isText ? sqlite3_bind_text(stmt, index, p.text.c_str(), static_cast<int>(p.text.size()),
                                                    SQLITE_TRANSIENT)
                                : sqlite3_bind_int64(stmt, index, p.number);
        if (rc != SQLITE_OK) {
            sqlite3_reset(stmt);
            return nullptr;
        }
        ++index;
    }
    return stmt;
}

bool CDatabase::Query(const std::string& statement, const Params& params)
{
    finalize();
    m_stmt = prepare(statement, params);
    return m_stmt != nullptr;
}

bool CDatabase::step()
{
    // Stop at the first false: SQLite starts a finished statement over when it is stepped again.
    m_onRow = m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW;
    return m_onRow;
}

const char* CDatabase::columnText(int i) const
{
    if (!m_onRow || i < 0 || i >= sqlite3_column_count(m_stmt))
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
}

size_t CDatabase::columnBytes(int i) const
{
    if (!m_onRow || i < 0 || i >= sqlite3_column_count(m_stmt))
        return 0;
    return static_cast<size_t>(sqlite3_column_bytes(m_stmt, i));
}

std::optional<long long> CDatabase::columnInteger(int i) const
{
    if (!m_onRow || i < 0 || i >= sqlite3_column_count(m_stmt) || sqlite3_column_type(m_stmt, i) != SQLITE_INTEGER)
        return std::nullopt;
    return static_cast<long long>(sqlite3_column_int64(m_stmt, i));
}

bool CDatabase::GetRow(Row& out)
{
    out.clear();
    if (!m_db || !step())
        return false;
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        const char* text = columnText(i);
        // The length comes from SQLite, so a text with a zero byte inside is kept whole.
        if (text)
            out.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, i))));
        else
            out.emplace_back(std::nullopt);
    }
    return true;
}

int CDatabase::GetColumnCount() const
{
    return m_db && m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool CDatabase::Exec(const std::string& statement, const Params& params)
{
    // The statement being read stays where it is.
    if (m_stmt && m_prepared.count(statement) && m_prepared[statement] == m_stmt)
        finalize();
    // Had the reader's statement been this same one, prepare would have reset it under the reader,
    // which is why it was ended above.
    sqlite3_stmt* stmt = prepare(statement, params);
    if (!stmt)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    // A schema change (a table dropped or made) leaves the cached statements to re-prepare
    // themselves; SQLite does that on their next step.
    return rc == SQLITE_DONE;
}

std::string CDatabase::lastError() const
{
    return m_db ? sqlite3_errmsg(m_db) : "no database";
}
