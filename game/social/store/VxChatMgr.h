#pragma once
// The local chat history store: the SQLite database "client/chatdb/w_data.db" in the user
// folder, and the chat records of the world the player is in.
//
// What the world client uses of it lives in memory here: the blacklist (lines of blacklisted
// senders are not shown), the private lines of this run (addChat), the conversation cached
// for the chat window with its partner, the recent chat partners, the unread-line counters
// and the count of unanswered confirmation requests (the friends red point). The chat
// screens fill and read the rest; loading and saving the history are theirs to add.
//
// Threads: GL thread only.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "social/store/ChatStruct.h"

struct sqlite3;

class VxChatMgr
{
public:
    // Creates the store on first use.
    static VxChatMgr* getInstance();
    // Frees the store (tests, exit); the next getInstance makes a new one.
    static void destroyInstance();
    // Where the store learns the local player's name ("" while there is none). The world
    // client sets it at start-up, so the store never looks up at the world client.
    using PlayerNameSource = std::string (*)();
    static void setPlayerNameSource(PlayerNameSource source);

    // Opens (creating when missing) the chat history database; returns true. A database that
    // cannot be opened is logged and the store works from memory.
    bool load();
    bool isOpen() const { return m_db != nullptr; }
    // The database's path ("" before load).
    const std::string& getDatabasePath() const { return m_path; }
    // The blacklist and the recent chat partners of the player who just entered a world.
    void loadLastestChat();

    // Empties the in-memory lists of the world the player leaves.
    void clearAllChatInfo();

    // Non-zero when a non-empty name is on the blacklist.
    int isBlackPlayer(const std::string& name) const;
    void addBlackPlayer(const std::string& name);
    void removeBlackPlayer(const std::string& name);

    // Logs a private line (received or sent): the partner is the sender of a line to the
    // player and the receiver of a line from the player (the name setPlayerNameSource gives);
    // the partner becomes the most recent one, and a line for a partner other than the open
    // conversation's counts as unread.
    void addChat(ChatStruct& chat);
    const std::vector<ChatStruct>& getHistory() const { return m_history; }

    std::vector<std::string> m_chatLines;
    std::string m_curText;
    // The conversation the chat window shows and its partner.
    std::string m_cachedPartner;
    std::vector<ChatStruct> m_cachedChats;
    // Recent partners, most recent first.
    std::vector<std::string> m_recentPartners;
    // Unread private lines by partner.
    std::map<std::string, int> m_unread;
    // Unanswered confirmation requests.
    int m_confirmCount = 0;

private:
    VxChatMgr() = default;
    ~VxChatMgr();

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::set<std::string> m_blacklist;
    std::vector<ChatStruct> m_history;
};
