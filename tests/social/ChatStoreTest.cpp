// The chat history store on real SQLite files in a temporary user folder: what outlives a
// restart, what each role sees, the recent list's bounds, the received and sent rule, names
// with punctuation, the store without a player, and damaged or read-only files.
#include "SqliteFile.h"
#include "TempDir.h"

#include "app/core/VxWallClock.h"
#include "porting.h"
#include "social/store/VxChatMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>

using vxtest::TempDir;

namespace {

// Runs the chat store through its singleton and checks it from two sides: through its own getters,
// and through a second SQLite connection on the same file. The fixture points the paths at a
// temporary folder, installs a clock set by hand and registers a callback that reports g_name and
// g_pid as the local player. Calling play switches the role, and reopen destroys and reloads the
// store, so whatever is still there must have come from disk. Table names end in the pid: rows of
// role 7 are in LOG_7 and lastchat_7.
std::string g_name;
int32_t g_pid = 0;

// An empty g_name means nobody is logged in, and name and pid are then left as they were. Tests
// log out by clearing g_name alone; g_pid keeps its old value.
bool testPlayer(std::string& name, int32_t& pid)
{
    if (g_name.empty())
        return false;
    name = g_name;
    pid = g_pid;
    return true;
}

class ChatStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a test opens the store, because the file that dbFile names lies under this
        // folder.
        porting::setPaths(dir.path(), dir.path());
        // The clock counts microseconds. The product, 1.7e15, does not fit 32 bits, hence the
        // int64_t.
        clock = std::make_shared<ManualWallClock>(int64_t{1700000000} * 1000000);
        // install hands back the clock it replaces; TearDown puts that one back, so later tests do
        // not run on the manual clock.
        previousClock = VxWallClock::install(clock);
        VxChatMgr::setLocalPlayerSource(&testPlayer);
        play("Steve", 7);
    }
    void TearDown() override
    {
        // The store goes first, while the folder member that holds its file is still alive.
        VxChatMgr::destroyInstance();
        VxWallClock::install(previousClock);
        g_name.clear();
    }
    // The store as a new run of the program opens it.
    VxChatMgr& reopen()
    {
        // A reference taken before this call must not be used after it; the tests bind a new one
        // each time.
        VxChatMgr::destroyInstance();
        VxChatMgr& store = *VxChatMgr::getInstance();
        store.load();
        // The recent list belongs to a role, so play must have named the wanted one by now.
        store.loadLastestChat();
        return store;
    }
    static void play(const std::string& name, int32_t pid)
    {
        g_name = name;
        g_pid = pid;
    }
    // A time of 0 means the line brought none. The sender id is 40 for everyone but Steve, so a
    // friendpid of 40 in the recent list shows that it was taken from a received line.
    static ChatStruct line(const std::string& from, const std::string& to, const std::string& text, int time = 0)
    {
        ChatStruct chat;
        chat.fromplayer = from;
        chat.toplayer = to;
        chat.msg = text;
        chat.time = time;
        chat.icon = "3";
        chat.frompid = from == "Steve" ? 0 : 40;
        return chat;
    }
    static std::vector<std::string> names(const std::vector<ChatdbStruct>& rows)
    {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(r.playername);
        return out;
    }
    // Puts the direction in front of the text, so one comparison covers order, direction and
    // content: a received "hi" gives "< hi", a sent "hello" gives "> hello".
    static std::vector<std::string> messages(const std::vector<ChatdbStruct>& rows)
    {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back((r.isreceive ? "< " : "> ") + r.message);
        return out;
    }
    std::string dbFile() const { return dir.file("client/chatdb/w_data.db"); }
    // Reads over a connection of its own, so it sees what reached the file and not what the store
    // holds in memory. Any query that yields one integer will do, such as SELECT time.
    int64_t count(const std::string& sql)
    {
        vxtest::SqliteFile other(dbFile());
        return other.scalar(sql);
    }

    TempDir dir{"chatstore-"};
    std::shared_ptr<ManualWallClock> clock;
    std::shared_ptr<VxWallClock> previousClock;
};

using Texts = std::vector<std::string>;

TEST_F(ChatStore, LinesPartnersAndTheBlacklistSurviveAReopenAndEachRoleKeepsItsOwn)
{
    VxChatMgr& store = reopen();
    store.addChat(line("Alex", "Steve", "hi", 100));
    store.addChat(line("Steve", "Alex", "hello", 101));
    // No time from the server: the line takes the clock's.
    store.addChat(line("Alex", "", "how are you"));
    store.addTheBlack("Troll");

    VxChatMgr& again = reopen();
    EXPECT_EQ(Texts{"Alex"}, names(again.getLastChatList()));
    EXPECT_EQ(40, again.getLastChatList()[0].friendpid) << "a received line's sender id is kept";
    EXPECT_EQ(Texts({"< hi", "> hello", "< how are you"}), messages(again.getdbToClient("Alex")));
    EXPECT_EQ(1700000000, again.getdbToClient("Alex").back().time);
    EXPECT_TRUE(again.isBlackPlayer("Troll"));
    EXPECT_TRUE(again.getUnreadMsgList().empty()) << "unread counters live for one run";

    // Another role on the same device sees none of it, and adds its own.
    play("Ann", 8);
    // A change of role without a reopen: the memory is emptied, then filled for pid 8.
    again.clearAllChatInfo();
    again.loadLastestChat();
    EXPECT_TRUE(again.getLastChatList().empty());
    EXPECT_TRUE(again.getdbToClient("Alex").empty());
    EXPECT_FALSE(again.isBlackPlayer("Troll"));
    again.addChat(line("Bo", "Ann", "yo", 200));
    play("Steve", 7);
    VxChatMgr& first = reopen();
    EXPECT_EQ(Texts{"Alex"}, names(first.getLastChatList()));
    EXPECT_EQ(3, count("SELECT COUNT(*) FROM LOG_7"));
    EXPECT_EQ(1, count("SELECT COUNT(*) FROM LOG_8"));
}

TEST_F(ChatStore, TheThirtyFirstPartnerIsTrimmedInMemoryAndItsRowStays)
{
    VxChatMgr& store = reopen();
    // The times run from 1000 to 1030, so p0 is the oldest: it drops out at the 31st partner and
    // p1 becomes the last entry.
    for (int i = 0; i < 31; ++i)
        store.addChat(line("p" + std::to_string(i), "Steve", "x", 1000 + i));
    ASSERT_EQ(30u, store.getLastChatList().size());
    EXPECT_EQ("p30", store.getLastChatList().front().playername);
    EXPECT_EQ("p1", store.getLastChatList().back().playername);
    EXPECT_EQ(31, count("SELECT COUNT(*) FROM lastchat_7"));
    // The next login reads the 30 newest rows by time.
    VxChatMgr& again = reopen();
    EXPECT_EQ(30u, again.getLastChatList().size());
    EXPECT_EQ("p1", again.getLastChatList().back().playername);

    // A line from the partner at the front changes neither the list nor the table; one from
    // further down moves it to the front with the line's time.
    again.addChat(line("p30", "Steve", "again", 5000));
    // Still 1000 + 30 from the loop, not the 5000 of the line just added.
    EXPECT_EQ(1030, count("SELECT time FROM lastchat_7 WHERE playername = 'p30'"));
    EXPECT_EQ("p30", again.getLastChatList().front().playername);
    again.addChat(line("Steve", "p5", "to five", 6000));
    EXPECT_EQ("p5", again.getLastChatList().front().playername);
    EXPECT_EQ(40, again.getLastChatList().front().friendpid) << "a sent line keeps the entry's id";
    EXPECT_EQ(6000, count("SELECT time FROM lastchat_7 WHERE playername = 'p5'"));

    // Deleting a recent chat drops its row; an unknown name touches nothing.
    again.deleteLastChat("p5");
    again.deleteLastChat("nobody");
    // Memory held 30 entries and the table 31; without p5 that makes 29 and 30. The older partner
    // left out at login is not fetched to fill the gap.
    EXPECT_EQ(29u, again.getLastChatList().size());
    EXPECT_EQ(0, count("SELECT COUNT(*) FROM lastchat_7 WHERE playername = 'p5'"));
    EXPECT_EQ(30, count("SELECT COUNT(*) FROM lastchat_7"));
}

TEST_F(ChatStore, WhoseLineItIsDecidesThePartner)
{
    VxChatMgr& store = reopen();
    // Of these four only the first is kept, as a sent line under the player's own name. The others
    // fail on neither end being the player, on a sent line without a receiver, and on a missing
    // sender.
    store.addChat(line("Steve", "Steve", "note to self", 10));
    store.addChat(line("Cy", "Di", "between others", 11));
    store.addChat(line("Steve", "", "to nobody", 12));
    store.addChat(line("", "Steve", "from nobody", 13));
    EXPECT_EQ(Texts{"> note to self"}, messages(store.getdbToClient("Steve")));
    EXPECT_EQ(Texts{"Steve"}, names(store.getLastChatList()));
    EXPECT_EQ(1, count("SELECT COUNT(*) FROM LOG_7"));
    EXPECT_TRUE(store.getUnreadMsgList().empty());

    // An empty receiver from another player is a line to the player.
    store.addChat(line("Alex", "", "hey", 14));
    store.addChat(line("Alex", "", "hey again", 15));
    // Both lines come from one partner, so they share an entry with a count of 2.
    ASSERT_EQ(1u, store.getUnreadMsgList().size());
    EXPECT_EQ(2, store.getUnreadMsgList()[0].count);
    store.readMsg("Alex");
    EXPECT_TRUE(store.getUnreadMsgList().empty());
}

TEST_F(ChatStore, NamesWithQuotesAndPunctuationRoundTrip)
{
    // Carries quotes, a bracket and a whole SQL statement. It has to travel as plain data, or the
    // table it names would be gone for the checks below.
    const std::string odd = "O'Brien\"); DROP TABLE LOG_7; --";
    {
        VxChatMgr& store = reopen();
        store.addChat(line(odd, "Steve", "it's me", 1));
        store.addTheBlack(odd);
        // A comma inside a name must not split it into two blacklist entries.
        store.addTheBlack("a,b");
    }
    VxChatMgr& store = reopen();
    EXPECT_EQ(Texts{odd}, names(store.getLastChatList()));
    EXPECT_EQ(Texts{"< it's me"}, messages(store.getdbToClient(odd)));
    EXPECT_EQ(Texts({odd, "a,b"}), store.getBlacklist());
    store.removeFromTheBlack(odd);
    store.deleteChatFromName(odd);
    VxChatMgr& again = reopen();
    EXPECT_EQ(Texts{"a,b"}, again.getBlacklist());
    EXPECT_EQ(0, count("SELECT COUNT(*) FROM LOG_7"));
}

TEST_F(ChatStore, TheConversationComesOutOldestFirstAndKnowsItsPartner)
{
    VxChatMgr& store = reopen();
    // Times 100 to 154. A conversation holds the newest 50 lines, so m0 to m4 fall off and m5
    // comes first.
    for (int i = 0; i < 55; ++i)
        store.addChat(line("Alex", "Steve", "m" + std::to_string(i), 100 + i));
    const auto rows = store.getdbToClient("Alex");
    ASSERT_EQ(50u, rows.size());
    EXPECT_EQ("m5", rows.front().message);
    EXPECT_EQ("m54", rows.back().message);
    ChatdbStruct out;
    int taken = 0;
    // Each call hands out one line and moves on; 0 means that nothing is left to read.
    while (store.getChatMessage("Alex", out))
        ++taken;
    EXPECT_EQ(50, taken);
    EXPECT_EQ(0, store.getChatMessage("Alex", out)) << "read empty until a new line comes";
    store.addChat(line("Alex", "Steve", "new", 500));
    ASSERT_EQ(1, store.getChatMessage("Alex", out));
    EXPECT_EQ("new", out.message);
    // Another partner reloads from the table, and back again too.
    EXPECT_EQ(0, store.getChatMessage("Bo", out));
    EXPECT_EQ("Bo", store.conversationPartner);
    EXPECT_EQ(50u, store.getdbToClient("Alex").size());
}

TEST_F(ChatStore, WithoutAPlayerOnlyDeletingARecentChatActs)
{
    VxChatMgr& store = reopen();
    store.addChat(line("Alex", "Steve", "hi", 1));
    // Fills the cache with Alex's conversation, so the check on conversationPartner below can see
    // it emptied.
    store.getdbToClient("Alex");
    g_name.clear();
    store.addChat(line("Bo", "Steve", "hi", 2));
    store.addLatestChat("Cy", 1, 3);
    store.addTheBlack("Troll");
    store.removeFromTheBlack("Troll");
    // Ignored like the calls above it: the last count still finds Alex's line in LOG_7.
    store.deleteChatFromName("Alex");
    EXPECT_EQ(Texts{"Alex"}, names(store.getLastChatList()));
    EXPECT_TRUE(store.getBlacklist().empty());
    EXPECT_TRUE(store.getdbToClient("Bo").empty());
    EXPECT_TRUE(store.conversationPartner.empty()) << "the emptied cache has no partner";
    store.deleteLastChat("Alex");
    EXPECT_TRUE(store.getLastChatList().empty());
    EXPECT_EQ(1, count("SELECT COUNT(*) FROM lastchat_7")) << "the table waits for the player";
    EXPECT_EQ(1, count("SELECT COUNT(*) FROM LOG_7"));
}

TEST_F(ChatStore, ABrokenOrReadOnlyFileLeavesTheMemoryWorking)
{
    // Both kinds of file go through the same checks; they differ at the end, where the read-only
    // one still yields the line written while it was writable.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "not a database");
        VxChatMgr::destroyInstance();
        // On the first pass no store has been opened yet, so the folder is made here. The unlink
        // then clears away what the first pass left for the second.
        dir.mkdir("client/chatdb");
        ::unlink(dbFile().c_str());
        if (readOnly) {
            {
                VxChatMgr& store = reopen();
                store.addChat(line("Old", "Steve", "kept", 1));
            }
            // Closes the store before the file's bytes are read and rewritten underneath it.
            VxChatMgr::destroyInstance();
            // A file whose write version SQLite does not know is read only to it (even for
            // a user the file modes would not stop).
            std::string bytes = dir.read(dbFile());
            ASSERT_GT(bytes.size(), 18u);
            bytes[18] = 3;
            dir.write("client/chatdb/w_data.db", bytes);
        } else {
            dir.write("client/chatdb/w_data.db", std::string(4096, 'x'));
        }
        VxChatMgr& store = reopen();
        store.addChat(line("Alex", "Steve", "hi", 10));
        store.addLatestChat("Bo", 2, 9);
        store.addTheBlack("Troll");
        // A name that could not be written does not count as blacklisted in this run either, while
        // the unread counter below works without the file.
        EXPECT_FALSE(store.isBlackPlayer("Troll"));
        ASSERT_FALSE(store.getUnreadMsgList().empty());
        EXPECT_EQ("Alex", store.getUnreadMsgList().back().playername);
        // A line that was not logged is not made recent; a partner opened by a screen is.
        EXPECT_EQ("Bo", store.getLastChatList().front().playername);
        EXPECT_EQ(Texts{}, messages(store.getdbToClient("Alex")));
        VxChatMgr& again = reopen();
        EXPECT_TRUE(again.getdbToClient("Alex").empty());
        EXPECT_FALSE(again.isBlackPlayer("Troll"));
        if (readOnly) {
            EXPECT_EQ(Texts{"< kept"}, messages(again.getdbToClient("Old")));
        }
    }
}

TEST_F(ChatStore, RowReaderTakesEachColumnByItsType)
{
    // An empty piece in the middle is kept, the one after the trailing comma is dropped: three
    // pieces.
    EXPECT_EQ(Texts({"%str", "", "%d"}), VxChatMgr::explode_string(',', "%str,,%d,"));
    EXPECT_EQ(Texts{}, VxChatMgr::explode_string(',', ""));
    CDatabase db;
    ASSERT_TRUE(db.Open(dir.file("rows.db")));
    ASSERT_TRUE(db.Exec("CREATE TABLE t (a, b, c, d, e, f)"));
    ASSERT_TRUE(db.Exec("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", {"12", 70000, "2.5", "abcdef", "ptr", "s"}));
    ASSERT_TRUE(db.Exec("INSERT INTO t VALUES (NULL, '', NULL, NULL, NULL, NULL)"));
    ASSERT_TRUE(db.Query("SELECT * FROM t"));
    int32_t a = -1;
    int16_t b = -1;
    float c = -1;
    // Room for three characters and the terminator, so "abcdef" arrives as "abc".
    char buf[4];
    const char* p = nullptr;
    std::string f = "old";
    // The targets stand in the order of the columns and of the format, each of the type its
    // conversion writes to.
    const std::vector<VxChatMgr::OutValue> out{&a, &b, &c, VxChatMgr::CharBuffer{buf, sizeof buf}, &p, &f};
    // A call reads one row and returns the number of columns taken: 6, 6 for the row of NULLs, and
    // 0 once the rows have run out.
    ASSERT_EQ(6, VxChatMgr::GetDataFromDB(db, ',', "%d,%hd,%f,%s,%p,%str", out));
    EXPECT_EQ(12, a);
    // 70000 - 65536 = 4464: the value is cut to 16 bits, not clamped.
    EXPECT_EQ(static_cast<int16_t>(70000), b);
    EXPECT_FLOAT_EQ(2.5f, c);
    EXPECT_STREQ("abc", buf) << "cut to the buffer";
    EXPECT_STREQ("ptr", p);
    EXPECT_EQ("s", f);
    ASSERT_EQ(6, VxChatMgr::GetDataFromDB(db, ',', "%d,%hd,%f,%s,%p,%str", out));
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0.f, c);
    EXPECT_STREQ("", buf);
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ("", f);
    EXPECT_EQ(0, VxChatMgr::GetDataFromDB(db, ',', "%d", out));
    // A database that was never opened answers with failure and zero columns.
    CDatabase closed;
    EXPECT_FALSE(closed.Query("SELECT 1"));
    EXPECT_FALSE(closed.Exec("SELECT 1"));
    EXPECT_EQ(0, closed.GetColumnCount());
}

} // namespace
