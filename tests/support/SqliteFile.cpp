/*
 * Runs SQL over one SQLite connection that opens in the constructor and closes in the destructor.
 * The query methods prepare a statement, step through it and copy the results out before
 * finalizing it. beginRead instead leaves its statement open in m_reading, and a non-null
 * m_reading marks a read transaction that endRead or the destructor must end. SQLite failures
 * reach the caller as std::runtime_error, except while ending a read or stepping through rows.
 */
#include "SqliteFile.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vxtest {

SqliteFile::SqliteFile(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and a null one means it had
        // no memory for it. The message belongs to the handle, so it is copied before the close.
        std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
}

SqliteFile::~SqliteFile()
{
    // sqlite3_close refuses to close a connection that still has an unfinalized statement, so the
    // read ends first.
    endRead();
    sqlite3_close(m_db);
}

void SqliteFile::exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied and then freed before the throw.
        std::string why = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw std::runtime_error(sql + ": " + why);
    }
}

void SqliteFile::beginRead()
{
    // A plain BEGIN takes no lock yet; the first step of the SELECT below does.
    exec("BEGIN;");
    // A statement stepped once and left open keeps the shared lock.
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &m_reading, nullptr) != SQLITE_OK ||
        sqlite3_step(m_reading) != SQLITE_ROW)
        throw std::runtime_error(std::string("cannot begin reading: ") + sqlite3_errmsg(m_db));
}

void SqliteFile::endRead()
{
    if (!m_reading)
        return;
    // The open statement itself holds the shared lock, so it is finalized before COMMIT, which can
    // then release the lock.
    sqlite3_finalize(m_reading);
    m_reading = nullptr;
    sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
}

std::vector<std::pair<int64_t, std::string>> SqliteFile::blockRows()
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT `pos`, `data` FROM `blocks` ORDER BY `pos`", -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot read the blocks: ") + sqlite3_errmsg(m_db));
    std::vector<std::pair<int64_t, std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
        // A zero-length blob comes back as a null pointer with a byte count of 0. Passing the
        // count keeps zero bytes inside the data.
        rows.emplace_back(sqlite3_column_int64(stmt, 0),
                          std::string(blob ? blob : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
    }
    sqlite3_finalize(stmt);
    return rows;
}

int64_t SqliteFile::scalar(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
    const int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return value;
}

std::vector<std::string> SqliteFile::column(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
    std::vector<std::string> values;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // The text pointer lasts only until the next step, so each value is copied here.
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return values;
}

} // namespace vxtest
