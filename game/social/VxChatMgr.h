#pragma once
// The local chat history store: the SQLite database "client/chatdb/w_data.db" in the user
// folder, and the chat records of the world the player is in.
//
// Threads: GL thread only.
#include <string>
#include <vector>

struct sqlite3;

class VxChatMgr
{
public:
    // Creates the store on first use.
    static VxChatMgr* getInstance();
    // Frees the store (tests, exit); the next getInstance makes a new one.
    static void destroyInstance();

    // Opens (creating when missing) the chat history database; returns true. A database that
    // cannot be opened is logged and the store works from memory.
    bool load();
    bool isOpen() const { return m_db != nullptr; }
    // The database's path ("" before load).
    const std::string& getDatabasePath() const { return m_path; }

    // Empties the in-memory lists of the world the player leaves.
    void clearAllChatInfo();

    std::vector<std::string> m_chatLines;
    std::string m_curText;

private:
    VxChatMgr() = default;
    ~VxChatMgr();

    sqlite3* m_db = nullptr;
    std::string m_path;
};
