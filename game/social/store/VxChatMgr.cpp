/*
 * Keeps private chat history in per-player SQLite tables, with lists in memory for what is in use.
 * A line comes in through addChat, which works out the partner, logs the line, and only then
 * passes it to the cached conversation and the recent list. At login loadLastestChat fills the
 * blacklist and the recent list, while a conversation is read when somebody asks for it. Tables
 * are made on demand: a failed statement leads to a create and, for inserts, a second try. Rows
 * are read through GetDataFromDB, which steps the database's one current query.
 */
#include "VxChatMgr.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "app/core/VxWallClock.h"
#include "log.h"
#include "platform/FileUtils.h"
#include "porting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace {

VxChatMgr* g_instance = nullptr;
// Null until the world client sets it; until then localPlayer answers false and the methods that
// need a player id return early.
VxChatMgr::LocalPlayerSource g_localPlayer = nullptr;

// SQLite cannot bind a table name as a parameter, so the id is written into the statement; it is a
// number, so no player-made text gets in that way. Player 1001 has LOG_1001, lastchat_1001 and
// blacklist_1001.
std::string logTable(int32_t pid) { return "LOG_" + std::to_string(pid); }
std::string recentTable(int32_t pid) { return "lastchat_" + std::to_string(pid); }
std::string blackTable(int32_t pid) { return "blacklist_" + std::to_string(pid); }

// A conversation is read by partner and time: the index makes that read independent of the
// size of the log (the tables themselves are as they were).
std::string indexLogSql(int32_t pid)
{
    // With playername first and time second, one index serves both the filter and the ordering in
    // getdbToClient. The statement fails while the log table does not exist, so addChat runs it
    // again after making the table.
    return "CREATE INDEX IF NOT EXISTS " + logTable(pid) + "_by_partner ON " + logTable(pid) + " (playername, time)";
}

std::string createLogSql(int32_t pid)
{
    // There is no key, so two equal lines sent in the same second are stored as two rows.
    return "CREATE TABLE IF NOT EXISTS " + logTable(pid) +
           " (playername VARCHAR(64), message VARCHAR(256), isreceive INT, time INT)";
}

const char* const kCannotCreate =
    "WARNING:WARNING:WARNING:WARNING:WARNING:WARNING:CAN NOT CREAT exec sql fail:";
const char* const kLogLost = "ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR exec sql fail:";

// A number held in a text: 0 for none, an empty text or no number.
long long numberOf(const char* text)
{
    // strtoll stops at the first character that is not part of a number: "12ab" gives 12 and "ab"
    // gives 0.
    return text && *text ? std::strtoll(text, nullptr, 10) : 0;
}

} // namespace

VxChatMgr* VxChatMgr::getInstance()
{
    // Made on first use without a lock, which holds only because all callers are on the GL thread.
    if (!g_instance)
        g_instance = new VxChatMgr();
    return g_instance;
}

void VxChatMgr::destroyInstance()
{
    // Deleting the store also closes its database through the unique_ptr. The player source is
    // kept, so a new store can use it at once.
    delete g_instance;
    g_instance = nullptr;
}

void VxChatMgr::setLocalPlayerSource(LocalPlayerSource source)
{
    g_localPlayer = source;
}

bool VxChatMgr::localPlayer(std::string& name, int32_t& pid) const
{
    // Both outputs are reset first, so a caller does not see an old name or id when there is no
    // source.
    name.clear();
    pid = 0;
    return g_localPlayer && g_localPlayer(name, pid);
}

int VxChatMgr::load()
{
    Loaddb();
    return 1;
}

std::string VxChatMgr::getFilePath()
{
    const std::string user = porting::get_path_user();
    // mkdir makes one level at a time, so "client" has to come before "chatdb". The results are
    // ignored because an existing folder also counts as an error; a folder that is really missing
    // shows up when the database fails to open.
    mkdir((user + "/client").c_str(), 0755);
    const std::string folder = user + "/client/chatdb/";
    mkdir(folder.c_str(), 0755);
    return folder;
}

void VxChatMgr::Loaddb()
{
    if (isOpen())
        return;
    m_path = getFilePath() + "w_data.db";
    struct stat st;
    // The seed is copied only when there is no file, so existing history is not overwritten.
    if (stat(m_path.c_str(), &st) != 0) {
        // The packaged seed, when the pack has one, is the starting database.
        const e2d::Data seed = e2d::FileUtils::getInstance()->getDataFromFile("w_data.db");
        if (!seed.empty()) {
            if (FILE* f = std::fopen(m_path.c_str(), "wb+")) {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
    }
    // The object stays even when opening fails. Its calls then answer false, and since isOpen is
    // still false, a later Loaddb tries again.
    database = std::make_unique<CDatabase>();
    if (!database->Open(m_path))
        errorstream << "VxChatMgr: cannot open the chat history " << m_path << std::endl;
}

bool VxChatMgr::exec(const std::string& sql, const CDatabase::Params& params, const char* failLine)
{
    // True also proves that `database` is not null; addChat and insertLatestChat rely on this when
    // they use the pointer directly after a successful create.
    if (database && database->Exec(sql, params))
        return true;
    infostream << failLine << sql << std::endl;
    return false;
}

bool VxChatMgr::query(const std::string& sql, const CDatabase::Params& params)
{
    // On success the statement becomes the database's current one, and the caller reads its rows
    // with GetDataFromDB. Another query before the last row would end it.
    if (database && database->Query(sql, params))
        return true;
    infostream << "exec sql fail:" << sql << std::endl;
    return false;
}

bool VxChatMgr::createRecentTable(int32_t pid)
{
    // The primary key allows one row per partner. insertLatestChat depends on it: a second insert
    // of the same name fails and turns into an update.
    return exec("CREATE TABLE IF NOT EXISTS " + recentTable(pid) +
                    " (playername VARCHAR(64) PRIMARY KEY, time INT, headid INT, friendpid INT)",
                {}, kCannotCreate);
}

bool VxChatMgr::createBlacklistTable(int32_t pid)
{
    return exec("CREATE TABLE IF NOT EXISTS " + blackTable(pid) + " (playername VARCHAR(64))", {}, kCannotCreate);
}

// ---- loading at login ----

void VxChatMgr::loadBlacklist()
{
    std::string me;
    int32_t pid;
    // A list with entries counts as loaded, so calling this again does not double it.
    // clearAllChatInfo has to empty it before another player's list can be read.
    if (!blacklist.empty() || !localPlayer(me, pid))
        return;
    // A failed select is taken to mean that the table is not there yet; the new table is empty, so
    // there is nothing to read.
    if (!query("SELECT playername FROM " + blackTable(pid), {})) {
        createBlacklistTable(pid);
        return;
    }
    std::string name;
    const std::string types = "%str";
    // The reader writes every row into the same `name`, and push_back copies it before the next
    // row replaces it.
    const std::vector<OutValue> into{&name};
    while (GetDataFromDB(*database, ',', types, into))
        blacklist.push_back(name);
}

void VxChatMgr::loadLastestChat()
{
    std::string me;
    int32_t pid;
    if (!localPlayer(me, pid))
        return;
    // This comes before the check on recentChats, so the blacklist is loaded even when the recent
    // list is already filled. It reads its rows to the end before the next query starts.
    loadBlacklist();
    // Called on the database directly and not through exec, because a player without a log is
    // normal and should not be printed as a failed statement.
    if (database && !database->Exec(indexLogSql(pid)))
        infostream << "VxChatMgr: no conversation index yet (no log)" << std::endl;
    if (!recentChats.empty())
        return;
    if (!query("SELECT playername, time, headid, friendpid FROM " + recentTable(pid) +
                   " ORDER BY time DESC LIMIT " + std::to_string(kRecentLimit),
               {})) {
        // The select also fails to prepare when the table exists but lacks one of the four
        // columns, and CREATE TABLE IF NOT EXISTS would leave such a table alone. Dropping it
        // first ensures that the new one has them all.
        exec("DROP TABLE IF EXISTS " + recentTable(pid), {}, kCannotCreate);
        createRecentTable(pid);
        return;
    }
    ChatdbStruct row;
    int32_t headid = 0;
    const std::string types = "%str,%d,%d,%d";
    const std::vector<OutValue> into{&row.playername, &row.time, &headid, &row.friendpid};
    while (GetDataFromDB(*database, ',', types, into)) {
        // "%d" writes only through an int32_t pointer, so the number is read into a local and
        // narrowed here.
        row.headid = static_cast<int16_t>(headid);
        recentChats.push_back(row);
    }
}

// ---- private lines ----

void VxChatMgr::addChat(const ChatStruct& chat)
{
    std::string me;
    int32_t pid;
    if (!localPlayer(me, pid))
        return;
    ChatdbStruct row;
    // Microseconds become whole seconds: 1700000000123456 gives 1700000000.
    row.time = chat.time != 0 ? chat.time : static_cast<int32_t>(VxWallClock::nowMicroseconds() / 1000000);
    // The direction follows from the sender's name. For the player Ann, a line from Bob to Ann, or
    // with no receiver, is received and its partner is Bob; a line from Ann to Bob is sent and its
    // partner is again Bob; a line from Bob to Cid is refused.
    if (chat.fromplayer != me) {
        if (!chat.toplayer.empty() && chat.toplayer != me) {
            infostream << "error VxChatMgr::addChat" << std::endl;
            return;
        }
        if (chat.fromplayer.empty())
            return; // a line without a partner has nowhere to go
        row.playername = chat.fromplayer;
        row.isreceive = true;
        // The sender's id, so the friends window can visit a recent partner.
        row.friendpid = chat.frompid;
        addNewUnreadMsg(chat.fromplayer);
    } else {
        // friendpid stays 0 on a sent line, which tells addLatestChat to keep the id it already
        // has. An empty receiver is dropped by the next addChat.
        row.playername = chat.toplayer;
        row.isreceive = false;
    }
    // An empty icon gives 0.
    row.headid = static_cast<int16_t>(std::atoi(chat.icon.c_str()));
    row.message = chat.msg;
    addChat(row);
}

void VxChatMgr::addChat(const ChatdbStruct& row)
{
    std::string me;
    int32_t pid;
    if (row.playername.empty() || !localPlayer(me, pid))
        return;
    const std::string insert = "INSERT INTO " + logTable(pid) + " (playername, message, isreceive, time) VALUES (?, ?, ?, ?)";
    const CDatabase::Params params{row.playername, row.message, row.isreceive ? 1 : 0, row.time};
    // The first insert for a player fails because the log table does not exist. The table and its
    // index are then made and the same insert is run once more. A second failure drops the line
    // before it reaches the cache or the recent list.
    if (!database || !database->Exec(insert, params)) {
        const std::string create = createLogSql(pid);
        if (!exec(create, {}))
            return;
        // The result is ignored: the index only makes reads faster, and the insert works without
        // it.
        database->Exec(indexLogSql(pid));
        if (!database->Exec(insert, params)) {
            infostream << kLogLost << create << std::endl;
            return;
        }
    }
    // New lines go to the back, keeping the cache oldest first. For any other partner the log is
    // enough, since getdbToClient reads it when that conversation is opened.
    if (row.playername == conversationPartner)
        conversationCache.push_back(row);
    addLatestChat(row);
}

// ---- recent partners ----

void VxChatMgr::addLatestChat(const std::string& name, int16_t headid, int32_t friendpid)
{
    if (name.empty())
        return;
    ChatdbStruct row;
    row.playername = name;
    row.headid = headid;
    row.friendpid = friendpid;
    // No line was exchanged here, so the present moment serves as the time that places the partner
    // at the top.
    row.time = static_cast<int32_t>(VxWallClock::nowMicroseconds() / 1000000);
    addLatestChat(row);
}

void VxChatMgr::addLatestChat(const ChatdbStruct& row)
{
    std::string me;
    int32_t pid;
    if (row.playername.empty() || !localPlayer(me, pid))
        return;
    auto found = std::find_if(recentChats.begin(), recentChats.end(),
                              [&](const ChatdbStruct& e) { return e.playername == row.playername; });
    // A partner already at the front is left as it is, so a running conversation does not write to
    // the recent table for each line.
    if (found != recentChats.end() && found == recentChats.begin())
        return;
    if (found != recentChats.end()) {
        // The new entry is complete before the erase, because erasing invalidates `found`, and the
        // old friendpid is read through it.
        ChatdbStruct entry;
        entry.playername = row.playername;
        entry.headid = row.headid;
        entry.time = row.time;
        // A sent line knows no id of its partner: the entry keeps the one it had.
        entry.friendpid = row.friendpid != 0 ? row.friendpid : found->friendpid;
        recentChats.erase(found);
        recentChats.insert(recentChats.begin(), entry);
        if (!exec("UPDATE " + recentTable(pid) + " SET time = ? WHERE playername = ?", {row.time, row.playername}))
            return;
    } else {
        insertLatestChat(row.playername, row.time, row.headid, row.friendpid);
    }
    // With an empty name this only trims the list after a possible insert.
    deleteLastChat("");
}

void VxChatMgr::insertLatestChat(const std::string& name, int32_t time, int16_t headid, int32_t friendpid)
{
    std::string me;
    int32_t pid;
    if (name.empty() || !localPlayer(me, pid))
        return;
    ChatdbStruct entry;
    entry.playername = name;
    entry.time = time;
    entry.headid = headid;
    entry.friendpid = friendpid;
    // Memory is updated before the table, so the partner shows in the list even when no database
    // can be written.
    recentChats.insert(recentChats.begin(), entry);
    const std::string insert =
        "INSERT INTO " + recentTable(pid) + " (playername, time, headid, friendpid) VALUES (?, ?, ?, ?)";
    const CDatabase::Params params{name, time, headid, friendpid};
    // Three attempts, in order: insert; make the table and insert again; update. The last is
    // reached when the name already has a row. That happens to a partner trimmed from the list,
    // for example the 31st, who writes again: the list no longer holds the name, but the table
    // does.
    if (database && database->Exec(insert, params))
        return;
    // The table may not exist yet; a name already in it only moves to this time.
    if (createRecentTable(pid) && database->Exec(insert, params))
        return;
    exec("UPDATE " + recentTable(pid) + " SET time = ?, headid = ?, friendpid = ? WHERE playername = ?",
         {time, headid, friendpid, name});
}

// Removing one entry is enough because addLatestChat trims after each insert it makes: 31 entries
// become 30.
void VxChatMgr::deleteLastChat(const std::string& name)
{
    // The trimmed partner's row stays: the next login reads the 30 newest by time.
    if (recentChats.size() > kRecentLimit)
        recentChats.pop_back();
    if (name.empty())
        return;
    auto found = std::find_if(recentChats.begin(), recentChats.end(),
                              [&](const ChatdbStruct& e) { return e.playername == name; });
    if (found == recentChats.end())
        return;
    recentChats.erase(found);
    std::string me;
    int32_t pid;
    if (localPlayer(me, pid))
        exec("DELETE FROM " + recentTable(pid) + " WHERE playername = ?", {name});
}

void VxChatMgr::deleteChatFromName(const std::string& name)
{
    std::string me;
    int32_t pid;
    if (!localPlayer(me, pid))
        return;
    exec("DELETE FROM " + logTable(pid) + " WHERE playername = ?", {name});
}

// ---- conversations ----

std::vector<ChatdbStruct> VxChatMgr::getdbToClient(const std::string& name)
{
    // A hit returns a copy of the cache without touching the database, so the cache must hold all
    // later lines of this partner; addChat adds them.
    if (name == conversationPartner)
        return {conversationCache.begin(), conversationCache.end()};
    // The cache and the name of its partner go together.
    conversationCache.clear();
    conversationPartner.clear();
    std::string me;
    int32_t pid;
    // Without a player no partner is recorded, so the next call tries the read again.
    if (!localPlayer(me, pid))
        return {};
    // The newest lines are selected by descending time and each is pushed to the front, which
    // turns them round: times 30, 20, 10 are read in that order and the cache ends as 10, 20, 30.
    if (query("SELECT playername, message, isreceive, time FROM " + logTable(pid) +
                  " WHERE playername = ? ORDER BY time DESC LIMIT " + std::to_string(kConversationLimit),
              {name})) {
        ChatdbStruct row;
        int32_t received = 0;
        // The type list and the out values are made once, not once a row.
        const std::string types = "%str,%str,%d,%d";
        // These pointers stay good after the row is moved from, because `row` itself lives on; the
        // next read assigns or clears both strings, so nothing left by the move is seen.
        const std::vector<OutValue> into{&row.playername, &row.message, &received, &row.time};
        while (GetDataFromDB(*database, ',', types, into)) {
            row.isreceive = received != 0;
            row.headid = 0;
            conversationCache.push_front(std::move(row));
        }
    }
    // Set even when no line was found, so an empty conversation is not queried again and addChat
    // can start filling it.
    conversationPartner = name;
    return {conversationCache.begin(), conversationCache.end()};
}

int VxChatMgr::getChatMessage(const std::string& name, ChatdbStruct& out)
{
    // Loads the conversation only when the partner changes. Once the cache has been emptied by
    // these calls, the same name gives 0 until addChat adds a line.
    if (name != conversationPartner)
        getdbToClient(name);
    if (conversationCache.empty())
        return 0;
    // The line leaves the cache but not the log. A later getdbToClient for the same partner
    // returns only the lines not yet taken.
    out = conversationCache.front();
    conversationCache.pop_front();
    return 1;
}

// ---- unread counters ----

void VxChatMgr::addNewUnreadMsg(const std::string& name)
{
    // Each name has one counter: two lines from Bob give one entry with count 2.
    for (UnreadMsgStruct& u : unreadCounters) {
        if (u.playername == name) {
            ++u.count;
            return;
        }
    }
    unreadCounters.push_back({name, 1});
}

void VxChatMgr::readMsg(const std::string& name)
{
    // Reading drops the whole entry instead of setting it to 0, so a name that is not in the list
    // has nothing unread.
    auto found = std::find_if(unreadCounters.begin(), unreadCounters.end(),
                              [&](const UnreadMsgStruct& u) { return u.playername == name; });
    if (found != unreadCounters.end())
        unreadCounters.erase(found);
}

// ---- blacklist ----

bool VxChatMgr::isBlackPlayer(const std::string& name) const
{
    return !name.empty() && std::find(blacklist.begin(), blacklist.end(), name) != blacklist.end();
}

void VxChatMgr::addTheBlack(const std::string& name)
{
    std::string me;
    int32_t pid;
    // The table has no key to stop a name being stored twice, so the check against the list does
    // it.
    if (name.empty() || isBlackPlayer(name) || !localPlayer(me, pid))
        return;
    const std::string insert = "INSERT INTO " + blackTable(pid) + " (playername) VALUES (?)";
    // The first try is silent because the table may simply not exist yet; only the second, after
    // the create, is printed when it fails. The name enters the list once it is stored.
    bool stored = database && database->Exec(insert, {name});
    if (!stored)
        stored = createBlacklistTable(pid) && exec(insert, {name});
    if (stored)
        blacklist.push_back(name);
}

void VxChatMgr::removeFromTheBlack(const std::string& name)
{
    auto found = std::find(blacklist.begin(), blacklist.end(), name);
    std::string me;
    int32_t pid;
    if (found == blacklist.end() || !localPlayer(me, pid))
        return;
    // `found` is still valid here, since nothing between the search and the erase changes the
    // list. If the delete fails the name stays blacklisted, as it does in the table.
    if (exec("DELETE FROM " + blackTable(pid) + " WHERE playername = ?", {name}))
        blacklist.erase(found);
}

// ---- time ----

int32_t VxChatMgr::getcurrTime(CurTimeStruct& out)
{
    const time_t now = static_cast<time_t>(VxWallClock::nowMicroseconds() / 1000000);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: March 2024 comes as 124 and 2 and leaves as 2024
    // and 3.
    out.year = local.tm_year + 1900;
    out.month = static_cast<int16_t>(local.tm_mon + 1);
    out.day = static_cast<int16_t>(local.tm_mday);
    out.hour = static_cast<int16_t>(local.tm_hour);
    out.minute = static_cast<int16_t>(local.tm_min);
    out.second = static_cast<int16_t>(local.tm_sec);
    return static_cast<int32_t>(now);
}

void VxChatMgr::intTimeToString(int32_t time, std::string& out)
{
    const time_t t = time;
    struct tm local {};
    localtime_r(&t, &local);
    // The minute goes in as two digits so that it keeps its leading zero: minute 7 gives 0 and 7,
    // minute 42 gives 4 and 2.
    out = formatPrintf(getStrData("time_formspec"),
                       {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min / 10,
                        local.tm_min % 10},
                       79);
}

// ---- rows ----

std::vector<std::string> VxChatMgr::explode_string(char separator, const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // "a,,b," gives "a", "" and "b": after the last separator `start` equals the size, so nothing
    // more is added. An empty text gives no pieces.
    while (start <= text.size()) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            if (start < text.size())
                out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

namespace {

// What one entry of a reader's type list reads a column as.
enum class OutKind { Int, Short, Float, Chars, Pointer, String, None };

// A number column as the readers take it: an integer as stored, anything else by its text
// (asking SQLite for the text of an integer would make one).
long long numberAt(const CDatabase& db, int column)
{
    // A text column holding "42" gives 42 through the second path, and NULL gives 0.
    if (std::optional<long long> stored = db.columnInteger(column))
        return *stored;
    return numberOf(db.columnText(column));
}

OutKind outKindOf(const std::string& type)
{
    if (type == "%d")
        return OutKind::Int;
    if (type == "%hd")
        return OutKind::Short;
    if (type == "%f")
        return OutKind::Float;
    if (type == "%s")
        return OutKind::Chars;
    if (type == "%p")
        return OutKind::Pointer;
    if (type == "%str")
        return OutKind::String;
    // An unknown token still takes its place in the list, so its column is skipped and the ones
    // after it stay lined up.
    return OutKind::None;
}

} // namespace

int VxChatMgr::GetDataFromDB(CDatabase& db, char separator, const std::string& types,
                             const std::vector<OutValue>& out)
{
    if (!db.step())
        return 0;
    // Readers ask for the same list row after row: read it once.
    static std::string s_types;
    // These statics are shared by all callers and have no lock, so they rely on the single GL
    // thread. The separator is compared too, since the same list splits differently with another
    // one.
    static char s_separator = 0;
    static std::vector<OutKind> s_kinds;
    if (separator != s_separator || types != s_types) {
        s_kinds.clear();
        for (const std::string& type : explode_string(separator, types))
            s_kinds.push_back(outKindOf(type));
        s_types = types;
        s_separator = separator;
    }
    const int columns = db.GetColumnCount();
    // The shortest of the three decides: four columns with two types and three outputs fill two
    // values, and the rest are left untouched.
    const size_t n = std::min({static_cast<size_t>(std::max(columns, 0)), s_kinds.size(), out.size()});
    for (size_t i = 0; i < n; ++i) {
        const int column = static_cast<int>(i);
        const OutValue& value = out[i];
        switch (s_kinds[i]) {
        case OutKind::Int:
            // The token and the pointer type have to agree, here and in the cases below; when they
            // differ, the value is passed over and keeps what it had.
            if (int32_t* const* p = std::get_if<int32_t*>(&value))
                **p = static_cast<int32_t>(numberAt(db, column));
            break;
        case OutKind::Short:
            if (int16_t* const* p = std::get_if<int16_t*>(&value))
                **p = static_cast<int16_t>(numberAt(db, column));
            break;
        case OutKind::Float:
            if (float* const* p = std::get_if<float*>(&value)) {
                const char* text = db.columnText(column);
                **p = text && *text ? std::strtof(text, nullptr) : 0.f;
            }
            break;
        case OutKind::Chars:
            if (const CharBuffer* buf = std::get_if<CharBuffer>(&value); buf && buf->data && buf->size > 0) {
                const char* text = db.columnText(column);
                // One byte is kept for the closing zero: a 12-byte text in a buffer of 8 is cut to
                // 7 bytes. NULL leaves an empty string.
                const size_t len = text ? std::min(db.columnBytes(column), buf->size - 1) : 0;
                if (len)
                    std::memcpy(buf->data, text, len);
                buf->data[len] = '\0';
            }
            break;
        case OutKind::Pointer:
            // No copy is made: the pointer refers to SQLite's own memory and is good only until
            // the next step or statement. It is null for a NULL column.
            if (const char** const* p = std::get_if<const char**>(&value))
                **p = db.columnText(column);
            break;
        case OutKind::String:
            if (std::string* const* p = std::get_if<std::string*>(&value)) {
                const char* text = db.columnText(column);
                // The string is cleared for NULL, because callers reuse it for every row and would
                // otherwise see the previous row's text.
                if (text)
                    (*p)->assign(text, db.columnBytes(column));
                else
                    (*p)->clear();
            }
            break;
        case OutKind::None:
            break;
        }
    }
    // A row of a select has at least one column, so the result is not 0 and the callers' while
    // loops go on until step finds no row.
    return columns;
}

void VxChatMgr::clearAllChatInfo()
{
    m_chatLines.clear();
    m_curText.clear();
    // The cache and its partner's name are emptied together; a name left behind would make
    // getdbToClient answer with the empty cache instead of reading the log.
    conversationCache.clear();
    conversationPartner.clear();
    // The login loaders skip a list that still has entries, so without this the next player would
    // be shown the previous player's partners and blacklist.
    recentChats.clear();
    blacklist.clear();
    unreadCounters.clear();
}
