/*
 * Turns saves, deletes and transaction marks into Ops on m_queue, which run() takes off in batches
 * and perform() carries out on m_writer. Until committed() removes it, a numbered entry in
 * m_pending answers for each queued write, so reads look there before they ask m_reader. Failures
 * travel back through m_ended and m_refused, which the owner's calls turn into exceptions. The
 * queue's order is what keeps writes between their begin and commit.
 */
#include "QueuedDatabase.h"

#include <set>
#include <system_error>

QueuedDatabase::QueuedDatabase(std::unique_ptr<Database> writer, std::unique_ptr<Database> reader)
    : m_writer(std::move(writer)), m_reader(std::move(reader))
{
    try {
        // Started in the body, when every member that run() touches has been constructed.
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        throw DatabaseException(std::string("cannot start the map cache's writer: ") + e.what());
    }
}

std::unique_ptr<QueuedDatabase> QueuedDatabase::openSQLite3(const std::string& folder, Database_SQLite3::Mode mode,
                                                            int busyTimeoutMs)
{
    using Journal = Database_SQLite3::Journal;
    auto writer = std::make_unique<Database_SQLite3>(folder, mode, busyTimeoutMs, Journal::WriteAhead);
    // If this second open throws, unwinding closes the writer's connection again.
    auto reader = std::make_unique<Database_SQLite3>(folder, Database_SQLite3::Mode::ReadOnly, busyTimeoutMs,
                                                     Journal::WriteAhead);
    return std::make_unique<QueuedDatabase>(std::move(writer), std::move(reader));
}

QueuedDatabase::~QueuedDatabase()
{
    // The reader closes first, so that the writer's connection is the file's last one.
    m_reader.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex: otherwise the writer could test m_stopping, miss the change and the
        // notification, and sleep forever.
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

// ---- The owner's thread ----

void QueuedDatabase::throwIfEnded() const
{
    // Never busy: nothing that ended the writer is tried again.
    if (m_ended)
        throw DatabaseException(m_ended->message);
}

// The caller holds m_mutex. One notification is enough because only the writer thread waits on
// m_wake.
void QueuedDatabase::push(Op op)
{
    m_queue.push_back(std::move(op));
    m_wake.notify_one();
}

void QueuedDatabase::beginSave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    throwIfEnded();
    push(Op{Op::Begin, v3s16(), 0, nullptr});
}

void QueuedDatabase::endSave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    throwIfEnded();
    // The refusal belongs to a begin or commit carried out earlier, not to this call's own, which
    // has not been queued yet. It is copied first because reset() destroys the message.
    if (m_refused) {
        const Failure refused = *m_refused;
        m_refused.reset();
        throw DatabaseException(refused.message, refused.busy);
    }
    push(Op{Op::Commit, v3s16(), 0, nullptr});
}

bool QueuedDatabase::saveBlock(const v3s16& pos, const std::string& data)
{
    // One copy of the bytes, made before the lock is taken, serves both the pending entry and the
    // queued Op.
    auto bytes = std::make_shared<const std::string>(data);
    std::lock_guard<std::mutex> lock(m_mutex);
    throwIfEnded();
    const u64 seq = ++m_nextSeq;
    // Replaces the entry of an earlier write of the same block, so reads get the newest bytes
    // while the older Op is still queued.
    m_pending[getBlockAsInteger(pos)] = Pending{bytes, seq};
    push(Op{Op::Write, pos, seq, std::move(bytes)});
    return true;
}

void QueuedDatabase::loadBlock(const v3s16& pos, std::string& out)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        throwIfEnded();
        auto it = m_pending.find(getBlockAsInteger(pos));
        if (it != m_pending.end()) {
            if (it->second.data)
                out = *it->second.data;
            else
                out.clear();
            return;
        }
    }
    // Not pending: any write of it was committed before now (writes are queued on this
    // thread only), so the reader sees the last one.
    m_reader->loadBlock(pos, out);
}

bool QueuedDatabase::deleteBlock(const v3s16& pos)
{
    // Must run before the lock below: loadBlock takes m_mutex itself, and a std::mutex cannot be
    // locked twice by one thread.
    const bool existed = !loadBlock(pos).empty();
    std::lock_guard<std::mutex> lock(m_mutex);
    throwIfEnded();
    const u64 seq = ++m_nextSeq;
    // The null data marks a delete, so loadBlock answers with an empty string even while the store
    // still has the record.
    m_pending[getBlockAsInteger(pos)] = Pending{nullptr, seq};
    push(Op{Op::Delete, pos, seq, nullptr});
    return existed;
}

void QueuedDatabase::listAllLoadableBlocks(std::vector<v3s16>& dst)
{
    std::unordered_map<s64, Pending> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        throwIfEnded();
        // Copied before the store is listed. In the other order, a block committed between the two
        // steps would be in neither; this way it may be in both, and the set keeps one.
        pending = m_pending;
    }
    std::vector<v3s16> stored;
    m_reader->listAllLoadableBlocks(stored);
    std::set<s64> keys;
    for (const v3s16& p : stored)
        keys.insert(getBlockAsInteger(p));
    for (const auto& entry : pending) {
        if (entry.second.data)
            keys.insert(entry.first);
        else
            keys.erase(entry.first);
    }
    for (s64 key : keys)
        dst.push_back(getIntegerAsBlock(key));
}

void QueuedDatabase::waitForWriter()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Both conditions are needed, as a batch being carried out has already left the queue. A
    // writer that has ended also satisfies them, and its failure is not thrown here.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

// ---- The writer thread ----

void QueuedDatabase::run()
{
    for (;;) {
        std::deque<Op> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            // Stopping alone does not end the loop: whatever is still queued is taken and carried
            // out first.
            if (m_queue.empty())
                break;
            batch.swap(m_queue);
            // Set under the same lock as the swap, so waitForWriter never sees an empty queue and
            // an idle writer while a batch is in hand.
            m_writing = true;
        }
        for (const Op& op : batch) {
            {
                // Checked before each Op because recordFailure can clear only m_queue, not the
                // rest of this batch. The lock is released before perform(), which takes it again
                // through committed() or recordFailure().
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_ended)
                    break;
            }
            perform(op);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writing = false;
        }
        m_idle.notify_all();
    }
    // Closing commits an open save transaction when it can, here rather than on the owner's
    // thread.
    m_writer.reset();
}

void QueuedDatabase::perform(const Op& op)
{
    try {
        switch (op.kind) {
        case Op::Begin:
            m_writer->beginSave();
            m_inSave = true;
            break;
        case Op::Commit:
            m_writer->endSave();
            m_inSave = false;
            // Reached only when endSave did not throw. After a refused commit, m_inSave and
            // m_uncommitted stay as they are for the next one.
            committed(m_uncommitted);
            m_uncommitted.clear();
            break;
        case Op::Write:
        case Op::Delete:
            if (op.kind == Op::Write)
                m_writer->saveBlock(op.pos, *op.data);
            else
                m_writer->deleteBlock(op.pos);
            if (m_inSave)
                m_uncommitted.emplace_back(getBlockAsInteger(op.pos), op.seq);
            else
                committed({{getBlockAsInteger(op.pos), op.seq}});
            break;
        }
    } catch (const DatabaseException& e) {
        const bool transaction = op.kind == Op::Begin || op.kind == Op::Commit;
        recordFailure(e, !(transaction && e.busy()));
    }
}

// The number tells writes of one block apart: if it was saved as 5 and then 6, committing 5 finds
// 6 pending and leaves it, so reads do not fall back to the older bytes.
void QueuedDatabase::committed(const std::vector<std::pair<s64, u64>>& writes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& write : writes) {
        auto it = m_pending.find(write.first);
        // A later write of the same block stays pending until it is committed in its turn.
        if (it != m_pending.end() && it->second.seq == write.second)
            m_pending.erase(it);
    }
}

void QueuedDatabase::recordFailure(const DatabaseException& e, bool ends)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ends) {
        m_ended = Failure{e.what(), false};
        m_queue.clear();
    } else if (!m_refused) {
        // Keeps the first refusal until endSave has thrown it; later ones are dropped meanwhile.
        m_refused = Failure{e.what(), e.busy()};
    }
}
