// The local map-block cache as the world client uses it, on real "map.sqlite" files in the
// user folder: the rows it writes, when a hash-only block is served from it, what is asked
// of the server, and a cache that fails (not a database, read-only, held by another
// connection), which is reported and closed while the world goes on.
#include "WorldFixture.h"

#include "Database_SQLite3.h"
#include "LogCapture.h"
#include "MapBlock.h"
#include "QueuedDatabase.h"
#include "SqliteFile.h"

#include <sys/stat.h>

using namespace vxtest;

namespace {

class WorldBlockCache : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        g_settings->set("enable_local_map_saving", "true");
    }
    std::string cacheFile() const { return dir.file("worlds/mapcache/map.sqlite"); }
    bool cacheFileExists() const
    {
        struct stat st;
        return ::stat(cacheFile().c_str(), &st) == 0;
    }
    // Waits for the cache's writer thread to do what is queued.
    void settleCache()
    {
        if (auto* queued = dynamic_cast<QueuedDatabase*>(client->getLocalMapDatabase()))
            queued->waitForWriter();
    }
    // The step commits the save transaction every 5 s; the writer has done the writes before
    // (a failure of theirs is reported by that commit) and the commit after.
    void commitByTime()
    {
        settleCache();
        for (int i = 0; i < 3; ++i)
            frame(2.0f);
        if (client)
            settleCache();
    }
    void playerInfo(int serverid)
    {
        proto::PROTO_TOCLIENT_PLAYERINFO info;
        info.mutable_playerinfo()->set_serverid(serverid);
        deliver(36, info);
    }
    // What this client sent under a command (the scripted server keeps the frames of
    // earlier connections too).
    std::vector<ReceivedFrame> sentNowOf(int command)
    {
        std::vector<ReceivedFrame> out;
        for (const ReceivedFrame& f : sentOf(command))
            if (f.connection == server.connectionCount())
                out.push_back(f);
        return out;
    }
    std::vector<std::string> askedFor()
    {
        std::vector<std::string> out;
        for (const ReceivedFrame& f : sentNowOf(128))
            out.push_back(f.parse()->ShortDebugString());
        return out;
    }
    bool hasStone(v3s16 p)
    {
        MapBlock* block = client->getClientMap().getBlockNoCreateNoEx(p);
        return block && block->getNodeNoCheck(v3s16(1, 2, 3)).getContent() == WorldGen::STONE;
    }
    // Another program's connection to the cache file, when a test needs one.
    std::unique_ptr<SqliteFile> holder;
};

std::string le32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

TEST_F(WorldBlockCache, ABlockIsStoredUnderItsKeyForItsServerAndAnotherServerMisses)
{
    makeClient();
    joinToPlaying(7);
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(1, -2, 3), &bytes, 0xdeadbeef));
    EXPECT_TRUE(hasStone(v3s16(1, -2, 3)));
    commitByTime();
    SqliteFile other(cacheFile());
    auto rows = other.blockRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(50323457, rows[0].first);
    EXPECT_EQ(le32(7) + le32(0xdeadbeef) + bytes, rows[0].second);

    // The same block by hash alone: served from the cache, nothing asked.
    client->getClientMap().deleteBlock(v3s16(1, -2, 3));
    deliver(32, blockData(v3s16(1, -2, 3), nullptr, 0xdeadbeef));
    EXPECT_TRUE(hasStone(v3s16(1, -2, 3)));
    EXPECT_TRUE(askedFor().empty());

    // After the player moved to server 8 the row is another server's: a miss, asked for.
    playerInfo(8);
    client->getClientMap().deleteBlock(v3s16(1, -2, 3));
    deliver(32, blockData(v3s16(1, -2, 3), nullptr, 0xdeadbeef));
    EXPECT_EQ(nullptr, client->getClientMap().getBlockNoCreateNoEx(v3s16(1, -2, 3)));
    EXPECT_EQ((std::vector<std::string>{"p { x: 1 y: -2 z: 3 }"}), askedFor());
    // Server 8's bytes replace the row, and server 7's hash then misses in its turn.
    deliver(32, blockData(v3s16(1, -2, 3), &bytes, 0xdeadbeef));
    playerInfo(7);
    deliver(32, blockData(v3s16(1, -2, 3), nullptr, 0xdeadbeef));
    EXPECT_EQ(2u, askedFor().size());
    commitByTime();
    rows = other.blockRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(le32(8), rows[0].second.substr(0, 4));
}

TEST_F(WorldBlockCache, AnEmptyBlockIsDroppedAndAHashAloneWithNothingCachedIsAskedForOnce)
{
    for (bool cacheOn : {true, false}) {
        SCOPED_TRACE(cacheOn ? "cache on" : "cache off");
        g_settings->set("enable_local_map_saving", cacheOn ? "true" : "false");
        std::remove(cacheFile().c_str());
        makeClient();
        joinToPlaying();
        EXPECT_EQ(cacheOn, client->getLocalMapDatabase() != nullptr);
        EXPECT_EQ(cacheOn, cacheFileExists());

        LogCapture log;
        const std::string empty;
        deliver(32, blockData(v3s16(0, 0, 0), &empty, 3));
        EXPECT_TRUE(log.contains("dropped an empty block at (0,0,0)"));
        EXPECT_EQ(0u, client->getClientMap().blockCount());
        if (cacheOn) {
            EXPECT_EQ("", client->getLocalMapDatabase()->loadBlock(v3s16(0, 0, 0)));
        }

        deliver(32, blockData(v3s16(0, 0, 0), nullptr, 3));
        EXPECT_EQ(0u, client->getClientMap().blockCount());
        EXPECT_EQ((std::vector<std::string>{"p { x: 0 y: 0 z: 0 }"}), askedFor());
        EXPECT_TRUE(sentNowOf(36).empty()); // no block was taken
        client.reset();
    }
}

TEST_F(WorldBlockCache, ACacheThatCannotServeIsReportedAndTheWorldGoesOnWithoutIt)
{
    const struct {
        const char* what;
        std::function<void()> before; // before the client connects
        std::function<void()> after;  // once it plays
        const char* reason;
    } cases[] = {
        {"not a database",
         [this] { dir.write("worlds/mapcache/map.sqlite", std::string(2048, '\x5a')); }, {},
         "not a database"},
        {"held by another connection",
         [this] {
             { Database_SQLite3 make(dir.mkdir("worlds/mapcache")); }
             holder = std::make_unique<SqliteFile>(cacheFile());
             holder->exec("BEGIN EXCLUSIVE;");
         },
         {}, "locked"},
        {"opened read-only", {},
         [this] {
             client->useLocalMapDatabase(
                 QueuedDatabase::openSQLite3(dir.file("worlds/mapcache"), Database_SQLite3::Mode::ReadOnly));
         },
         "read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(cacheFile().c_str());
        LogCapture log;
        if (c.before)
            c.before();
        makeClient();
        joinToPlaying();
        if (c.after)
            c.after();

        const std::string bytes = stoneBlock();
        deliver(32, blockData(v3s16(0, 0, 0), &bytes, 5));
        EXPECT_TRUE(hasStone(v3s16(0, 0, 0)));
        commitByTime();
        EXPECT_EQ(nullptr, client->getLocalMapDatabase());
        EXPECT_TRUE(log.contains("local map saving is off")) << c.reason;
        EXPECT_TRUE(log.contains(c.reason));

        // Without the cache a hash alone is asked for; the map keeps what it had.
        deliver(32, blockData(v3s16(0, 0, 0), nullptr, 5));
        EXPECT_EQ((std::vector<std::string>{"p { x: 0 y: 0 z: 0 }"}), askedFor());
        EXPECT_TRUE(hasStone(v3s16(0, 0, 0)));
        commitByTime();
        client.reset();
        holder.reset();
    }
}

TEST_F(WorldBlockCache, ACacheTakenByAnotherConnectionMidGameLosesNothingThatWasApplied)
{
    makeClient();
    joinToPlaying();
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    commitByTime();

    LogCapture log;
    SqliteFile other(cacheFile());
    other.exec("BEGIN EXCLUSIVE;");
    deliver(32, blockData(v3s16(1, 0, 0), &bytes, 2));
    commitByTime();
    EXPECT_TRUE(log.contains("local map saving is off"));
    EXPECT_EQ(nullptr, client->getLocalMapDatabase());
    EXPECT_TRUE(hasStone(v3s16(0, 0, 0)));
    EXPECT_TRUE(hasStone(v3s16(1, 0, 0)));
    EXPECT_EQ(2u, sentOf(36).size());
    other.exec("COMMIT;");

    // What was committed before stays in the file.
    const auto rows = other.blockRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(0, rows[0].first);
    commitByTime();
}

TEST_F(WorldBlockCache, ClearingTheCacheWipesTheFileBehindTheWaitingScreen)
{
    makeClient();
    joinToPlaying();
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    posts.clear();
    client->clearMapCache();
    ASSERT_EQ(1u, postsOf("game.ui.show").size());
    EXPECT_EQ("network_bad", postsOf("game.ui.show")[0].text);
    ASSERT_EQ(1u, postsOf("game.ui.hide").size());
    EXPECT_EQ("network_bad", postsOf("game.ui.hide")[0].text);
    ASSERT_NE(nullptr, client->getLocalMapDatabase());
    EXPECT_TRUE(cacheFileExists());
    EXPECT_TRUE(SqliteFile(cacheFile()).blockRows().empty());

    client->getClientMap().deleteBlock(v3s16(0, 0, 0));
    deliver(32, blockData(v3s16(0, 0, 0), nullptr, 1));
    EXPECT_EQ(1u, askedFor().size());
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    EXPECT_NE("", client->getLocalMapDatabase()->loadBlock(v3s16(0, 0, 0)));
}

TEST_F(WorldBlockCache, ACachedBlockThatDoesNotDecodeIsAMissAndTheResentBytesReplaceIt)
{
    // Three content bytes the reader takes, then no zlib stream: it throws on these.
    const std::string broken("\x08\x02\x02" "not a block", 14);
    const std::string bytes = stoneBlock();
    const v3s16 p(2, 0, -1);
    const std::string pSent = "p { x: 2 y: 0 z: -1 }";
    const struct {
        const char* what;
        bool committed;  // the broken row was committed before the hash came
        bool newSession; // ... and the hash comes to a client of a later session
    } cases[] = {
        {"right after its bytes", false, false},
        {"from the file", true, false},
        {"in a later session", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(cacheFile().c_str());
        makeClient();
        joinToPlaying(7);
        {
            LogCapture log;
            // The bytes are stored before they are read, so the broken row is in the cache.
            deliver(32, blockData(p, &broken, 41));
            EXPECT_EQ(nullptr, client->getClientMap().getBlockNoCreateNoEx(p));
        }
        if (c.committed)
            commitByTime();
        if (c.newSession) {
            client.reset();
            makeClient();
            joinToPlaying(7);
        }

        LogCapture log;
        deliver(32, blockData(p, nullptr, 41));
        EXPECT_EQ(nullptr, client->getClientMap().getBlockNoCreateNoEx(p));
        EXPECT_EQ((std::vector<std::string>{pSent}), askedFor());
        EXPECT_TRUE(log.contains("(2,0,-1)"));
        EXPECT_NE(nullptr, client->getLocalMapDatabase()) << "a broken row is no failure of the cache";

        // The server answers with the block's bytes: they replace the row and are applied,
        // and the same hash then hits.
        deliver(32, blockData(p, &bytes, 41));
        EXPECT_TRUE(hasStone(p));
        client->getClientMap().deleteBlock(p);
        deliver(32, blockData(p, nullptr, 41));
        EXPECT_TRUE(hasStone(p));
        EXPECT_EQ(1u, askedFor().size());
        commitByTime();
        client.reset();
        const auto rows = SqliteFile(cacheFile()).blockRows();
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(le32(7) + le32(41) + bytes, rows[0].second);
    }
}

TEST_F(WorldBlockCache, ACachedBlockThatDoesNotDecodeLeavesTheBlockInTheMapAsItWas)
{
    makeClient();
    joinToPlaying(7);
    const std::string stone = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &stone, 1));
    // A broken row for the same block under another hash, as another program could leave it.
    commitByTime();
    {
        SqliteFile other(cacheFile());
        other.exec("UPDATE `blocks` SET `data` = X'070000000200000008020278' WHERE `pos` = 0;");
    }
    LogCapture log;
    deliver(32, blockData(v3s16(0, 0, 0), nullptr, 2));
    EXPECT_TRUE(hasStone(v3s16(0, 0, 0)));
    EXPECT_EQ((std::vector<std::string>{"p { x: 0 y: 0 z: 0 }"}), askedFor());
}
