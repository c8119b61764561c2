#include "Database_SQLite3.h"

#include <sqlite3.h>

namespace {
const char* const kCreate = "CREATE TABLE IF NOT EXISTS `blocks` (\n\t`pos` INT PRIMARY KEY,\n\t`data` BLOB\n);\n";
const char* const kRead = "SELECT `data` FROM `blocks` WHERE `pos` = ? LIMIT 1";
const char* const kWrite = "INSERT INTO `blocks` (`pos`, `data`) VALUES (?, ?)";
const char* const kDelete = "DELETE FROM `blocks` WHERE `pos` = ?";
} // namespace

Database_SQLite3::Database_SQLite3(const std::string& folder) : m_path(folder + "/map.sqlite")
{
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseException("Failed to open " + m_path + ": " + why);
    }
    try {
        exec(kCreate);
        prepare(&m_read, kRead);
        prepare(&m_write, kWrite);
        prepare(&m_delete, kDelete);
    } catch (...) {
        sqlite3_finalize(m_read);
        sqlite3_finalize(m_write);
        sqlite3_finalize(m_delete);
        sqlite3_close(m_db);
        throw;
    }
}

Database_SQLite3::~Database_SQLite3()
{
    if (m_inSave)
        sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_finalize(m_read);
    sqlite3_finalize(m_write);
    sqlite3_finalize(m_delete);
    sqlite3_close(m_db);
}

void Database_SQLite3::prepare(sqlite3_stmt** stmt, const char* sql)
{
    if (sqlite3_prepare_v2(m_db, sql, -1, stmt, nullptr) != SQLITE_OK)
        throw DatabaseException(std::string("Failed to prepare a statement: ") + sqlite3_errmsg(m_db));
}

void Database_SQLite3::exec(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseException(std::string("SQLite: ") + sqlite3_errmsg(m_db));
}

void Database_SQLite3::beginSave()
{
    if (m_inSave)
        return;
    exec("BEGIN;");
    m_inSave = true;
}

void Database_SQLite3::endSave()
{
    if (!m_inSave)
        return;
    m_inSave = false;
    exec("COMMIT;");
}

s64 Database_SQLite3::getBlockAsInteger(const v3s16& pos)
{
    return s64(pos.Z) * 16777216 + s64(pos.Y) * 4096 + s64(pos.X);
}

bool Database_SQLite3::deleteBlock(const v3s16& pos)
{
    sqlite3_bind_int64(m_delete, 1, getBlockAsInteger(pos));
    bool ok = sqlite3_step(m_delete) == SQLITE_DONE;
    sqlite3_reset(m_delete);
    return ok;
}

bool Database_SQLite3::saveBlock(const v3s16& pos, const std::string& data)
{
    if (!deleteBlock(pos))
        return false;
    sqlite3_bind_int64(m_write, 1, getBlockAsInteger(pos));
    sqlite3_bind_blob(m_write, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    bool ok = sqlite3_step(m_write) == SQLITE_DONE;
    sqlite3_reset(m_write);
    return ok;
}

std::string Database_SQLite3::loadBlock(const v3s16& pos)
{
    sqlite3_bind_int64(m_read, 1, getBlockAsInteger(pos));
    std::string data;
    if (sqlite3_step(m_read) == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(m_read, 0);
        int size = sqlite3_column_bytes(m_read, 0);
        if (blob && size > 0)
            data.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
    }
    sqlite3_reset(m_read);
    return data;
}
