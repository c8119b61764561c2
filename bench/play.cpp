// Playing as a player does: the real program (`voxelheim`) joins the devserver (both as
// processes, on loopback) and plays a script, and the frame statistics it reports
// (--frame-stats) are the counters.
//
// - BM_PlayWalk: Mesa's OpenGL in a window of a virtual X server (the one of DISPLAY, else an
//   Xvfb started here), view range 42, a walk of VX_PLAY_SECONDS (60) seconds along a route
//   that keeps off the trees: out and back along straight rays from the spawn, each checked
//   against the devserver's world before the run (clear of trunks, no step over one node).
//   Counters: frames, fps, p50, p95, p99, longest (ms) and over_50ms of the frame periods,
//   busy (the mean of the frames' own work, ms), cpu (the program's processor time per frame,
//   every thread, ms: steadier than busy on a loaded machine). VX_PLAY_SHOTS=<folder> keeps the view at the
//   end of each leg there.
// - BM_Stand/0: the software driver headless at 1334 x 750, standing at the spawn for 20 s;
//   the same counters (a frame is drawn in time while busy stays under 33 ms). BM_Stand/1:
//   the same on Mesa's OpenGL in a window.
// - BM_Soak: in one process, leaving the world and joining it again VX_SOAK_REJOINS (100)
//   times (the script's rejoin, then the world played again for a second); the resident
//   memory after 1, 10, 50 and 100 rejoins (kB) and "growth", after the last over after 10.
// VX_PLAY_PROGRAM=<path> plays another build of the program (to compare two builds).
// Run them on a quiet machine: `build/dev/bench/bench_play`, one at a time with
// --benchmark_filter. They take minutes and never run in CI.
#include "ChildProcess.h"
#include "TempDir.h"
#include "WorldGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr uint64_t kSeed = 1;
constexpr double kPi = 3.14159265358979323846;
// Degrees of view turn per point of drag (the game's touch look rate).
constexpr double kLookRate = 0.2;
// The length a ray must be clear for: a leg's walk at a good margin over the walking speed.
constexpr double kLegSeconds = 10.0;
constexpr double kRayLength = kLegSeconds * 6.0;

double envNumber(const char* name, double fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

// ---- The route -------------------------------------------------------------------------

// Whether a straight walk from the spawn at yaw `yaw` (degrees; 0 walks toward +Z, 90 toward
// -X) stays clear for `length` nodes: no tree trunk within 3 nodes of the line, and no step
// of more than one node between the columns it crosses.
bool rayClear(const devserver::WorldGenerator& world, double yaw, double length)
{
    const double dx = -std::sin(yaw * kPi / 180.0), dz = std::cos(yaw * kPi / 180.0);
    int lastX = 8, lastZ = 8;
    int lastGround = world.groundHeight(8, 8);
    for (double t = 0; t <= length; t += 0.25) {
        const double x = 8 + dx * t, z = 8 + dz * t;
        const int cx = static_cast<int>(std::lround(x)), cz = static_cast<int>(std::lround(z));
        if (cx != lastX || cz != lastZ) {
            const int ground = world.groundHeight(cx, cz);
            if (std::abs(ground - lastGround) > 1)
                return false;
            lastX = cx;
            lastZ = cz;
            lastGround = ground;
        }
        for (int ox = -3; ox <= 3; ++ox)
            for (int oz = -3; oz <= 3; ++oz) {
                const int tx = cx + ox, tz = cz + oz;
                if ((tx - x) * (tx - x) + (tz - z) * (tz - z) > 9.0)
                    continue;
                const int g = world.groundHeight(tx, tz);
                if (world.node(tx, g + 1, tz).getContent() == devserver::WorldGenerator::TREE)
                    return false;
            }
    }
    return true;
}

// Clear rays from the spawn, at least 50 degrees apart, best spread first.
std::vector<double> clearRays(const devserver::WorldGenerator& world)
{
    std::vector<double> clear;
    for (double yaw = -180; yaw < 180; yaw += 1.0)
        if (rayClear(world, yaw, kRayLength))
            clear.push_back(yaw);
    std::vector<double> rays;
    for (double yaw : clear) {
        bool apart = true;
        for (double r : rays) {
            double d = std::fabs(yaw - r);
            d = std::min(d, 360 - d);
            apart = apart && d >= 50;
        }
        // The middle of a run of clear directions keeps farthest from the trees.
        if (apart) {
            double end = yaw;
            while (std::find(clear.begin(), clear.end(), end + 1) != clear.end())
                end += 1;
            rays.push_back(std::floor((yaw + end) / 2));
        }
    }
    return rays;
}

// A turn of the view by `degrees` (positive turns left) as one finger's drag: the first move
// only starts the turn, the second turns.
std::string turn(double degrees)
{
    while (degrees > 180)
        degrees -= 360;
    while (degrees < -180)
        degrees += 360;
    const double dx = -degrees / kLookRate;
    const double start = 667 - dx / 2 - (dx < 0 ? -3 : 3);
    const double first = start + (dx < 0 ? -3 : 3);
    std::ostringstream s;
    s << "down " << start << " 375\nmove " << first << " 375\nmove " << first + dx << " 375\nup " << first + dx
      << " 375\n";
    return s.str();
}

// The walk: out along each ray and back to the spawn, round the rays until `seconds` are up,
// jumping all the way (the ground rises a node now and then). With a folder for `shots`, the
// view at the end of each leg is kept there (to see that the walker got where it was sent).
std::string walkScript(const std::vector<double>& rays, double seconds, const std::string& shots)
{
    std::ostringstream s;
    s << "key space down\n";
    double yaw = 0, walked = 0;
    for (size_t i = 0; walked < seconds; ++i) {
        const double ray = rays[i % rays.size()];
        for (int leg = 0; leg < 2 && walked < seconds; ++leg) {
            const double target = leg == 0 ? ray : ray + 180;
            s << turn(target - yaw);
            yaw = target;
            const double t = std::min(kLegSeconds, seconds - walked);
            s << "key w down\nwait " << t << "\nkey w up\n";
            walked += t;
            if (!shots.empty())
                s << "shot " << shots << "/walk_" << i << "_" << leg << ".png\n";
        }
    }
    s << "key space up\n";
    return s.str();
}

// ---- Running the program -----------------------------------------------------------------

struct Stats {
    double frames = 0, fps = 0, p50 = 0, p95 = 0, p99 = 0, longest = 0, over50 = 0, busy = 0;
    // The program's processor time (every thread) over the stretch, per frame, in ms: steadier
    // than wall time on a busy machine.
    double cpu = 0;
};

// The processor time of a process so far (user and system, every thread), in seconds.
double processCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i)
        fields >> skip;
    double utime = 0, stime = 0;
    fields >> utime >> stime;
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// "N frames, F fps, p50 A ms, p95 B ms, p99 C ms, longest D ms, K over 50 ms, mean busy E ms"
Stats parseStats(const std::string& line)
{
    Stats s;
    std::string text = line.substr(line.find(": frame stats: ") + 15);
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream in(text);
    std::string a, b, c;
    in >> s.frames >> a >> s.fps >> a >> a >> s.p50 >> a >> a >> s.p95 >> a >> a >> s.p99 >> a >> a >> s.longest >>
        a >> s.over50 >> a >> b >> c >> a >> a >> s.busy;
    return s;
}

// A virtual X server for the window, unless a display is there already.
struct Display {
    std::unique_ptr<vxtest::ChildProcess> xvfb;
    Display()
    {
        if (const char* d = std::getenv("DISPLAY"); d && *d)
            return;
        xvfb = std::make_unique<vxtest::ChildProcess>(std::vector<std::string>{
            "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1334x750x24", "-nolisten", "tcp"});
        const std::optional<std::string> number = xvfb->readLine(10s);
        if (!number)
            throw std::runtime_error("Xvfb did not start");
        ::setenv("DISPLAY", (":" + *number).c_str(), 1);
    }
    ~Display()
    {
        if (xvfb)
            ::unsetenv("DISPLAY");
    }
};

struct Session {
    vxtest::TempDir dir{"vxplay-"};
    std::unique_ptr<vxtest::ChildProcess> server;
    std::string address;

    Session()
    {
        const std::string media = dir.mkdir("media");
        const std::string copy = "cp '" VX_DEVMEDIA_DIR "'/* '" VX_MODELS_DIR "'/* '" + media + "'";
        if (std::system(copy.c_str()) != 0)
            throw std::runtime_error("cannot gather the media");
        server = std::make_unique<vxtest::ChildProcess>(
            std::vector<std::string>{VX_DEVSERVER_PATH, "--port", "0", "--quiet", "--seed", std::to_string(kSeed),
                                     "--media", media},
            dir.file("devserver.log"));
        const std::optional<std::string> first = server->readLine(10s);
        if (!first)
            throw std::runtime_error("the devserver did not start");
        address = *first;
    }

    // Runs the program with the script; every line it printed starting "voxelheim: ". The
    // program's processor time when each frame statistics line came is appended to it as
    // " cpu SECONDS".
    std::vector<std::string> play(const std::string& script, bool headless)
    {
        const char* program = std::getenv("VX_PLAY_PROGRAM");
        std::vector<std::string> argv{program && *program ? program : VOXELHEIM_BINARY,
                                      "--assets",
                                      VX_PACK_DIR,
                                      "--user-dir",
                                      dir.file("user"),
                                      "--join",
                                      address,
                                      "--name",
                                      "bench",
                                      "--set",
                                      "viewing_range_nodes_max=42",
                                      "--script",
                                      dir.write("play.script", script),
                                      "--frame-stats",
                                      dir.file("frames.txt")};
        if (headless)
            argv.push_back("--headless");
        vxtest::ChildProcess client(argv, dir.file("client.log"));
        std::vector<std::string> lines;
        for (;;) {
            std::optional<std::string> line = client.readLine(1s);
            if (line) {
                if (line->find(": frame stats: ") != std::string::npos)
                    *line += " cpu " + std::to_string(processCpuSeconds(client.pid()));
                if (line->rfind("voxelheim: ", 0) == 0)
                    lines.push_back(*line);
                continue;
            }
            if (!client.running())
                break;
        }
        while (std::optional<std::string> line = client.readLine(100ms))
            if (line->rfind("voxelheim: ", 0) == 0)
                lines.push_back(*line);
        const int status = client.wait(30s);
        if (status != 0)
            throw std::runtime_error("voxelheim exited " + std::to_string(status) + " (see " + dir.file("client.log") +
                                     ")");
        return lines;
    }
};

std::vector<Stats> statsOf(const std::vector<std::string>& lines)
{
    std::vector<Stats> out;
    double lastCpu = 0;
    for (const std::string& line : lines) {
        if (line.find(": frame stats: ") == std::string::npos)
            continue;
        out.push_back(parseStats(line));
        const size_t at = line.rfind(" cpu ");
        const double cpu = at == std::string::npos ? lastCpu : std::atof(line.c_str() + at + 5);
        if (out.back().frames > 0)
            out.back().cpu = (cpu - lastCpu) * 1000.0 / out.back().frames;
        lastCpu = cpu;
    }
    return out;
}

void report(benchmark::State& state, const Stats& s)
{
    state.counters["frames"] = s.frames;
    state.counters["fps"] = s.fps;
    state.counters["p50"] = s.p50;
    state.counters["p95"] = s.p95;
    state.counters["p99"] = s.p99;
    state.counters["longest"] = s.longest;
    state.counters["over_50ms"] = s.over50;
    state.counters["busy"] = s.busy;
    state.counters["cpu"] = s.cpu;
}

// The joined world settles (its blocks meshed) before the statistics start anew.
const char* kJoined = "wait-playing\nwait 4\nframe-stats\n";

void BM_PlayWalk(benchmark::State& state)
{
    const double seconds = envNumber("VX_PLAY_SECONDS", 60);
    const char* shotsEnv = std::getenv("VX_PLAY_SHOTS");
    const std::string shots = shotsEnv ? shotsEnv : "";
    const std::vector<double> rays = clearRays(devserver::WorldGenerator(kSeed));
    if (rays.empty()) {
        state.SkipWithError("no clear ray from the spawn in this world");
        return;
    }
    for (auto _ : state) {
        try {
            Display display;
            Session session;
            const std::vector<Stats> laps =
                statsOf(session.play(std::string(kJoined) + walkScript(rays, seconds, shots) + "frame-stats\n", false));
            if (laps.size() < 2)
                throw std::runtime_error("the walk reported no statistics");
            report(state, laps[1]);
            state.SetIterationTime(seconds);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    state.counters["rays"] = static_cast<double>(rays.size());
}
BENCHMARK(BM_PlayWalk)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Standing at the spawn for 20 s: /0 the software driver headless, /1 Mesa's OpenGL in a window.
void BM_Stand(benchmark::State& state)
{
    const bool software = state.range(0) == 0;
    for (auto _ : state) {
        try {
            std::unique_ptr<Display> display = software ? nullptr : std::make_unique<Display>();
            Session session;
            const std::vector<Stats> laps =
                statsOf(session.play(std::string(kJoined) + "wait 20\nframe-stats\n", software));
            if (laps.size() < 2)
                throw std::runtime_error("the run reported no statistics");
            report(state, laps[1]);
            state.SetIterationTime(20);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}
BENCHMARK(BM_Stand)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Soak(benchmark::State& state)
{
    const int rejoins = static_cast<int>(envNumber("VX_SOAK_REJOINS", 100));
    std::ostringstream script;
    script << "wait-playing\nwait 1\nmemory 0\n";
    for (int i = 1; i <= rejoins; ++i)
        script << "rejoin\nwait-playing\nwait 1\nmemory " << i << "\n";
    for (auto _ : state) {
        try {
            Display display;
            Session session;
            std::map<int, double> resident;
            for (const std::string& line : session.play(script.str(), false)) {
                int n = 0;
                long kb = 0;
                if (std::sscanf(line.c_str(), "voxelheim: memory %d: resident %ld kB", &n, &kb) == 2)
                    resident[n] = static_cast<double>(kb);
            }
            if (static_cast<int>(resident.size()) != rejoins + 1)
                throw std::runtime_error("the soak did not report every rejoin");
            for (int n : {0, 1, 10, 50, 100})
                if (resident.count(n))
                    state.counters["rss_" + std::to_string(n)] = resident[n];
            if (resident.count(10) && resident[10] > 0)
                state.counters["growth"] = resident.rbegin()->second / resident[10];
            state.SetIterationTime(1);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}
BENCHMARK(BM_Soak)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
