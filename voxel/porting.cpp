/*
 * Keeps the voxel engine's process-wide platform state in file-local variables behind free
 * functions. The two folder strings are copied in and out under one mutex, while the device
 * pointer, time getter and kill flag have no lock. SIGINT and SIGTERM only raise a flag, which
 * callers poll through getKillFlag.
 */
#include "porting.h"

#include "log.h"

#include "base/Director.h"
#include "platform/FileUtils.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <mutex>

namespace porting {

namespace {

std::mutex g_pathMutex;
std::string g_pathUser = "..";
std::string g_pathShare = "..";
irr::IrrlichtDevice* g_device = nullptr;
// A signal handler may portably write little more than this type; volatile makes each poll read it
// afresh.
volatile std::sig_atomic_t g_killed = 0;
u32 (*g_timeGetter)(void*) = nullptr;
void* g_timeGetterData = nullptr;

extern "C" void onKillSignal(int)
{
    g_killed = 1;
}

} // namespace

void initializePaths()
{
    infostream << "Using system-wide paths (NOT RUN_IN_PLACE)" << std::endl;
    setPaths(e2d::FileUtils::getInstance()->getWritablePath() + "data", "assets");
}

void setPaths(const std::string& user, const std::string& share)
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_pathUser = user;
    g_pathShare = share;
}

std::string get_path_user()
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_pathUser;
}

std::string get_path_share()
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_pathShare;
}

v2u32 getWindowSize()
{
    const e2d::Size size = e2d::Director::getInstance()->getWinSize();
    // Negative and NaN sizes fail the comparison and give 0, because converting -5.0 to u32 is
    // undefined; 750.9 gives 750.
    auto whole = [](float v) { return v > 0.f ? static_cast<u32>(v) : 0u; };
    return v2u32(whole(size.width), whole(size.height));
}

v2u32 getDisplaySize()
{
    return getWindowSize();
}

void initIrrlicht(irr::IrrlichtDevice* device)
{
    g_device = device;
}

irr::IrrlichtDevice* getDevice()
{
    return g_device;
}

void signal_handler_init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa = {};
        sa.sa_handler = onKillSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
    });
}

bool getKillFlag()
{
    return g_killed != 0;
}

void setKillFlag(bool killed)
{
    g_killed = killed ? 1 : 0;
}

u32 getTimeMs()
{
    if (g_timeGetter)
        return g_timeGetter(g_timeGetterData);
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0 about every 49.7 days; differences
    // taken in u32 stay right across one wrap.
    return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setTimeGetter(u32 (*getter)(void* data), void* data)
{
    g_timeGetter = getter;
    g_timeGetterData = data;
}

} // namespace porting
