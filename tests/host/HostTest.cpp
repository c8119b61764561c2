// The host program: its options, a headless run in-process (the screenshot equals the frame
// read back), the real binary's exit statuses and error lines, and mouse and keys reaching the
// 2D engine.

#include <unistd.h>
#include "HostApp.h"
#include "HostInput.h"
#include "HostOptions.h"

#include "EngineFixtures.h"
#include "TempDir.h"

#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "platform/FileUtils.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"

#include "app/VxAppGame.h"
#include "app/VxDefaultSettings.h"
#include "Settings.h"
#include "porting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>

using vxtest::fileText;

namespace {

struct BinaryRun {
    int status = -1;
    std::vector<std::string> stderrLines;
    std::string out;
    // The lines of standard output the program itself writes ("voxelheim: ...").
    std::vector<std::string> ownLines;
};

// Runs the real program with `args` (already quoted for the shell) and collects its exit
// status, standard output (whole, and the program's own lines) and standard error. `env` goes
// before the program (env's words).
BinaryRun runBinary(const vxtest::TempDir& dir, const std::string& args, const std::string& env = "") {
    const std::string err = dir.file("stderr.txt"), out = dir.file("stdout.txt");
    const std::string cmd = (env.empty() ? std::string() : "env " + env + " ") + "'" + VOXELHEIM_BINARY + "' " +
                            args + " >'" + out + "' 2>'" + err + "'";
    BinaryRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);)
        r.stderrLines.push_back(line);
    std::ifstream o(out);
    std::stringstream text;
    text << o.rdbuf();
    r.out = text.str();
    std::istringstream own(r.out);
    for (std::string line; std::getline(own, line);)
        if (line.rfind("voxelheim: ", 0) == 0)
            r.ownLines.push_back(line);
    return r;
}

int lineCount(const std::string& path) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.empty() || line[0] == '#' ? 0 : 1;
    return n;
}

} // namespace

TEST(HostOptions, ParseTheProgramsOptionsAndRefuseWhatIsWrong) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(HostOptions::parse({"--headless", "--frames", "30", "--screenshot", "x.png", "--user-dir", "/u",
                                    "--assets", "/a", "--set", "serverlist_url=http://127.0.0.1:1/", "--set", "k="},
                                   o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "x.png");
    EXPECT_EQ(o.userDir, "/u");
    EXPECT_EQ(o.assets, "/a");
    // A relative user folder is taken from the working folder: resources are searched from
    // the asset root, where a relative path would point elsewhere.
    {
        HostOptions rel;
        ASSERT_TRUE(HostOptions::parse({"--user-dir", "play/user"}, rel, error));
        char cwd[4096];
        ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
        EXPECT_EQ(rel.userDir, std::string(cwd) + "/play/user");
    }
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[0].first, "serverlist_url");
    EXPECT_EQ(o.settings[0].second, "http://127.0.0.1:1/");
    EXPECT_EQ(o.settings[1].second, "");

    EXPECT_TRUE(o.joinHost.empty());
    EXPECT_FALSE(o.untilPlaying);
    EXPECT_TRUE(o.frameStats.empty());
    ASSERT_TRUE(HostOptions::parse({"--frame-stats", "frames.txt", "--script", "s.txt"}, o, error));
    EXPECT_EQ(o.frameStats, "frames.txt");

    // The development entry: a server to join, a name, and the exit once playing.
    struct Join {
        std::vector<std::string> args;
        std::string host;
        int port;
        std::string name;
    };
    const Join joins[] = {
        {{"--join", "127.0.0.1:30000", "--name", "bob", "--until-playing"}, "127.0.0.1", 30000, "bob"},
        {{"--join", "localhost:1"}, "localhost", 1, "player"},
        {{"--join", "[::1]:65535"}, "::1", 65535, "player"},
    };
    for (const Join& j : joins) {
        ASSERT_TRUE(HostOptions::parse(j.args, o, error)) << j.args[1] << ": " << error;
        EXPECT_EQ(o.joinHost, j.host);
        EXPECT_EQ(o.joinPort, j.port);
        EXPECT_EQ(o.name, j.name);
    }
    EXPECT_TRUE(o.joinHost == "::1" && !o.untilPlaying);

    ASSERT_TRUE(HostOptions::parse({"--size", "667x375"}, o, error));
    EXPECT_EQ(o.width, 667);
    EXPECT_EQ(o.height, 375);

    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--frames", "3x"},
        {"--screenshot", "x.jpg"}, {"--screenshot", "shots/x"}, {"--screenshot", ".png"},
        {"--size", "100"}, {"--size", "10x10"}, {"--size", "640x480x"}, {"--size", "99999x480"},
        {"--set", "novalue"}, {"--set", "=v"}, {"--screenshot"}, {"--headless", "--null"},
        {"--null", "--screenshot", "x.png"}, {"--assets", ""},
        {"--join"}, {"--join", "127.0.0.1"}, {"--join", ":30000"}, {"--join", "h:0"}, {"--join", "h:65536"},
        {"--join", "h:30000x"}, {"--join", "h:-5"}, {"--until-playing"}, {"--name", "bob"},
        {"--join", "h:1", "--name"}, {"--frame-stats"}, {"--frame-stats", ""},
    };
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(HostOptions::parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(HostApp, HeadlessRunWritesTheFrameReadBackAsA1334x750Png) {
    vxtest::TempDir dir("vxhost-");
    dir.mkdir("pack");
    const std::string shot = dir.file("x.png");
    HostApp host;
    ASSERT_EQ(host.run({"--headless", "--frames", "30", "--screenshot", shot, "--assets", dir.file("pack"),
                        "--user-dir", dir.file("user")}),
              0);
    EXPECT_EQ(host.framesRun(), 30);
    e2d::Image png;
    ASSERT_TRUE(png.initWithImageFile(shot));
    EXPECT_EQ(png.getWidth(), 1334);
    EXPECT_EQ(png.getHeight(), 750);
    ASSERT_EQ(host.lastFrame().getWidth(), 1334);
    EXPECT_TRUE(png.getData() == host.lastFrame().getData());
    // The user folder and its media cache were made under the given path.
    struct stat st;
    EXPECT_EQ(stat(dir.file("user/data/cache/media").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(HostBinary, ExitStatusesAndOneLineErrors) {
    vxtest::TempDir dir("vxhostbin-");
    dir.mkdir("pack");
    const std::string common = " --assets '" + dir.file("pack") + "' --user-dir '" + dir.file("user") + "'";
    struct Case {
        std::string args;
        int status;
        std::string says; // part of the one error line
        std::string env = "";
    };
    const Case cases[] = {
        {"--bogus" + common, 2, "unknown option \"--bogus\""},
        {"--frames ten" + common, 2, "--frames"},
        {"--headless --frames 1 --assets '" + dir.file("none") + "'", 2, "no resource pack"},
        // A screenshot that cannot be written is refused before any frame runs.
        {"--headless --screenshot '" + dir.file("no-such-folder/x.png") + "'" + common, 2, "there is no folder"},
        {"--headless --screenshot '" + dir.file("x.jpeg") + "'" + common, 2, "must end in \".png\""},
        // A run that would open a window without a display says so and ends at once, instead
        // of drawing unseen for ever; so does one on a display that does not open (no X server
        // answers on that number).
        {"--frames 3" + common, 2, "no display (DISPLAY is not set): run with --headless", "-u DISPLAY"},
        {"--frames 3" + common, 2, "no display (DISPLAY is not set): run with --headless", "DISPLAY="},
        {"--frames 3" + common, 2, "cannot open the display :4077: run with --headless", "DISPLAY=:4077"},
    };
    for (const Case& c : cases) {
        const BinaryRun r = runBinary(dir, c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.args;
        ASSERT_EQ(r.stderrLines.size(), 1u) << c.args;
        EXPECT_NE(r.stderrLines[0].find(c.says), std::string::npos) << r.stderrLines[0];
        EXPECT_EQ(r.stderrLines[0].rfind("voxelheim: ", 0), 0u) << r.stderrLines[0];
    }
    const std::string shot = dir.file("bin.png");
    const BinaryRun ok = runBinary(dir, "--headless --frames 30 --screenshot '" + shot + "'" + common);
    EXPECT_EQ(ok.status, 0);
    e2d::Image png;
    ASSERT_TRUE(png.initWithImageFile(shot));
    EXPECT_EQ(png.getWidth(), 1334);
    EXPECT_EQ(png.getHeight(), 750);
    EXPECT_EQ(runBinary(dir, "--null --frames 3" + common).status, 0);
}

// A window without a sound device says once that sound is off; the sound system's own
// complaints while it looks for a device go to the log file, not the terminal.
TEST(HostBinary, AWindowWithoutSoundSaysSoOnce) {
    const std::string unavailable = vxtest::HeadlessFrame::unavailableReason(e2d::GLView::DriverKind::OpenGL);
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    vxtest::TempDir dir("vxhostsound-");
    dir.mkdir("pack");
    const std::string common = " --frames 3 --assets '" + dir.file("pack") + "' --user-dir '" + dir.file("user") + "'";
    const BinaryRun none = runBinary(dir, common, "SDL_AUDIODRIVER=no-such-driver");
    ASSERT_EQ(none.status, 0) << (none.stderrLines.empty() ? "" : none.stderrLines.front());
    EXPECT_EQ(std::count(none.stderrLines.begin(), none.stderrLines.end(), "voxelheim: no sound device: sound is off"), 1);
    const BinaryRun plain = runBinary(dir, common);
    ASSERT_EQ(plain.status, 0) << (plain.stderrLines.empty() ? "" : plain.stderrLines.front());
    for (const std::string& line : plain.stderrLines) {
        EXPECT_EQ(line.rfind("ALSA lib", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("AudioEngine"), std::string::npos) << line;
    }
}

// The whole log goes to a file in the user folder, named on the first line; the terminal keeps
// the engine's errors and actions and the program's own lines, and the platform side's trace
// (the Java calls, the device identity) is in the file only. A headless run says what it draws
// with.
TEST(HostBinary, TheWholeLogGoesToAFileInTheUserFolderNamedOnTheFirstLine) {
    vxtest::TempDir dir("vxhostlog-");
    dir.mkdir("pack");
    const std::string user = dir.file("user");
    const BinaryRun r = runBinary(dir, "--headless --frames 3 --assets '" + dir.file("pack") + "' --user-dir '" + user + "'");
    ASSERT_EQ(r.status, 0);
    ASSERT_GE(r.stderrLines.size(), 2u);
    const std::string logFile = user + "/voxelheim.log";
    EXPECT_EQ(r.stderrLines[0], "voxelheim: log in " + logFile);
    EXPECT_NE(std::find_if(r.stderrLines.begin(), r.stderrLines.end(),
                           [](const std::string& l) {
                               return l.rfind("voxelheim: drawing headless on Irrlicht's software driver (Burnings)", 0) == 0;
                           }),
              r.stderrLines.end());
    const std::string log = fileText(logFile);
    EXPECT_EQ(log.rfind("voxelheim: log in " + logFile + "\n", 0), 0u) << log.substr(0, 200);
    EXPECT_NE(log.find("jni:getAppVersion is ok"), std::string::npos) << "a trace line";
    EXPECT_NE(log.find("INFO[main]: "), std::string::npos) << "the engine's info level";
    for (const std::string& line : r.stderrLines) {
        EXPECT_EQ(line.find("jni:"), std::string::npos) << line;
        EXPECT_EQ(line.find("onInit_md5dev_"), std::string::npos) << line;
        EXPECT_EQ(line.find("getIDFA()_"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("INFO[", 0), std::string::npos) << line;
    }
    // A second run starts the file afresh.
    ASSERT_EQ(runBinary(dir, "--null --frames 1 --assets '" + dir.file("pack") + "' --user-dir '" + user + "'").status, 0);
    const std::string again = fileText(logFile);
    EXPECT_EQ(again.find("drawing headless"), std::string::npos);
    EXPECT_EQ(again.rfind("voxelheim: log in ", 0), 0u);
}

// --help lists every option the parser takes, the settings a player needs and the script's
// commands, on standard output with status 0.
TEST(HostBinary, HelpListsEveryOptionTheSettingsAndTheScriptLanguage) {
    vxtest::TempDir dir("vxhosthelp-");
    const BinaryRun r = runBinary(dir, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.stderrLines.empty());
    for (const char* word :
         {"--headless", "--null", "--size", "--frames", "--screenshot", "--script", "--user-dir", "--assets", "--set",
          "--join", "--name", "--token", "--until-playing", "--help", "software driver", "until the", "voxelheim_url",
          "serverlist_url", "viewing_range_nodes_max", "voxelheim.log", "tap SCREEN WIDGET", "wait-playing", "shot FILE",
          "key NAME down|up"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Each option the parser knows is in the text: an unknown one is refused by name.
    for (const char* option : {"--headless", "--null", "--size", "--frames", "--screenshot", "--script", "--user-dir",
                               "--assets", "--set", "--join", "--name", "--token", "--until-playing", "--help"}) {
        HostOptions o;
        std::string error;
        HostOptions::parse({option}, o, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << option;
    }
}

// What the command line sets holds over what the start-up writes at every start (the view
// range is set to 42 there).
TEST(HostApp, SettingsFromTheCommandLineHoldOverTheStartUp) {
    vxtest::TempDir dir("vxhostset-");
    dir.mkdir("pack");
    HostApp host;
    ASSERT_EQ(host.run({"--null", "--frames", "2", "--assets", dir.file("pack"), "--user-dir", dir.file("user"), "--set",
                        "viewing_range_nodes_max=77"}),
              0);
    EXPECT_EQ(g_settings->get("viewing_range_nodes_max"), "77");
    ASSERT_EQ(host.run({"--null", "--frames", "2", "--assets", dir.file("pack"), "--user-dir", dir.file("user")}), 0);
    EXPECT_EQ(g_settings->get("viewing_range_nodes_max"), "42");
}

TEST(HostInput, MouseBecomesTouchZeroAndKeysReachTheDispatcher) {
    e2d::Director* director = e2d::Director::getInstance();
    director->reset();
    e2d::GLView::Options o;
    o.driver = e2d::GLView::DriverKind::Null;
    o.frameWidth = 667;
    o.frameHeight = 375;
    auto view = e2d::GLView::create(o);
    ASSERT_TRUE(view);
    view->attachToDirector(director);
    auto scene = e2d::Scene::create();
    director->runWithScene(scene);

    std::vector<std::string> got;
    auto touch = e2d::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](e2d::Touch* t, e2d::Event*) {
        got.push_back("began " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    touch->onTouchMoved = [&](e2d::Touch*, e2d::Event*) { got.push_back("moved"); };
    touch->onTouchEnded = [&](e2d::Touch*, e2d::Event*) { got.push_back("ended"); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(touch, -1);
    auto keys = e2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](e2d::KeyCode c, e2d::Event*) { got.push_back("key " + std::to_string(int(c))); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);

    HostInput input(*view, nullptr);
    irr::SEvent e;
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.X = 100; // half-size frame: points are twice the pixels, y up from the bottom
    e.MouseInput.Y = 75;
    e.MouseInput.Event = irr::EMIE_MOUSE_MOVED; // not pressed: nothing
    EXPECT_FALSE(input.OnEvent(e));
    e.MouseInput.Event = irr::EMIE_LMOUSE_PRESSED_DOWN;
    EXPECT_TRUE(input.OnEvent(e));
    e.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
    input.OnEvent(e);
    e.MouseInput.Event = irr::EMIE_LMOUSE_LEFT_UP;
    input.OnEvent(e);
    irr::SEvent k;
    k.EventType = irr::EET_KEY_INPUT_EVENT;
    k.KeyInput.Key = irr::KEY_KEY_W;
    k.KeyInput.Char = L'w';
    k.KeyInput.PressedDown = true;
    k.KeyInput.Shift = k.KeyInput.Control = false;
    input.OnEvent(k);
    EXPECT_EQ(got, (std::vector<std::string>{"began 200,600", "moved", "ended",
                                             "key " + std::to_string(int(e2d::KeyCode::KEY_W))}));
    director->reset();
}

// The desktop's controls reach the game controller as a phone's would: a drag with the left
// button turns the view, W and Space hold forward and jump.
TEST(HostInput, TheMouseLooksAndTheKeysMoveThroughTheGameController) {
    vxtest::TempDir dir("vxhostinput-");
    set_default_settings(g_settings);
    e2d::Director* director = e2d::Director::getInstance();
    director->reset();
    e2d::FileUtils::getInstance()->setWritablePath(dir.path() + "/");
    e2d::UserDefault::destroyInstance();
    e2d::UserDefault::setDirectory(dir.path());
    porting::setPaths(dir.path(), "assets");
    e2d::AudioEngine::setInstance(std::make_unique<e2d::SilentAudioEngine>());
    e2d::GLView::Options o;
    o.driver = e2d::GLView::DriverKind::Null;
    auto view = e2d::GLView::create(o);
    ASSERT_TRUE(view);
    view->attachToDirector(director);
    {
        VxAppGame game;
        ASSERT_TRUE(game.init());
        HostInput input(*view, nullptr);
        irr::SEvent e;
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.X = 600;
        e.MouseInput.Y = 300;
        e.MouseInput.Event = irr::EMIE_LMOUSE_PRESSED_DOWN;
        input.OnEvent(e);
        e.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
        for (int x : {610, 620, 630}) {
            e.MouseInput.X = x;
            input.OnEvent(e);
        }
        e.MouseInput.Event = irr::EMIE_LMOUSE_LEFT_UP;
        input.OnEvent(e);
        // The first move starts the drag, the next two turn the view by 10 points each.
        EXPECT_FLOAT_EQ(-4.0f, game.getRunData()->cam_yaw);
        irr::SEvent k;
        k.EventType = irr::EET_KEY_INPUT_EVENT;
        k.KeyInput.Shift = k.KeyInput.Control = false;
        k.KeyInput.PressedDown = true;
        for (irr::EKEY_CODE key : {irr::KEY_KEY_W, irr::KEY_SPACE}) {
            k.KeyInput.Key = key;
            k.KeyInput.Char = key == irr::KEY_SPACE ? L' ' : L'w';
            input.OnEvent(k);
        }
        EXPECT_TRUE(game.getRunData()->control.up);
        EXPECT_TRUE(game.getRunData()->control.jump);
        k.KeyInput.Key = irr::KEY_KEY_W;
        k.KeyInput.PressedDown = false;
        input.OnEvent(k);
        EXPECT_FALSE(game.getRunData()->control.up);
    }
    view.reset();
    director->reset();
    e2d::AudioEngine::end();
    e2d::UserDefault::destroyInstance();
}

TEST(HostBinary, ScriptShotsAreWrittenOffTheFrameAndTheirFailuresStillEndTheRun) {
    vxtest::TempDir dir("vxhostshot-");
    dir.mkdir("pack");
    const std::string common = " --headless --assets '" + dir.file("pack") + "' --user-dir '" + dir.file("user") + "'";
    // Two shots, the statistics of each stretch and at the end.
    const std::string good = dir.write("good.script", "wait 0.2\nshot " + dir.file("a.png") + "\nframe-stats\n"
                                                      "memory one\nwait 0.2\nshot " + dir.file("b.png") + "\n");
    const BinaryRun ok = runBinary(dir, "--script '" + good + "' --frame-stats '" + dir.file("frames.txt") + "'" + common);
    ASSERT_EQ(ok.status, 0) << (ok.stderrLines.empty() ? "" : ok.stderrLines.back());
    for (const char* name : {"a.png", "b.png"}) {
        e2d::Image png;
        ASSERT_TRUE(png.initWithImageFile(dir.file(name))) << name;
        EXPECT_EQ(png.getWidth(), 1334);
    }
    ASSERT_EQ(ok.ownLines.size(), 3u);
    EXPECT_EQ(ok.ownLines[0].rfind("voxelheim: frame stats: ", 0), 0u) << ok.ownLines[0];
    EXPECT_NE(ok.ownLines[0].find(" over 50 ms, mean busy "), std::string::npos) << ok.ownLines[0];
    EXPECT_EQ(ok.ownLines[1].rfind("voxelheim: memory one: resident ", 0), 0u) << ok.ownLines[1];
    EXPECT_GT(std::atol(ok.ownLines[1].c_str() + std::string("voxelheim: memory one: resident ").size()), 1000);
    EXPECT_EQ(ok.ownLines[2].rfind("voxelheim: frame stats: ", 0), 0u) << ok.ownLines[2];
    EXPECT_GT(lineCount(dir.file("frames.txt")), 4);

    // A shot that cannot be written, the statistics without their file, a rejoin with no
    // server joined: exit 3, one line of the program's naming the script's line.
    struct Case {
        std::string script;
        std::string says;
    };
    const Case cases[] = {
        {"wait 0.1\nshot " + dir.file("none/x.png") + "\nwait 0.3\n",
         "script line 2: cannot write " + dir.file("none/x.png")},
        {"shot " + dir.file("none/y.png") + "\n", "script line 1: cannot write " + dir.file("none/y.png")},
        {"frame-stats\n", "script line 1: frame-stats needs --frame-stats FILE"},
        {"wait 0.1\nrejoin\n", "script line 2: no server was joined to rejoin"},
    };
    for (const Case& c : cases) {
        const BinaryRun r = runBinary(dir, "--script '" + dir.write("bad.script", c.script) + "'" + common);
        EXPECT_EQ(r.status, 3) << c.script;
        std::vector<std::string> own;
        // Past the start-up's lines (where the log goes, which driver draws).
        for (const std::string& line : r.stderrLines)
            if (line.rfind("voxelheim: ", 0) == 0 && line.rfind("voxelheim: log in ", 0) != 0 &&
                line.rfind("voxelheim: drawing headless ", 0) != 0)
                own.push_back(line);
        ASSERT_EQ(own.size(), 1u) << c.script;
        EXPECT_EQ(own[0], "voxelheim: " + c.says);
    }
}

TEST(HostBinary, AWindowsScreenshotIsTheLastFrameHoweverTheRunEnds) {
    const std::string why = vxtest::HeadlessFrame::unavailableReason(e2d::GLView::DriverKind::OpenGL);
    if (!why.empty())
        GTEST_SKIP() << why;
    vxtest::TempDir dir("vxhostwin-");
    dir.mkdir("pack");
    const std::string common = " --assets '" + dir.file("pack") + "' --user-dir '" + dir.file("user") + "'";
    const std::string script = dir.write("end.script", "wait 0.2\n");
    // Ended by --frames (the last frame is kept as it ends) and by the script (one more frame).
    const std::string ends[] = {"--frames 5", "--script '" + script + "'"};
    for (const std::string& end : ends) {
        const std::string shot = dir.file("win.png");
        ::unlink(shot.c_str());
        const BinaryRun r = runBinary(dir, end + " --screenshot '" + shot + "'" + common);
        EXPECT_EQ(r.status, 0) << end;
        e2d::Image png;
        ASSERT_TRUE(png.initWithImageFile(shot)) << end;
        EXPECT_EQ(png.getWidth(), 1334);
        EXPECT_EQ(png.getHeight(), 750);
    }
}
