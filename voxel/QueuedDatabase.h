#pragma once
// A map-block store whose writes and commits run on a writer thread of its own, so that
// the thread that owns it (the world client's GL thread) never waits for the disk.
//
// It drives two connections to one store: the writer, used only on the writer thread from
// construction on, and the reader, used only on the owner's thread. saveBlock, deleteBlock,
// beginSave and endSave queue their work and return at once. A write is seen by every read
// from then on: from memory until the writer has committed it, from the store after that.
// The reader must not wait for the writer's commits either, so SQLite's connections use the
// write-ahead log (openSQLite3).
//
// Writes go into the writer's save transaction as they would on the plain store: one begun
// with beginSave commits them at the next endSave; outside one, each write commits alone.
//
// Failures are the writer's DatabaseExceptions, recorded on its thread and thrown on the
// owner's (no exception crosses between them):
// - a write, or a begin or commit refused for any reason but a lock, ends the writer: what
//   is queued is dropped, and every later call throws that failure, never as busy (even a
//   write refused for a lock is not tried again);
// - a begin or commit refused for a lock (busy) leaves the transaction open, as the plain
//   store does: the next endSave throws it once, queues no commit, and the one after that
//   tries again.
// The destructor lets the writer finish its queue and close its connection, which commits
// an open save transaction when it can; a write that ended the writer, and what followed
// it, are lost, as they would have been on the plain store.
//
// Threads: the queue, the writes not yet committed and the recorded failures are guarded by
// one mutex; the writer sleeps on a condition variable while the queue is empty.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Database.h"
#include "Database_SQLite3.h"

class QueuedDatabase : public Database {
public:
    // `writer` and `reader` are two connections to one store. Throws DatabaseException when
    // the writer thread cannot be started.
    QueuedDatabase(std::unique_ptr<Database> writer, std::unique_ptr<Database> reader);
    // Both connections on "<folder>/map.sqlite" with the write-ahead log, the writer opened
    // (and, read-write, the file made) first; throws the store's DatabaseException when
    // either cannot be opened.
    static std::unique_ptr<QueuedDatabase>
    openSQLite3(const std::string& folder, Database_SQLite3::Mode mode = Database_SQLite3::Mode::ReadWrite,
                int busyTimeoutMs = Database_SQLite3::kDefaultBusyTimeoutMs);
    ~QueuedDatabase() override;
    QueuedDatabase(const QueuedDatabase&) = delete;
    QueuedDatabase& operator=(const QueuedDatabase&) = delete;

    void beginSave() override;
    void endSave() override;
    // Always true once queued.
    bool saveBlock(const v3s16& pos, const std::string& data) override;
    using Database::loadBlock;
    void loadBlock(const v3s16& pos, std::string& out) override;
    // Whether a record was there, as reads see it now.
    bool deleteBlock(const v3s16& pos) override;
    void listAllLoadableBlocks(std::vector<v3s16>& dst) override;

    // Returns once the writer has done everything queued before the call (tests and
    // benchmarks look at the file after it).
    void waitForWriter();

private:
    struct Op {
        enum Kind { Begin, Commit, Write, Delete } kind;
        v3s16 pos;
        u64 seq = 0;
        std::shared_ptr<const std::string> data; // Write only
    };
    // A write not committed yet: its bytes (null for a delete) and its number.
    struct Pending {
        std::shared_ptr<const std::string> data;
        u64 seq = 0;
    };
    struct Failure {
        std::string message;
        bool busy = false;
    };

    void run();
    void perform(const Op& op);
    // The writes made since the last commit are in the store now: reads go there for them.
    void committed(const std::vector<std::pair<s64, u64>>& writes);
    void recordFailure(const DatabaseException& e, bool ends);
    // Throws the failure that ended the writer, if any; the lock is held.
    void throwIfEnded() const;
    void push(Op op);

    std::unique_ptr<Database> m_writer; // the writer thread's
    std::unique_ptr<Database> m_reader; // the owner's

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Op> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::unordered_map<s64, Pending> m_pending;
    u64 m_nextSeq = 0;
    std::optional<Failure> m_ended;
    std::optional<Failure> m_refused;

    // The writer thread's own state.
    bool m_inSave = false;
    std::vector<std::pair<s64, u64>> m_uncommitted;

    std::thread m_thread;
};
