#include "VxChatMgr.h"

#include "log.h"
#include "porting.h"

#include <sqlite3.h>

#include <algorithm>
#include <sys/stat.h>

namespace {
VxChatMgr* g_instance = nullptr;
VxChatMgr::PlayerNameSource g_playerName = nullptr;
} // namespace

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

void VxChatMgr::setPlayerNameSource(PlayerNameSource source)
{
    g_playerName = source;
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
    mkdir((porting::get_path_user() + "/client").c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    m_path = folder + "/w_data.db";
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        errorstream << "VxChatMgr: cannot open the chat history " << m_path << std::endl;
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return true;
}

void VxChatMgr::clearAllChatInfo()
{
    m_chatLines.clear();
    m_curText.clear();
    m_cachedPartner.clear();
    m_cachedChats.clear();
    m_recentPartners.clear();
    m_unread.clear();
    m_history.clear();
}

void VxChatMgr::loadLastestChat()
{
    // The history of earlier runs is not kept yet: the lists start from this run.
}

int VxChatMgr::isBlackPlayer(const std::string& name) const
{
    return !name.empty() && m_blacklist.count(name) ? 1 : 0;
}

void VxChatMgr::addBlackPlayer(const std::string& name)
{
    if (!name.empty())
        m_blacklist.insert(name);
}

void VxChatMgr::removeBlackPlayer(const std::string& name)
{
    m_blacklist.erase(name);
}

void VxChatMgr::addChat(ChatStruct& chat)
{
    m_history.push_back(chat);
    // A line to the player comes from its partner; a line from the player goes to it.
    const std::string player = g_playerName ? g_playerName() : std::string();
    const bool mine = !player.empty() && !chat.sender.empty() && chat.sender == player;
    const std::string& partner = mine || chat.sender.empty() ? chat.receiver : chat.sender;
    if (partner.empty())
        return;
    auto recent = std::find(m_recentPartners.begin(), m_recentPartners.end(), partner);
    if (recent != m_recentPartners.end())
        m_recentPartners.erase(recent);
    m_recentPartners.insert(m_recentPartners.begin(), partner);
    if (partner == m_cachedPartner)
        m_cachedChats.push_back(chat);
    else
        ++m_unread[partner];
}
