// Cost of the chat history store on a real SQLite file, against bare prepared statements
// doing the same work on the same file with the same journal mode.
//
// The log: 100,000 rows over 500 partners (200 each, times spread over a year), written once
// at setup.
//
// - BM_ConversationOverRaw: the conversation of one partner through getdbToClient (its 50
//   newest rows, oldest first, into the cache, and a copy handed out) against one prepared
//   SELECT of the same rows bound to the partner, stepped into the same records and copied
//   out the same way. Partners alternate so
//   the store reads every time. "ratio" is the store's time over the bare one (goal at most
//   1.2).
// - BM_AddChatOverRaw: 1,000 lines to the partner at the front of the recent list through
//   addChat (one log insert each, the recent list untouched) against one prepared INSERT
//   bound and stepped 1,000 times, each its own transaction as the store's are.
// - BM_ConversationIndexed: the bare SELECT on the store's file, which the store indexes on
//   ("playername", "time") at login, against the same SELECT on a copy made before the index
//   ("speedup"). Both reads above run on the indexed file.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "porting.h"
#include "social/store/VxChatMgr.h"

namespace {

constexpr int kRows = 100000;
constexpr int kPartners = 500;
constexpr int kPid = 77;
const char* const kTable = "LOG_77";

bool benchPlayer(std::string& name, int32_t& pid)
{
    name = "Steve";
    pid = kPid;
    return true;
}

std::string partner(int i)
{
    return "partner" + std::to_string(i);
}

struct World {
    vxtest::TempDir dir{"chatbench-"};
    std::string file;
    std::string plain;

    World()
    {
        porting::setPaths(dir.path(), dir.path());
        VxChatMgr::setLocalPlayerSource(&benchPlayer);
        VxChatMgr::getInstance()->load();
        file = VxChatMgr::getInstance()->getDatabasePath();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS LOG_77 (playername VARCHAR(64), message VARCHAR(256), isreceive INT, "
                     "time INT)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO LOG_77 VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string name = partner(i % kPartners);
            const std::string text = "a line of chat number " + std::to_string(i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, i % 2);
            sqlite3_bind_int(insert, 4, 1700000000 + i * 300);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // A copy without the store's index, for the index's own figure.
        plain = dir.file("plain.db");
        std::ifstream in(file, std::ios::binary);
        std::ofstream out(plain, std::ios::binary);
        out << in.rdbuf();
        out.close();
        // The login: the store indexes the log; its recent list has the partner the lines go
        // to at its front.
        VxChatMgr::getInstance()->loadLastestChat();
        VxChatMgr::getInstance()->addLatestChat("front", 1, 5);
    }
};

World& world()
{
    static World w;
    return w;
}

double seconds(const std::chrono::steady_clock::time_point& a, const std::chrono::steady_clock::time_point& b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The bare read: the same statement and the same records the store makes.
std::deque<ChatdbStruct> bareConversation(sqlite3_stmt* select, const std::string& name)
{
    std::deque<ChatdbStruct> rows;
    sqlite3_bind_text(select, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(select) == SQLITE_ROW) {
        ChatdbStruct row;
        row.playername = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        row.message = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        row.isreceive = sqlite3_column_int(select, 2) != 0;
        row.time = sqlite3_column_int(select, 3);
        rows.push_front(row);
    }
    sqlite3_reset(select);
    return rows;
}

sqlite3_stmt* prepareSelect(sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT playername, message, isreceive, time FROM LOG_77 WHERE playername = ? ORDER BY time "
                       "DESC LIMIT 50",
                       -1, &select, nullptr);
    return select;
}

void BM_ConversationOverRaw(benchmark::State& state)
{
    World& w = world();
    VxChatMgr& store = *VxChatMgr::getInstance();
    sqlite3* db = nullptr;
    sqlite3_open(w.file.c_str(), &db);
    sqlite3_stmt* select = prepareSelect(db);
    double storeTime = 0, rawTime = 0;
    int i = 0;
    for (auto _ : state) {
        const std::string name = partner(i++ % kPartners);
        auto a = std::chrono::steady_clock::now();
        auto rows = store.getdbToClient(name);
        auto b = std::chrono::steady_clock::now();
        // The store hands out a copy of its cache: so does the bare read.
        const std::deque<ChatdbStruct> cache = bareConversation(select, name);
        std::vector<ChatdbStruct> bare(cache.begin(), cache.end());
        auto c = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(bare);
        if (rows.size() != 50 || bare.size() != 50)
            state.SkipWithError("the two reads differ");
        storeTime += seconds(a, b);
        rawTime += seconds(b, c);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["ratio"] = rawTime > 0 ? storeTime / rawTime : 0;
    state.counters["store_ms"] = storeTime * 1000 / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_ConversationOverRaw)->Unit(benchmark::kMillisecond);

void BM_AddChatOverRaw(benchmark::State& state)
{
    World& w = world();
    VxChatMgr& store = *VxChatMgr::getInstance();
    sqlite3* db = nullptr;
    sqlite3_open(w.file.c_str(), &db);
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO LOG_77 (playername, message, isreceive, time) VALUES (?, ?, ?, ?)", -1, &insert,
                       nullptr);
    double storeTime = 0, rawTime = 0;
    ChatdbStruct row;
    row.playername = "front";
    row.message = "a line to the partner at the front";
    row.time = 1800000000;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i)
            store.addChat(row);
        auto b = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            sqlite3_bind_text(insert, 1, row.playername.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, row.message.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, 0);
            sqlite3_bind_int(insert, 4, row.time);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        auto c = std::chrono::steady_clock::now();
        storeTime += seconds(a, b);
        rawTime += seconds(b, c);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["ratio"] = rawTime > 0 ? storeTime / rawTime : 0;
    state.counters["store_ms"] = storeTime * 1000 / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_AddChatOverRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConversationIndexed(benchmark::State& state)
{
    World& w = world();
    sqlite3* plain = nullptr;
    sqlite3* indexed = nullptr;
    sqlite3_open(w.plain.c_str(), &plain);
    sqlite3_open(w.file.c_str(), &indexed);
    sqlite3_stmt* a = prepareSelect(plain);
    sqlite3_stmt* b = prepareSelect(indexed);
    double plainTime = 0, indexedTime = 0;
    int i = 0;
    for (auto _ : state) {
        const std::string name = partner(i++ % kPartners);
        auto t0 = std::chrono::steady_clock::now();
        auto x = bareConversation(a, name);
        auto t1 = std::chrono::steady_clock::now();
        auto y = bareConversation(b, name);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        plainTime += seconds(t0, t1);
        indexedTime += seconds(t1, t2);
    }
    sqlite3_finalize(a);
    sqlite3_finalize(b);
    sqlite3_close(plain);
    sqlite3_close(indexed);
    state.counters["speedup"] = indexedTime > 0 ? plainTime / indexedTime : 0;
}
BENCHMARK(BM_ConversationIndexed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
