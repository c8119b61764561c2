#pragma once
// The local chat history store: the SQLite database "client/chatdb/w_data.db" in the user
// folder with, per local player id, the log of private lines ("LOG_" + pid), the recent
// private-chat partners ("lastchat_" + pid) and the blacklist ("blacklist_" + pid), each made
// when first needed; and around it the in-memory records the screens read: the conversation
// of one partner, the recent partners (at most 30), the unread counters and the blacklist.
//
// Every statement needs the local player's id and is skipped while there is none; names are
// always bound as parameters. A database that cannot be opened or written leaves the store
// working from memory: a failed statement is printed and changes nothing it guards (a line
// that was not logged is neither cached nor made recent; the blacklist follows its table).
//
// Threads: GL thread only; one prepared statement at a time, so a reader finishes its rows
// before it issues another query.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "social/store/CDatabase.h"
#include "social/store/ChatStruct.h"

// One stored row: a logged line, or a recent partner (with an empty message).
struct ChatdbStruct {
    std::string playername; // the partner, not the sender
    std::string message;
    bool isreceive = false; // the partner sent it to the player
    int32_t friendpid = 0;  // the partner's player id (recent entries)
    int32_t time = 0;       // seconds since 1970-01-01 UTC
    int16_t headid = 0;     // the partner's head picture number
};

struct UnreadMsgStruct {
    std::string playername;
    int32_t count = 0;
};

class VxChatMgr
{
public:
    struct CurTimeStruct {
        int32_t year = 0;
        int16_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };
    // The local player as the store needs it: a name and an id; false while there is none.
    using LocalPlayerSource = bool (*)(std::string& name, int32_t& pid);

    // Recent partners kept in memory.
    static constexpr size_t kRecentLimit = 30;
    // Lines of a conversation read from the log.
    static constexpr int kConversationLimit = 50;

    static VxChatMgr* getInstance();
    // Frees the store (tests, exit); the next getInstance makes a new one.
    static void destroyInstance();
    // Where the store learns the local player; the world client sets it at start-up, so the
    // store never looks up at the world client.
    static void setLocalPlayerSource(LocalPlayerSource source);

    // Loaddb; 1.
    int load();
    // Opens the database unless it is open: a missing file gets the packaged seed "w_data.db"
    // when there is one; SQLite makes an empty database otherwise.
    void Loaddb();
    // The chat-store folder ("<user>/client/chatdb/"), created on the way.
    static std::string getFilePath();
    bool isOpen() const { return database && database->isOpen(); }
    const std::string& getDatabasePath() const { return m_path; }

    // The blacklist, then the recent partners, of the player who just entered a world.
    void loadLastestChat();
    void loadBlacklist();

    // Stores a private line, received or sent (see the .cpp for the rule).
    void addChat(const ChatStruct& chat);
    // Logs one row, caches it for an open conversation with its partner, makes it recent.
    void addChat(const ChatdbStruct& row);
    // A screen about to open a private chat with a player.
    void addLatestChat(const std::string& name, int16_t headid, int32_t friendpid);
    void addLatestChat(const ChatdbStruct& row);
    void insertLatestChat(const std::string& name, int32_t time, int16_t headid, int32_t friendpid);
    // Trims the recent list to 30, then drops `name` (when given) from the list and table.
    void deleteLastChat(const std::string& name);
    // Deletes every logged line of the partner; the caches are left as they are.
    void deleteChatFromName(const std::string& name);
    std::vector<ChatdbStruct> getLastChatList() const { return recentChats; }
    // The partner's newest 50 lines, oldest first (from the cache when it holds that partner).
    std::vector<ChatdbStruct> getdbToClient(const std::string& name);
    // Takes the oldest cached line of the partner; 0 when none is left.
    int getChatMessage(const std::string& name, ChatdbStruct& out);

    std::vector<UnreadMsgStruct> getUnreadMsgList() const { return unreadCounters; }
    void addNewUnreadMsg(const std::string& name);
    void readMsg(const std::string& name);

    bool isBlackPlayer(const std::string& name) const;
    void addTheBlack(const std::string& name);
    void removeFromTheBlack(const std::string& name);
    const std::vector<std::string>& getBlacklist() const { return blacklist; }

    // Now, seconds since 1970-01-01 UTC (the wall clock), with `out` in local time.
    static int32_t getcurrTime(CurTimeStruct& out);
    // The local time with the localised "time_formspec" (year, month, day, hour, the minute's
    // tens and units digits), at most 79 bytes.
    static void intTimeToString(int32_t time, std::string& out);

    // One value a row reader writes into, by its type token.
    struct CharBuffer {
        char* data;
        size_t size;
    };
    using OutValue = std::variant<int32_t*, int16_t*, float*, CharBuffer, const char**, std::string*>;
    // Reads the next row of the database's prepared statement into `out`, one value per
    // column by the type list ("%d", "%hd", "%f", "%s", "%p", "%str" split at `separator`);
    // the column count, or 0 when no row was left.
    static int GetDataFromDB(CDatabase& db, char separator, const std::string& types,
                             const std::vector<OutValue>& out);
    // Splits at the separator, keeping empty pieces between two and dropping a trailing one.
    static std::vector<std::string> explode_string(char separator, const std::string& text);

    // Empties the records of the world the player leaves; the database stays open.
    void clearAllChatInfo();

    std::unique_ptr<CDatabase> database;
    std::deque<ChatdbStruct> conversationCache;
    std::string conversationPartner;
    std::vector<ChatdbStruct> recentChats;
    std::vector<UnreadMsgStruct> unreadCounters;
    std::vector<std::string> blacklist;
    // Unanswered confirmation requests (the friends red point).
    int32_t pendingRequestCount = 0;

    // The controller's chat texts, emptied with the rest when the player leaves.
    std::vector<std::string> m_chatLines;
    std::string m_curText;

private:
    VxChatMgr() = default;
    ~VxChatMgr() = default;

    bool localPlayer(std::string& name, int32_t& pid) const;
    // Runs a statement, printing it when it fails.
    bool exec(const std::string& sql, const CDatabase::Params& params, const char* failLine = "exec sql fail:");
    bool query(const std::string& sql, const CDatabase::Params& params);
    bool createRecentTable(int32_t pid);
    bool createBlacklistTable(int32_t pid);

    std::string m_path;
};
