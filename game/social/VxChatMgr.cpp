/*
 * Opens the SQLite history file for a single lazily created instance and holds the current world's
 * chat lines in memory beside it.
 */
#include "VxChatMgr.h"

#include "log.h"
#include "porting.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace {
VxChatMgr* g_instance = nullptr;
}

VxChatMgr* VxChatMgr::getInstance()
{
    if (!g_instance)
        g_instance = new VxChatMgr();
    return g_instance;
}

void VxChatMgr::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

VxChatMgr::~VxChatMgr()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool VxChatMgr::load()
{
    if (m_db)
        return true;
    const std::string folder = porting::get_path_user() + "/client/chatdb";
    // mkdir creates one level per call, so the parent comes first; an existing folder only makes
    // the call fail, which is ignored.
    mkdir((porting::get_path_user() + "/client").c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    m_path = folder + "/w_data.db";
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        errorstream << "VxChatMgr: cannot open the chat history " << m_path << std::endl;
        // SQLite can return a handle even when opening fails, and it must be closed. Null then
        // lets a later load() try again.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return true;
}

void VxChatMgr::clearAllChatInfo()
{
    m_chatLines.clear();
    m_curText.clear();
}
