// Cost of the local map-block cache on a real "map.sqlite", against raw SQLite doing the
// same work.
//
// The area: 1,000 blocks (10 x 10 x 10) whose bytes are the network forms of the test
// world generator's terrain (27 distinct blocks, each 1-3 KB, taken in turn), as the
// BLOCKDATA handler stores them.
//
// - Write: one save transaction in which every block goes through ServerMap::saveBlock
//   (the record is built from the server id, the hash and the bytes; the store deletes the
//   position's row and inserts the record), then the commit.
// - Read: every block through ServerMap::loadBlock (the record read, its server id and
//   hash checked, the bytes handed out).
//
// The baseline does exactly that work with SQLite's own calls on another file of the same
// kind: the same table and durability, one prepared DELETE and one prepared INSERT per
// block inside BEGIN ... COMMIT with the record built the same way, and one prepared SELECT
// per block whose header is checked and whose bytes are copied out.
//
// BM_WriteOverRaw and BM_ReadOverRaw run both in one loop and report "rate": the baseline's
// time over the cache's, so 1.0 means the cache costs nothing beyond SQLite (the goal is at
// least 0.8).
//
// BM_StepCommitOverRaw is the hitch a player would feel: 100 blocks stored as the BLOCKDATA
// handler stores them, then the world client's periodic commit, timed on the calling (GL)
// thread on the store the client opens (its writer thread does the writes and the commit,
// and is waited for outside the time), against raw SQLite writing and committing the same
// rows with the same journal. "gl_share" is the GL thread's time over the raw time, with the
// longest of each.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Database_SQLite3.h"
#include "Map.h"
#include "MapBlock.h"
#include "QueuedDatabase.h"
#include "ServerMap.h"
#include "Settings.h"
#include "TempDir.h"
#include "WorldGen.h"
#include "app/VxDefaultSettings.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kSide = 10;
const int kTag = 7;

struct Area {
    std::vector<v3s16> positions;
    std::vector<std::string> bytes; // per position
    std::vector<int> hashes;
};

const Area& area()
{
    static const Area a = [] {
        CItemDefManager idef;
        CNodeDefManager ndef;
        vxtest::WorldGen::registerNodes(ndef);
        Map map(nullptr, &ndef, &idef);
        vxtest::WorldGen::generateTerrain(map, v3s16(-1, -1, -1), v3s16(1, 1, 1));
        std::vector<std::string> kinds;
        map.forEachBlock([&](MapBlock* block) { kinds.push_back(vxtest::WorldGen::blockData(*block)); });
        Area out;
        for (s16 z = 0; z < kSide; ++z)
            for (s16 y = 0; y < kSide; ++y)
                for (s16 x = 0; x < kSide; ++x) {
                    out.positions.emplace_back(x, y, z);
                    out.bytes.push_back(kinds[out.positions.size() % kinds.size()]);
                    out.hashes.push_back(static_cast<int>(out.positions.size() * 2654435761u));
                }
        return out;
    }();
    return a;
}

struct Files {
    vxtest::TempDir dir{"vxbench-cache-"};
    std::string cacheFolder = dir.mkdir("cache");
    std::string rawFolder = dir.mkdir("raw");
    std::string stepFolder = dir.mkdir("step");
    std::string rawStepFolder = dir.mkdir("raw-step");
    Files() { set_default_settings(g_settings); }
};

Files& files()
{
    static Files f;
    return f;
}

// ---- The cache ----

Clock::duration cacheWrite(Database_SQLite3& db)
{
    const Area& a = area();
    const auto t0 = Clock::now();
    db.beginSave();
    for (size_t i = 0; i < a.positions.size(); ++i)
        ServerMap::saveBlock(a.positions[i], a.bytes[i], kTag, a.hashes[i], &db);
    db.endSave();
    return Clock::now() - t0;
}

Clock::duration cacheRead(Database_SQLite3& db)
{
    const Area& a = area();
    std::string out;
    const auto t0 = Clock::now();
    for (size_t i = 0; i < a.positions.size(); ++i) {
        if (!ServerMap::loadBlock(a.positions[i], kTag, a.hashes[i], &db, out))
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    return Clock::now() - t0;
}

// ---- Raw SQLite ----

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* erase = nullptr;

    // writeAhead: the write-ahead log, as the world client's store has it.
    explicit Raw(const std::string& folder, bool writeAhead = false)
    {
        const std::string path = folder + "/map.sqlite";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            std::abort();
        const std::string sync = "PRAGMA synchronous = " + std::to_string(g_settings->getS32("sqlite_synchronous"));
        sqlite3_exec(db, sync.c_str(), nullptr, nullptr, nullptr);
        if (writeAhead)
            sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS `blocks` (`pos` INT PRIMARY KEY, `data` BLOB)", nullptr, nullptr,
                     nullptr);
        sqlite3_prepare_v2(db, "SELECT `data` FROM `blocks` WHERE `pos` = ? LIMIT 1", -1, &read, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO `blocks` (`pos`, `data`) VALUES (?, ?)", -1, &write, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM `blocks` WHERE `pos` = ?", -1, &erase, nullptr);
    }
    ~Raw()
    {
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        sqlite3_finalize(erase);
        sqlite3_close(db);
    }
};

sqlite3_int64 key(v3s16 p)
{
    return sqlite3_int64(p.Z) * 16777216 + sqlite3_int64(p.Y) * 4096 + p.X;
}

void putLE32(char* out, int v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
}

// The first `count` blocks of the area (all by default) in one transaction, their hashes moved
// on by `round` so that every row changes.
Clock::duration rawWrite(Raw& raw, size_t count, int round)
{
    const Area& a = area();
    std::string record;
    const auto t0 = Clock::now();
    sqlite3_exec(raw.db, "BEGIN;", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < count; ++i) {
        char header[8];
        putLE32(header, kTag);
        putLE32(header + 4, a.hashes[i] + round);
        record.clear();
        record.append(header, 8);
        record += a.bytes[i];
        sqlite3_bind_int64(raw.erase, 1, key(a.positions[i]));
        sqlite3_step(raw.erase);
        sqlite3_reset(raw.erase);
        sqlite3_bind_int64(raw.write, 1, key(a.positions[i]));
        sqlite3_bind_blob(raw.write, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
        if (sqlite3_step(raw.write) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(raw.write);
    }
    sqlite3_exec(raw.db, "COMMIT;", nullptr, nullptr, nullptr);
    return Clock::now() - t0;
}

Clock::duration rawWrite(Raw& raw)
{
    return rawWrite(raw, area().positions.size(), 0);
}

Clock::duration rawRead(Raw& raw)
{
    const Area& a = area();
    std::string out;
    const auto t0 = Clock::now();
    for (size_t i = 0; i < a.positions.size(); ++i) {
        sqlite3_bind_int64(raw.read, 1, key(a.positions[i]));
        if (sqlite3_step(raw.read) != SQLITE_ROW)
            std::abort();
        const char* blob = static_cast<const char*>(sqlite3_column_blob(raw.read, 0));
        const int size = sqlite3_column_bytes(raw.read, 0);
        char header[8];
        putLE32(header, kTag);
        putLE32(header + 4, a.hashes[i]);
        if (size <= 8 || std::memcmp(blob, header, 8) != 0)
            std::abort();
        out.assign(blob + 8, static_cast<size_t>(size - 8));
        sqlite3_reset(raw.read);
        benchmark::DoNotOptimize(out.data());
    }
    return Clock::now() - t0;
}

void label(benchmark::State& state)
{
    size_t bytes = 0;
    for (const std::string& b : area().bytes)
        bytes += b.size();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * area().positions.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

template <Clock::duration (*Cache)(Database_SQLite3&), Clock::duration (*Baseline)(Raw&)>
void overRaw(benchmark::State& state)
{
    Database_SQLite3 db(files().cacheFolder);
    Raw raw(files().rawFolder);
    // Both files hold the area before any read is timed.
    cacheWrite(db);
    rawWrite(raw);
    Clock::duration cache{};
    Clock::duration baseline{};
    // The two take turns going first, so neither always meets the disk the other left.
    bool cacheFirst = true;
    for (auto _ : state) {
        if (cacheFirst) {
            cache += Cache(db);
            baseline += Baseline(raw);
        } else {
            baseline += Baseline(raw);
            cache += Cache(db);
        }
        cacheFirst = !cacheFirst;
    }
    state.counters["rate"] = cache.count() > 0 ? double(baseline.count()) / double(cache.count()) : 0.0;
    label(state);
}

void BM_WriteOverRaw(benchmark::State& state)
{
    overRaw<cacheWrite, rawWrite>(state);
}

void BM_ReadOverRaw(benchmark::State& state)
{
    overRaw<cacheRead, rawRead>(state);
}

// ---- The periodic commit as the GL thread sees it ----

const size_t kStepBlocks = 100;

// The world client's store on a folder, as it opens it.
std::unique_ptr<QueuedDatabase> openClientStore(const std::string& folder)
{
    auto db = QueuedDatabase::openSQLite3(folder);
    db->beginSave();
    return db;
}

// What the GL thread spends on 100 blocks as the BLOCKDATA handler stores them and on the
// step's commit and new transaction after them.
Clock::duration stepCommit(Database& db, int round)
{
    const Area& a = area();
    const auto t0 = Clock::now();
    for (size_t i = 0; i < kStepBlocks; ++i)
        ServerMap::saveBlock(a.positions[i], a.bytes[i], kTag, a.hashes[i] + round, &db);
    db.endSave();
    db.beginSave();
    return Clock::now() - t0;
}

// Counters: "gl_share", the GL thread's time over raw SQLite writing and committing the same
// rows with the same durability (the disk's work); "gl_max_ms" and "raw_max_ms", the longest
// of each.
void BM_StepCommitOverRaw(benchmark::State& state)
{
    std::unique_ptr<QueuedDatabase> db = openClientStore(files().stepFolder);
    Raw raw(files().rawStepFolder, true);
    Clock::duration gl{}, baseline{}, glMax{}, rawMax{};
    int round = 1;
    for (auto _ : state) {
        const Clock::duration ours = stepCommit(*db, round);
        // The writer's work is not the GL thread's, but it must not pile up either, nor
        // share the disk with the baseline.
        db->waitForWriter();
        const Clock::duration theirs = rawWrite(raw, kStepBlocks, round);
        gl += ours;
        baseline += theirs;
        glMax = std::max(glMax, ours);
        rawMax = std::max(rawMax, theirs);
        ++round;
    }
    db.reset();
    state.counters["gl_share"] = baseline.count() > 0 ? double(gl.count()) / double(baseline.count()) : 0.0;
    state.counters["gl_max_ms"] = std::chrono::duration<double, std::milli>(glMax).count();
    state.counters["raw_max_ms"] = std::chrono::duration<double, std::milli>(rawMax).count();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStepBlocks));
}

} // namespace

BENCHMARK(BM_WriteOverRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOverRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepCommitOverRaw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
