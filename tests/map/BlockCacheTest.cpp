// The local map-block store on real SQLite files: the row key, the record that the cache
// writes and when it takes one back, the save transaction under either journal, and a file
// that is not a database, opened read-only or held by another connection.
#include <gtest/gtest.h>

#include "Database_SQLite3.h"
#include "ServerMap.h"
#include "SqliteFile.h"
#include "TempDir.h"

#include <sys/stat.h>

#include <chrono>

using vxtest::SqliteFile;
using vxtest::TempDir;

namespace {

// Builds the expected bytes by shifting, lowest byte first, so the result is the same on any host:
// 11 becomes 0B 00 00 00, and -3 cast to unsigned becomes FD FF FF FF.
std::string le32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// A directory of its own for each database. Tests declare it before the connections, so it is
// destroyed after they have closed. The cache is opened by directory and the plain SQLite
// connection by file, so the name here must match the one the cache uses.
struct Store {
    TempDir dir{"vxcache-"};
    std::string file() const { return dir.file("map.sqlite"); }
};

} // namespace

TEST(BlockCache, RowKeysAreZYXInTwelveBitStepsAndReadBack)
{
    // The key is X + Y * 4096 + Z * 16777216 with signs kept: (1, -2, 3) gives 1 - 8192 + 50331648
    // = 50323457. Reading back is unique only from -2048 to 2047 on an axis; an X of 2048 would
    // give the same key as X -2048 with Y one higher. Hence the rows at both ends.
    const struct {
        v3s16 pos;
        int64_t key;
    } cases[] = {
        {{0, 0, 0}, 0},
        {{1, -2, 3}, 50323457},
        {{-1, -1, -1}, -16777216 - 4096 - 1},
        {{2047, 2047, 2047}, 2047LL * 16777216 + 2047 * 4096 + 2047},
        {{-2048, -2048, -2048}, -2048LL * 16777216 - 2048 * 4096 - 2048},
        {{-2048, 2047, 0}, 2047 * 4096 - 2048},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key, Database::getBlockAsInteger(c.pos)) << c.pos.X << "," << c.pos.Y << "," << c.pos.Z;
        EXPECT_EQ(c.pos, Database::getIntegerAsBlock(c.key)) << c.key;
    }
}

TEST(BlockCache, TheRecordIsTheTagTheHashAndTheBytesUnderTheBlockKey)
{
    Store s;
    {
        // The inner scope closes the cache's connection before a second one reads the file, so the
        // check sees what was really stored.
        Database_SQLite3 db(s.dir.path());
        // The length is given because the data holds a zero byte that would otherwise end the
        // string. The literal is split since "b" is a hex digit and would be taken into the escape
        // before it.
        const std::string bytes("\x19\x00" "block\xff", 8);
        EXPECT_TRUE(ServerMap::saveBlock(v3s16(1, -2, 3), bytes, 7, static_cast<int>(0xdeadbeef), &db));
        // Sending a block's bytes again replaces the row: one row per position.
        EXPECT_TRUE(ServerMap::saveBlock(v3s16(1, -2, 3), bytes + "2", -3, 11, &db));
    }
    SqliteFile other(s.file());
    const auto rows = other.blockRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(50323457, rows[0].first);
    // Four bytes of tag, four of hash, then the 9 bytes of the second save: 17 in all. The
    // negative tag is stored by its bit pattern.
    EXPECT_EQ(le32(static_cast<uint32_t>(-3)) + le32(11) + std::string("\x19\x00" "block\xff" "2", 9), rows[0].second);
}

// The rows run in order on one position, each replacing the record of the row before. A block
// needs at least one byte after the 8 of tag and hash, so 8 bytes miss and 9 can hit.
TEST(BlockCache, ARecordIsTakenOnlyForItsServerAndHash)
{
    Store s;
    Database_SQLite3 db(s.dir.path());
    const v3s16 p(4, 5, 6);
    const struct {
        const char* what;
        std::string record; // "" for no row
        bool hit;
    } cases[] = {
        {"no row", "", false},
        {"tag and hash alone (8 bytes)", le32(7) + le32(99), false},
        {"another server", le32(8) + le32(99) + "bytes", false},
        {"another hash", le32(7) + le32(98) + "bytes", false},
        {"same server and hash", le32(7) + le32(99) + "bytes", true},
        {"a single byte of block", le32(7) + le32(99) + "b", true},
    };
    for (const auto& c : cases) {
        if (c.record.empty())
            db.deleteBlock(p);
        else
            db.saveBlock(p, c.record);
        // The marker text shows that a miss leaves the caller's string alone; a hit must replace
        // it with the record minus its first 8 bytes.
        std::string out = "untouched";
        EXPECT_EQ(c.hit, ServerMap::loadBlock(p, 7, 99, &db, out)) << c.what;
        EXPECT_EQ(c.hit ? c.record.substr(8) : "untouched", out) << c.what;
    }
    std::string out;
    // With no database at all, both calls report failure by returning false.
    EXPECT_FALSE(ServerMap::loadBlock(p, 7, 99, nullptr, out));
    EXPECT_FALSE(ServerMap::saveBlock(p, "x", 7, 99, nullptr));
}

TEST(BlockCache, WritesGoIntoTheSaveTransactionAndAreSeenOnlyOnceCommitted)
{
    Store s;
    Database_SQLite3 db(s.dir.path());
    // A second connection is needed because uncommitted rows are visible only to the connection
    // that wrote them.
    SqliteFile other(s.file());
    db.beginSave();
    for (s16 x = 0; x < 10; ++x)
        db.saveBlock(v3s16(x, 0, 0), "data" + std::to_string(x));
    // The writer reads its own writes; nobody else sees them before the commit.
    EXPECT_EQ("data3", db.loadBlock(v3s16(3, 0, 0)));
    EXPECT_TRUE(other.blockRows().empty());
    db.endSave();
    EXPECT_FALSE(db.inSave());
    EXPECT_EQ(10u, other.blockRows().size());

    std::vector<v3s16> listed;
    db.listAllLoadableBlocks(listed);
    EXPECT_EQ(10u, listed.size());
    // The result tells whether a row was there, so the second delete returns false. A position
    // without a row reads as an empty string.
    EXPECT_TRUE(db.deleteBlock(v3s16(0, 0, 0)));
    EXPECT_FALSE(db.deleteBlock(v3s16(0, 0, 0)));
    EXPECT_EQ("", db.loadBlock(v3s16(0, 0, 0)));
}

TEST(BlockCache, ACommitRefusedForAReaderStaysOpenAndCommitsLater)
{
    Store s;
    Database_SQLite3 db(s.dir.path(), Database_SQLite3::Mode::ReadWrite, 10);
    SqliteFile other(s.file());
    db.beginSave();
    db.saveBlock(v3s16(1, 1, 1), "kept");
    // The reader's shared lock does not stop the writer from preparing its changes, but under a
    // rollback journal the commit needs the file exclusively.
    other.beginRead();
    try {
        db.endSave();
        FAIL() << "the commit went through a reader's shared lock";
    } catch (const DatabaseException& e) {
        EXPECT_TRUE(e.busy()) << e.what();
    }
    EXPECT_TRUE(db.inSave());
    other.endRead();
    // The same save is committed again without repeating the write, so a refused commit must lose
    // nothing.
    db.endSave();
    EXPECT_EQ(1u, other.blockRows().size());
}

TEST(BlockCache, UnderTheWriteAheadLogACommitGoesThroughAReadersTransaction)
{
    Store s;
    Database_SQLite3 db(s.dir.path(), Database_SQLite3::Mode::ReadWrite, 10, Database_SQLite3::Journal::WriteAhead);
    struct stat st;
    // The log file exists while the connection is open, which shows that the journal mode really
    // took effect.
    EXPECT_EQ(0, ::stat(s.dir.file("map.sqlite-wal").c_str(), &st));
    SqliteFile other(s.file());
    db.beginSave();
    db.saveBlock(v3s16(1, 1, 1), "kept");
    other.beginRead();
    db.endSave();
    EXPECT_FALSE(db.inSave());
    // Inside its transaction the reader would keep seeing the older snapshot, so it must end
    // before the rows are counted.
    other.endRead();
    EXPECT_EQ(1u, other.blockRows().size());
}

TEST(BlockCache, FilesThatCannotServeAreRefusedWithTheirReason)
{
    // Requires a DatabaseException that names both the reason and the file. The busy flag
    // separates a lock that may clear, where trying again makes sense, from a lasting fault.
    const auto expectRefusal = [](const std::function<void()>& open, const char* reason, bool busy) {
        try {
            open();
            ADD_FAILURE() << "no refusal, expected: " << reason;
        } catch (const DatabaseException& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(reason)) << e.what();
            EXPECT_NE(std::string::npos, std::string(e.what()).find("map.sqlite")) << e.what();
            EXPECT_EQ(busy, e.busy()) << e.what();
        }
    };

    // Not a database at all.
    Store garbage;
    garbage.dir.write("map.sqlite", std::string(4096, 'x'));
    expectRefusal([&] { Database_SQLite3 db(garbage.dir.path()); }, "not a database", false);

    // Read-only without the table, and read-only writes.
    Store empty;
    { SqliteFile make(empty.file()); make.exec("CREATE TABLE other (a INT);"); }
    // This is a valid database without the block table, and a read-only connection cannot create
    // it.
    expectRefusal([&] { Database_SQLite3 db(empty.dir.path(), Database_SQLite3::Mode::ReadOnly); }, "no such table",
                  false);
    Store readonly;
    { Database_SQLite3 make(readonly.dir.path()); make.saveBlock(v3s16(0, 0, 0), "old"); }
    Database_SQLite3 ro(readonly.dir.path(), Database_SQLite3::Mode::ReadOnly);
    EXPECT_TRUE(ro.isReadOnly());
    EXPECT_EQ("old", ro.loadBlock(v3s16(0, 0, 0)));
    expectRefusal([&] { ro.saveBlock(v3s16(0, 0, 0), "new"); }, "read-only", false);
    EXPECT_EQ("old", ro.loadBlock(v3s16(0, 0, 0)));

    // Held by another connection: at opening, and for a write after opening.
    Store held;
    { Database_SQLite3 make(held.dir.path()); }
    SqliteFile other(held.file());
    other.exec("BEGIN EXCLUSIVE;");
    const auto start = std::chrono::steady_clock::now();
    expectRefusal([&] { Database_SQLite3 db(held.dir.path(), Database_SQLite3::Mode::ReadWrite, 20); }, "locked",
                  true);
    // Waiting for the lock must be bounded; the wide limit leaves room for slow machines.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    other.exec("COMMIT;");
    Database_SQLite3 db(held.dir.path(), Database_SQLite3::Mode::ReadWrite, 20);
    other.exec("BEGIN EXCLUSIVE;");
    expectRefusal([&] { db.saveBlock(v3s16(2, 2, 2), "late"); }, "locked", true);
    other.exec("COMMIT;");
    // The connection that was refused is used again, so a busy failure must leave it working.
    EXPECT_TRUE(db.saveBlock(v3s16(2, 2, 2), "late"));
}
