/*
 * Keeps map blocks as rows of one SQLite table, keyed by the integer form of their position. The
 * constructor opens the file, sets it up and prepares the statements, which are then reused by
 * every read, write, delete and listing until closeAll. Each use must reset its statement before
 * the next one. Saves between beginSave and endSave share one transaction, and SQLite failures are
 * turned into DatabaseException by fail.
 */
#include "Database_SQLite3.h"

#include <sqlite3.h>

#include "Settings.h"

namespace {
// The primary key allows one row per position, so a plain insert over an existing block would be
// refused.
const char* const kCreate = "CREATE TABLE IF NOT EXISTS `blocks` (\n\t`pos` INT PRIMARY KEY,\n\t`data` BLOB\n);\n";
const char* const kRead = "SELECT `data` FROM `blocks` WHERE `pos` = ? LIMIT 1";
const char* const kWrite = "INSERT INTO `blocks` (`pos`, `data`) VALUES (?, ?)";
const char* const kDelete = "DELETE FROM `blocks` WHERE `pos` = ?";
const char* const kList = "SELECT `pos` FROM `blocks`";

bool isBusy(int code)
{
    // Extended result codes keep the primary code in the low byte: 517 & 0xFF is 5, which is
    // SQLITE_BUSY.
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
} // namespace

Database_SQLite3::Database_SQLite3(const std::string& folder, Mode mode, int busyTimeoutMs, Journal journal)
    : m_path(folder + "/map.sqlite")
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int opened = sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr);
    if (opened != SQLITE_OK) {
        // A failed open usually still yields a handle. Its message must be copied before the
        // handle is closed, and the handle closed here because the destructor does not run when a
        // constructor throws.
        const std::string why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(opened);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseException("cannot open " + m_path + ": " + why, isBusy(opened));
    }
    try {
        // Set before any statement runs, so the setup below also waits for locks.
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        if (mode == Mode::ReadWrite) {
            const s32 sync = g_settings ? g_settings->getS32("sqlite_synchronous") : 2;
            // Without settings, or with a value outside 0..2, the level is 2: a setting of 5
            // becomes 2.
            const std::string pragma =
                "PRAGMA synchronous = " + std::to_string(sync >= 0 && sync <= 2 ? sync : 2) + ";";
            exec(pragma.c_str(), "set the durability");
            if (journal == Journal::WriteAhead)
                exec("PRAGMA journal_mode = WAL;", "switch to the write-ahead log");
            // The table must exist before the statements are prepared, because preparing checks
            // the names against the schema.
            exec(kCreate, "make the table");
        }
        // Reading the schema is the first access to the file: a file that is not a database
        // fails here, as does a read-only store without the table.
        prepare(&m_read, kRead);
        prepare(&m_list, kList);
        if (mode == Mode::ReadWrite) {
            // Prepared only for a writable store; saveBlock and deleteBlock test these pointers to
            // refuse a read-only one.
            prepare(&m_write, kWrite);
            prepare(&m_delete, kDelete);
        }
    } catch (...) {
        closeAll();
        throw;
    }
}

Database_SQLite3::~Database_SQLite3()
{
    // Commits a save still open, before closeAll would roll it back. The result is dropped because
    // a destructor must not throw.
    if (m_inSave && m_db)
        sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    closeAll();
}

void Database_SQLite3::closeAll()
{
    // Statements go first, since sqlite3_close refuses a connection that still has some.
    // Finalizing null does nothing, so a half-built object can be closed too.
    sqlite3_finalize(m_read);
    sqlite3_finalize(m_write);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_list);
    m_read = m_write = m_delete = m_list = nullptr;
    // Closing rolls back whatever transaction is still open.
    sqlite3_close(m_db);
    m_db = nullptr;
}

void Database_SQLite3::fail(int code, const char* what)
{
    std::string why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    throw DatabaseException(m_path + ": cannot " + what + ": " + why, isBusy(code));
}

void Database_SQLite3::prepare(sqlite3_stmt** stmt, const char* sql)
{
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, "read the table");
}

void Database_SQLite3::exec(const char* sql, const char* what)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, what);
}

void Database_SQLite3::stepToDone(sqlite3_stmt* stmt, const char* what)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // Reset before throwing, so the statement can be used again and holds no lock.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        fail(rc, what);
}

bool Database_SQLite3::isReadOnly() const
{
    // Asks the connection, not the requested mode: SQLite may open a write-protected file
    // read-only even when writing was requested.
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void Database_SQLite3::beginSave()
{
    if (m_inSave)
        return;
    // A plain BEGIN takes no lock yet, so a busy store can first show up at a later read or write.
    exec("BEGIN;", "begin the save transaction");
    m_inSave = true;
}

void Database_SQLite3::endSave()
{
    if (!m_inSave)
        return;
    const int rc = sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    // A commit refused for a lock leaves the transaction open for another try; any other
    // failure has ended it.
    m_inSave = sqlite3_get_autocommit(m_db) == 0;
    // Thrown after m_inSave is settled, so a caller can call endSave again after a busy failure.
    if (rc != SQLITE_OK)
        fail(rc, "commit the save transaction");
}

bool Database_SQLite3::deleteBlock(const v3s16& pos)
{
    if (!m_delete)
        fail(SQLITE_READONLY, "delete a block from a store opened read-only");
    sqlite3_bind_int64(m_delete, 1, getBlockAsInteger(pos));
    stepToDone(m_delete, "delete a block");
    // False means no row was stored there, which is not an error.
    return sqlite3_changes(m_db) > 0;
}

bool Database_SQLite3::saveBlock(const v3s16& pos, const std::string& data)
{
    if (!m_write)
        fail(SQLITE_READONLY, "write a block to a store opened read-only");
    deleteBlock(pos);
    sqlite3_bind_int64(m_write, 1, getBlockAsInteger(pos));
    // SQLITE_STATIC makes no copy; data must stay unchanged until the step below has finished.
    sqlite3_bind_blob(m_write, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    stepToDone(m_write, "write a block");
    return true;
}

void Database_SQLite3::loadBlock(const v3s16& pos, std::string& out)
{
    out.clear();
    sqlite3_bind_int64(m_read, 1, getBlockAsInteger(pos));
    const int rc = sqlite3_step(m_read);
    if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(m_read, 0);
        const int size = sqlite3_column_bytes(m_read, 0);
        if (blob && size > 0)
            out.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
    }
    // The blob pointer is valid only until this reset, so the bytes are copied out first.
    sqlite3_reset(m_read);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc, "read a block");
}

void Database_SQLite3::listAllLoadableBlocks(std::vector<v3s16>& dst)
{
    int rc;
    // Positions are appended in no promised order and dst is not cleared. Key 50339841 is 3 *
    // 16777216 + 2 * 4096 + 1 and becomes (1, 2, 3).
    while ((rc = sqlite3_step(m_list)) == SQLITE_ROW)
        dst.push_back(getIntegerAsBlock(sqlite3_column_int64(m_list, 0)));
    sqlite3_reset(m_list);
    if (rc != SQLITE_DONE)
        fail(rc, "list the blocks");
}
