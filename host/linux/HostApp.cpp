/*
 * Runs the game as a desktop program: run() checks the options and the display, readies the
 * folders, log, sound and Java side, makes the view, launches the app and drives the Director
 * frame by frame. The Java side, renderer and input receiver are locals of run() handed out by
 * pointer, so the teardown takes those pointers back before it returns. A join runs alongside the
 * frames: connectServer() starts it, two observers fill a JoinWatch, and watchJoin() looks at the
 * game's state on each pass of the loop.
 */
#include "HostApp.h"

#include "FrameStats.h"
#include "HostBrowser.h"
#include "HostDisplay.h"
#include "HostInput.h"
#include "HostJavaSide.h"
#include "HostLog.h"
#include "HostScript.h"
#include "JoinDiagnosis.h"

#include "app/AppDelegate.h"
#include "app/VxAppGame.h"
#include "app/core/VxNotificationCenter.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

#include "Settings.h"
#include "porting.h"

#include "base/Clock.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "render/IrrlichtRenderer.h"
#include "services/AudioEngine.h"
#include "services/GlThreadQueue.h"
#include "services/UserDefault.h"

#include <irrlicht/irrlicht.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#ifndef VX_DEFAULT_ASSETS
#define VX_DEFAULT_ASSETS "assets"
#endif
#ifndef VX_APP_VERSION
#define VX_APP_VERSION "0.1.0"
#endif

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolders(const std::string& path)
{
    // Makes each parent in turn: "/a/b" gives "/a", then "/a/b"; starting at 1 skips the root
    // slash. mkdir's result is ignored because it also fails on a folder that exists, so the check
    // after the loop decides.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string part = pos == std::string::npos ? path : path.substr(0, pos);
        if (!part.empty())
            mkdir(part.c_str(), 0700);
        if (pos == std::string::npos)
            break;
    }
    return isDirectory(path);
}

std::string withSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

// Why a screenshot could not be written where --screenshot asks; "" when it can.
std::string screenshotProblem(const std::string& file)
{
    const size_t slash = file.rfind('/');
    // "a.png" gives ".", "/a.png" gives "/", and "out/a.png" gives "out".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    if (!isDirectory(folder))
        return "--screenshot " + file + ": there is no folder " + folder;
    if (access(folder.c_str(), W_OK) != 0)
        return "--screenshot " + file + ": the folder " + folder + " is not writable";
    return "";
}

// How long the host's own look at a failed join's server may wait for an answer.
constexpr int kProbeTimeoutMs = 5000;

} // namespace

std::string HostApp::defaultAssets()
{
    return VX_DEFAULT_ASSETS;
}

std::string HostApp::defaultUserDir()
{
    // A variable that is set but empty counts as unset. The last resort carries the user id, so
    // two users do not share one folder.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/voxelheim";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/voxelheim";
    return "/tmp/voxelheim-" + std::to_string(getuid());
}

bool HostApp::watchJoin(const HostOptions& opt, JoinWatch& join)
{
    VxAppGame* game = VxAppGame::s_instance;
    // Both outcomes are final: once playing or failed, later calls only return the result, so each
    // line is said once.
    if (!game || m_playing || join.failed)
        return m_playing;
    const VxWorldClient* world = game->getClient();
    // The state alone is not enough: the first player record must have arrived too.
    if (game->getState() == VxAppGame::STATE_PLAYING && world && world->playerInfoReceived()) {
        m_playing = true;
        const std::string line = "voxelheim: playing on " + opt.joinHost + ":" + std::to_string(opt.joinPort) + " as " +
                                 opt.name + " after " + std::to_string(m_frames) + " frames";
        std::printf("%s\n", line.c_str());
        // Flushed so that a program reading the output through a pipe sees the line while the game
        // still runs.
        std::fflush(stdout);
        HostLog::record(line);
        return true;
    }
    // Back in state 0 after the connect: the connection failed or was refused. Said once,
    // with the reason.
    join.failed = game->getState() == VxAppGame::STATE_IDLE;
    if (join.failed) {
        join.why = joindiagnosis::reason(opt.joinHost, opt.joinPort, join.connected, join.refusal, kProbeTimeoutMs);
        HostLog::say("the join of " + opt.joinHost + ":" + std::to_string(opt.joinPort) + " failed: " + join.why);
    }
    return false;
}

int HostApp::fail(int status, const std::string& line)
{
    HostLog::say(line);
    return status;
}

int HostApp::run(const std::vector<std::string>& args)
{
    HostOptions opt;
    std::string error;
    if (!HostOptions::parse(args, opt, error))
        return fail(2, error + " (see --help)");
    if (opt.help) {
        std::fputs(HostOptions::usage(), stdout);
        return 0;
    }
    if (!opt.screenshot.empty()) {
        const std::string problem = screenshotProblem(opt.screenshot);
        if (!problem.empty())
            return fail(2, problem);
    }
    // Both --headless and --null do without a window, so the display checks below apply to
    // neither.
    const bool window = !opt.headless && !opt.null;
    const char* display = std::getenv("DISPLAY");
    if (window && (!display || !*display))
        return fail(2, "no display (DISPLAY is not set): run with --headless to draw on the software driver, or "
                       "under xvfb-run for OpenGL");
    if (window && !displayOpens())
        return fail(2, std::string("cannot open the display ") + display +
                           ": run with --headless to draw on the software driver, or under xvfb-run for OpenGL");
    const std::string assets = opt.assets.empty() ? defaultAssets() : opt.assets;
    if (!isDirectory(assets))
        return fail(2, "no resource pack at " + assets + " (build it, or name one with --assets DIR)");
    const std::string userDir = opt.userDir.empty() ? defaultUserDir() : opt.userDir;
    if (!makeFolders(userDir))
        return fail(2, "cannot use " + userDir + " as the user folder");
    // Declared before the Java side, the view and the script, so it is destroyed after them.
    HostLog log;
    if (!log.open(withSlash(userDir) + kLogFile))
        HostLog::say("cannot write the log file in " + userDir + "; logging to the terminal only");

    e2d::FileUtils* fu = e2d::FileUtils::getInstance();
    fu->setDefaultResourceRootPath(withSlash(assets));
    fu->setWritablePath(withSlash(userDir));
    e2d::UserDefault::setDirectory(userDir);
    // Sound goes with a window; headless runs (tests, CI, screenshots) open no audio device.
    if (!window) {
        e2d::AudioEngine::setInstance(std::make_unique<e2d::SilentAudioEngine>());
    } else {
        std::unique_ptr<e2d::AudioEngine> audio;
        {
            // The sound system's probing for a device is the log's business, not the terminal's.
            HostLog::Quiet quiet(log);
            audio = e2d::createAudioEngine();
        }
        // The engine's type tells whether a real device was found: the silent one is the fallback.
        if (dynamic_cast<e2d::SilentAudioEngine*>(audio.get()))
            HostLog::say("no sound device: sound is off");
        e2d::AudioEngine::setInstance(std::move(audio));
    }
    HostJavaSide java(VX_APP_VERSION, withSlash(userDir) + "shares/");
    // The instance points at a local of this function, so every return from here on must clear it
    // first.
    JavaSide::setInstance(&java);
    // Addresses the game opens go to the desktop only when a person plays in a window.
    HostBrowser::install(window && opt.script.empty());
    // The frame loop ends on this flag; one left set by an earlier run in the same process would
    // stop it before the first frame.
    porting::setKillFlag(false);

    // The activity's order: the delegate, the GL attributes (controller made and
    // pre-initialised), the GL view, then the launch on the GL thread.
    AppDelegate* app = vxAppInit();
    app->initGLContextAttrs();
    for (const auto& kv : opt.settings)
        g_settings->set(kv.first, kv.second);

    e2d::GLView::Options vo;
    vo.title = "Voxelheim";
    // A window is OpenGL or nothing: drawing headless instead would run unseen for ever.
    vo.driver = opt.null ? e2d::GLView::DriverKind::Null
                         : opt.headless ? e2d::GLView::DriverKind::Burnings : e2d::GLView::DriverKind::OpenGL;
    vo.window = window;
    vo.frameWidth = opt.width;
    vo.frameHeight = opt.height;
    std::unique_ptr<e2d::GLView> view = e2d::GLView::create(vo);
    if (!view) {
        vxAppShutdown();
        JavaSide::setInstance(nullptr);
        e2d::AudioEngine::end();
        if (window)
            return fail(2, std::string("cannot open an OpenGL window on display ") + display +
                               ": run with --headless to draw on the software driver");
        return fail(1, "cannot make a GL view");
    }
    if (opt.headless)
        HostLog::say("drawing headless on Irrlicht's software driver (Burnings), no window; without --headless "
                     "it draws with OpenGL in a window");
    e2d::Director* director = e2d::Director::getInstance();
    view->attachToDirector(director);
    e2d::IrrlichtRenderer renderer(*view);
    director->setRenderer(&renderer);
    director->setClock(std::make_shared<e2d::SteadyClock>());

    HostScript script;
    FrameStats stats;
    {
        std::string why;
        // Both files are opened before the launch, so a bad path ends the run before the game
        // starts up. The statistics are not opened when the script fails to load, and `why` holds
        // the first failure.
        if ((!opt.script.empty() && !script.load(opt.script, why)) ||
            (!opt.frameStats.empty() && !stats.open(opt.frameStats, why))) {
            vxAppShutdown();
            JavaSide::setInstance(nullptr);
            return fail(2, why);
        }
    }
    if (!opt.frameStats.empty())
        script.setFrameStats(&stats);
    app->applicationDidFinishLaunching();
    // Again after the start-up, which writes some settings of its own at every start (the view
    // range among them): what the command line asks for holds.
    for (const auto& kv : opt.settings)
        g_settings->set(kv.first, kv.second);
    // The receiver in place after the launch is handed to HostInput, so it has to be read before
    // the next line replaces it.
    HostInput input(*view, view->getDevice()->getEventReceiver());
    view->getDevice()->setEventReceiver(&input);

    VxAppGame* game = VxAppGame::s_instance;
    JoinWatch join;
    // Without a game object nothing is joined, and join.active stays false, which keeps
    // watchJoin() out of the loop.
    if (!opt.joinHost.empty() && game) {
        // A token on the command line wins over the one stored in the settings.
        std::string token = opt.token;
        if (token.empty() && g_settings->exists("login_token"))
            token = g_settings->get("login_token");
        // What the join's failure can be told from: whether a connection was made, and the
        // message the game showed when the server refused the login.
        addObserver(notes::netConnected, [&join] { join.connected = true; }, &join);
        addObserver(notes::uiShowMessage,
                    [&join](const char* text) {
                        // A message shown before the connection cannot be the server's refusal and
                        // is ignored; of later ones the last is kept.
                        if (join.connected && text)
                            join.refusal = text;
                    },
                    &join);
        game->connectServer(opt.joinHost.c_str(), opt.joinPort, opt.name.c_str(), token.c_str());
        script.setServer(opt.joinHost, opt.joinPort, opt.name, token);
        join.active = true;
    }
    // Only the frames a shot or the screenshot keeps are read back.
    const HostScript::Frames frames{[&] { view->captureNextFrame(); },
                                    [&](e2d::Image& out) { return view->readFramePixels(out); }};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point runStart = Clock::now();
    auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - runStart).count(); };

    m_frames = 0;
    m_playing = false;
    int status = 0;
    // A negative frame count means no limit, while 0 runs no frame at all.
    while (!porting::getKillFlag() && (opt.frames < 0 || m_frames < opt.frames)) {
        if (join.active && watchJoin(opt, join)) {
            if (opt.untilPlaying)
                break;
        }
        if (join.failed && opt.untilPlaying) {
            status = 1; // the reason was said
            break;
        }
        if (!view->pollEvents())
            break; // the window was closed
        // The last frame of --frames is the screenshot's.
        if (!opt.screenshot.empty() && opt.frames >= 0 && m_frames + 1 >= opt.frames)
            view->captureNextFrame();
        const Clock::time_point start = Clock::now();
        // True when a frame was run; only then do the frame count, the script and the statistics
        // move on. Otherwise the loop sleeps below.
        if (director->mainLoop()) {
            ++m_frames;
            HostScript::Status step = HostScript::Status::Running;
            if (!opt.script.empty())
                step = script.step(frames);
            // Taken after the script's step, so the busy time includes that step, and before the
            // tests below, so the frame that ends the script is counted too.
            if (!opt.frameStats.empty())
                stats.frame(seconds(start), seconds(Clock::now()) - seconds(start));
            if (step == HostScript::Status::Done)
                break;
            if (step == HostScript::Status::Failed) {
                status = fail(3, script.error());
                break;
            }
            continue;
        }
        // Sleeps until the next frame is due but at most 50 ms, so the kill flag and the window's
        // events are looked at again soon: 0.2 s becomes 0.05, while 0.01 stays.
        const double wait = director->secondsUntilNextFrame();
        std::this_thread::sleep_for(std::chrono::duration<double>(wait > 0.05 ? 0.05 : wait));
    }
    // The loop looks at the join only at the start of a pass, so one more look catches a world
    // entered during the last frame.
    if (join.active)
        watchJoin(opt, join);
    // Only when nothing else set the status, so a failed join or script is not reported a second
    // time.
    if (opt.untilPlaying && status == 0 && !m_playing)
        status = fail(1, "not playing after " + std::to_string(m_frames) + " frames");
    // finish() stands before the status test so that it is called even after an earlier failure;
    // only its message and status 3 are then dropped.
    if (!opt.script.empty() && !script.finish() && status == 0)
        status = fail(3, script.error());
    if (!opt.frameStats.empty()) {
        // Covers the frames since the last restart(), not always the whole run.
        std::printf("voxelheim: frame stats: %s\n", stats.summaryLine().c_str());
        std::fflush(stdout);
        stats.close();
    }

    if (!opt.screenshot.empty()) {
        // A run that ended other than by --frames: with a window its last frame was not kept,
        // so one more is drawn and kept (a closed window can draw none).
        bool read = view->readFramePixels(m_lastFrame);
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(1);
        // Tries for up to a second, since mainLoop() may not have a frame due yet. The first frame
        // drawn ends the loop, whether or not its pixels could be read.
        while (!read && Clock::now() < giveUp && view->pollEvents()) {
            view->captureNextFrame();
            if (director->mainLoop()) {
                read = view->readFramePixels(m_lastFrame);
                break;
            }
            const double wait = director->secondsUntilNextFrame();
            std::this_thread::sleep_for(std::chrono::duration<double>(wait > 0.05 ? 0.05 : wait));
        }
        // Unlike the checks above, this one replaces an earlier status with 1.
        if (!read || !m_lastFrame.saveToFile(opt.screenshot))
            status = fail(1, "cannot write the screenshot " + opt.screenshot);
    }

    // The observers and the event receiver refer to locals of this function, so they go before the
    // game is shut down. The renderer is unhooked from the director for the same reason, and the
    // GL queue is emptied while the view still exists.
    removeObserver(&join);
    view->getDevice()->setEventReceiver(nullptr);
    vxAppShutdown();
    director->end();
    director->setRenderer(nullptr);
    e2d::GlThreadQueue::instance().clear();
    view.reset();
    e2d::AudioEngine::end();
    JavaSide::setInstance(nullptr);
    return status;
}
