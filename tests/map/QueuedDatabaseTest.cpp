// The map-block store with its writer thread, on real "map.sqlite" files: the owner never
// waits for a commit, reads see writes the writer has not made or committed yet and the
// store once they are committed, nothing queued is lost when the store closes, and the
// writer's failures are thrown on the owner's thread.
#include <gtest/gtest.h>

#include "Database_SQLite3.h"
#include "QueuedDatabase.h"
#include "SqliteFile.h"
#include "TempDir.h"

#include <condition_variable>
#include <functional>
#include <mutex>

using vxtest::SqliteFile;
using vxtest::TempDir;

namespace {

using Journal = Database_SQLite3::Journal;
using Mode = Database_SQLite3::Mode;

// A real store with a gate before its commits, for the writer thread to stop at while the
// test goes on, and a commit it can be told to refuse as a locked file would.
class GatedStore : public Database {
public:
    explicit GatedStore(std::unique_ptr<Database> store) : m_store(std::move(store)) {}

    void closeGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = false;
        m_changed.notify_all();
    }
    // Returns once the writer waits at the closed gate.
    void waitForArrival()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting; });
    }
    void refuseNextCommit()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refuse = true;
    }

    void beginSave() override { m_store->beginSave(); }
    void endSave() override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_waiting = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_closed; });
            m_waiting = false;
            if (m_refuse) {
                m_refuse = false;
                throw DatabaseException("map.sqlite: cannot commit the save transaction: database is locked", true);
            }
        }
        m_store->endSave();
    }
    bool saveBlock(const v3s16& pos, const std::string& data) override { return m_store->saveBlock(pos, data); }
    void loadBlock(const v3s16& pos, std::string& out) override { m_store->loadBlock(pos, out); }
    bool deleteBlock(const v3s16& pos) override { return m_store->deleteBlock(pos); }
    void listAllLoadableBlocks(std::vector<v3s16>& dst) override { m_store->listAllLoadableBlocks(dst); }

private:
    std::unique_ptr<Database> m_store;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    bool m_waiting = false;
    bool m_refuse = false;
};

struct Store {
    TempDir dir{"vxqueued-"};
    std::string file() const { return dir.file("map.sqlite"); }
    GatedStore* gate = nullptr;

    // The store with the gate before its writer's commits.
    std::unique_ptr<QueuedDatabase> openGated(int busyTimeoutMs = Database_SQLite3::kDefaultBusyTimeoutMs)
    {
        auto writer = std::make_unique<GatedStore>(
            std::make_unique<Database_SQLite3>(dir.path(), Mode::ReadWrite, busyTimeoutMs, Journal::WriteAhead));
        gate = writer.get();
        auto reader = std::make_unique<Database_SQLite3>(dir.path(), Mode::ReadOnly, busyTimeoutMs, Journal::WriteAhead);
        return std::make_unique<QueuedDatabase>(std::move(writer), std::move(reader));
    }
};

std::string rowsText(SqliteFile& file)
{
    std::string out;
    for (const auto& row : file.blockRows())
        out += std::to_string(row.first) + "=" + row.second + " ";
    return out;
}

void expectThrows(const std::function<void()>& call, const char* reason, bool busy, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << ": no failure, expected: " << reason;
    } catch (const DatabaseException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(reason)) << what << ": " << e.what();
        EXPECT_EQ(busy, e.busy()) << what << ": " << e.what();
    }
}

} // namespace

TEST(QueuedCache, TheOwnerGoesOnWhileTheWriterCommitsAndReadsSeeEveryWrite)
{
    Store s;
    auto db = s.openGated();
    SqliteFile other(s.file());
    const v3s16 a(1, 0, 0), b(2, 0, 0);

    db->beginSave();
    db->saveBlock(a, "first");
    s.gate->closeGate();
    db->endSave();
    s.gate->waitForArrival();

    // The writer is held in its commit: none of this may wait for it (it would never end).
    db->saveBlock(a, "second");
    db->saveBlock(b, "new");
    EXPECT_EQ("second", db->loadBlock(a));
    EXPECT_EQ("new", db->loadBlock(b));
    EXPECT_EQ("", db->loadBlock(v3s16(3, 0, 0)));
    db->beginSave();
    db->endSave();
    EXPECT_EQ("", rowsText(other)) << "nothing is committed yet";

    s.gate->openGate();
    db->waitForWriter();
    EXPECT_EQ("1=second 2=new ", rowsText(other));
    std::vector<v3s16> listed;
    db->listAllLoadableBlocks(listed);
    EXPECT_EQ(2u, listed.size());

    // Committed writes are read from the file: another program's change to a row shows.
    other.exec("UPDATE `blocks` SET `data` = 'changed' WHERE `pos` = 1;");
    EXPECT_EQ("changed", db->loadBlock(a));

    // A delete is seen at once, and whatever is queued when the store closes is committed.
    db->beginSave();
    EXPECT_TRUE(db->deleteBlock(b));
    EXPECT_FALSE(db->deleteBlock(b));
    EXPECT_EQ("", db->loadBlock(b));
    for (s16 x = 10; x < 60; ++x)
        db->saveBlock(v3s16(x, 0, 0), "late" + std::to_string(x));
    db.reset();
    const auto rows = other.blockRows();
    ASSERT_EQ(51u, rows.size());
    EXPECT_EQ("late59", rows.back().second);
}

TEST(QueuedCache, ACommitRefusedForALockIsThrownOnceAndTheNextOneCommits)
{
    Store s;
    auto db = s.openGated();
    SqliteFile other(s.file());
    db->beginSave();
    db->saveBlock(v3s16(0, 0, 0), "kept");
    s.gate->refuseNextCommit();
    db->endSave();
    db->waitForWriter();
    EXPECT_EQ("", rowsText(other));
    EXPECT_EQ("kept", db->loadBlock(v3s16(0, 0, 0)));

    expectThrows([&] { db->endSave(); }, "locked", true, "the commit after the refused one");
    db->saveBlock(v3s16(1, 0, 0), "also");
    db->endSave();
    db->waitForWriter();
    EXPECT_EQ("0=kept 1=also ", rowsText(other));
}

TEST(QueuedCache, AWriteTheWriterCannotMakeEndsTheStoreAndIsThrownByEveryCall)
{
    const struct {
        const char* what;
        const char* reason;
        bool readOnly;
    } cases[] = {
        {"opened read-only", "read-only", true},
        {"held by another connection", "locked", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        { Database_SQLite3 make(s.dir.path(), Mode::ReadWrite, 20, Journal::WriteAhead); make.saveBlock(v3s16(), "old"); }
        const bool readOnly = c.readOnly;
        auto db = QueuedDatabase::openSQLite3(s.dir.path(), readOnly ? Mode::ReadOnly : Mode::ReadWrite, 20);
        SqliteFile other(s.file());
        if (!readOnly)
            other.exec("BEGIN EXCLUSIVE;");

        db->beginSave();
        EXPECT_TRUE(db->saveBlock(v3s16(), "new")) << "a write is only queued";
        db->waitForWriter();
        // Never as busy: the store is finished, nothing is tried again.
        expectThrows([&] { db->saveBlock(v3s16(), "newer"); }, c.reason, false, "a later write");
        expectThrows([&] { db->loadBlock(v3s16()); }, c.reason, false, "a read");
        expectThrows([&] { db->endSave(); }, c.reason, false, "the commit");
        if (!readOnly)
            other.exec("COMMIT;");
        db.reset();
        EXPECT_EQ("0=old ", rowsText(other));
    }
}
