// The whole login track end to end, as processes: the devserver with its account service,
// server list and media (its texture set and the game's models, as the play script serves
// them), and the program played headless by a script of touches and typing. A new player
// registers, sees the logged-in panel, picks the devserver in the server list, creates a role
// and sees the world drawn around them; a screenshot of each step is kept under
// <build>/test-shots/login-flow/ and checked for what the player should see. A second run logs
// the same account in and enters without creating a role again.

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "EngineFixtures.h"
#include "TempDir.h"

#include "render/Image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using e2d::Color4B;
using e2d::Rect;

std::string shotsDir() {
    const std::string dir = vxtest::buildDir() + "/test-shots";
    ::mkdir(dir.c_str(), 0755);
    ::mkdir((dir + "/login-flow").c_str(), 0755);
    return dir + "/login-flow";
}

// Runs the program headless against the services with a script; its exit status.
int play(const vxtest::TempDir& dir, const std::string& http, const std::string& script, std::string& errors) {
    const std::string scriptFile = dir.write("player.script", script);
    const std::string err = dir.file("client.err");
    const std::string cmd = std::string("'") + VOXELHEIM_BINARY + "' --headless --assets '" + vxtest::packDir() +
                            "' --user-dir '" + dir.file("user") + "' --set voxelheim_url=" + http +
                            " --set serverlist_url=" + http + "serverlist/ --script '" + scriptFile +
                            "' >/dev/null 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int count(const e2d::Image& image, const Rect& box, const std::function<bool(const Color4B&)>& match) {
    return vxtest::countPixels(image, box, match);
}

bool amber(const Color4B& c) { return c.r > 200 && c.g > 140 && c.b < 150; }

// How many horizontally neighbouring pixel pairs of `box` differ by more than 12 over the
// three channels: the grain of a texture, which smooth shading of flat colour lacks.
int texturedPairs(const e2d::Image& image, const Rect& box) {
    int n = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
        for (int x = static_cast<int>(box.getMinX()); x + 1 < static_cast<int>(box.getMaxX()); ++x) {
            const Color4B a = vxtest::pixelFromBottom(image, x, y), b = vxtest::pixelFromBottom(image, x + 1, y);
            n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12;
        }
    return n;
}

// The media the devserver sends, as the play script gathers them: its texture set and the
// game's models, in one folder.
std::string gatherMedia(const vxtest::TempDir& dir) {
    const std::string media = dir.mkdir("media");
    for (const char* from : {VX_DEVMEDIA_DIR, VX_MODELS_DIR})
        for (const auto& entry : std::filesystem::directory_iterator(from))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                std::filesystem::copy_file(entry.path(), media + "/" + entry.path().filename().string());
    return media;
}

} // namespace

TEST(LoginFlow, ANewPlayerRegistersPicksTheServerCreatesARoleAndEntersTheWorld) {
    vxtest::TempDir dir("login-flow-");
    vxtest::ChildProcess server({VX_DEVSERVER_PATH, "--quiet", "--media", gatherMedia(dir), "--http-port", "0",
                                 "--accounts", dir.file("accounts.json")},
                                dir.file("devserver.err"));
    ASSERT_TRUE(server.readLine());
    const std::optional<std::string> http = server.readLine();
    ASSERT_TRUE(http && http->rfind("http://127.0.0.1:", 0) == 0) << (http ? *http : "no second line");
    const std::string shots = shotsDir();

    std::string errors;
    const std::string steps = "wait-shown login\nwait 2.5\nwait-shown system_notice\nshot " + shots +
                              "/01_system_notice.png\ntap system_notice btn_ok\nwait-hidden system_notice\nshot " +
                              shots + "/02_login.png\n"
                              "tap login vx_unlogined\nwait-shown login_register\nwait 0.4\n"
                              "tap login_register btn_tab_register\nwait 0.3\n"
                              "tap login_register reg_username_editbox\ntype tester7\nreturn\nwait 0.2\n"
                              "tap login_register reg_pwd_editbox\ntype secret1\nreturn\nwait 0.2\n"
                              "tap login_register reg_pwd_verify_editbox\ntype secret1\nreturn\nwait 0.2\nshot " +
                              shots + "/03_register.png\n"
                              "tap login_register reg_ok\nwait-hidden login_register\nwait 0.3\nshot " + shots +
                              "/04_logged_in.png\n"
                              "tap login btn_server\nwait-shown server_item\nwait 0.6\nshot " + shots +
                              "/05_server_list.png\ntap server_item btn_item0\nwait-hidden server_item\n"
                              "tap login goto_game\nwait-shown create_role\nwait 1.5\nshot " + shots +
                              "/06_create_role.png\ntap create_role create_role_enter\nwait-playing\nwait-drawn\nshot " +
                              shots + "/07_world.png\n";
    ASSERT_EQ(play(dir, *http, steps, errors), 0) << errors;

    // What the player saw, step by step.
    e2d::Image login, registered, list, role;
    ASSERT_TRUE(login.initWithImageFile(shots + "/02_login.png"));
    ASSERT_TRUE(registered.initWithImageFile(shots + "/04_logged_in.png"));
    ASSERT_TRUE(list.initWithImageFile(shots + "/05_server_list.png"));
    ASSERT_TRUE(role.initWithImageFile(shots + "/06_create_role.png"));
    e2d::Image world;
    ASSERT_TRUE(world.initWithImageFile(shots + "/07_world.png"));
    EXPECT_GT(count(login, Rect(50, 640, 480, 90), amber), 2000) << "the title";
    EXPECT_GT(count(login, Rect(520, 277, 300, 22), amber), 3000) << "the amber login button";
    EXPECT_LT(count(registered, Rect(520, 277, 300, 22), amber), 100) << "the button gave way to the logged-in panel";
    EXPECT_GT(count(registered, Rect(520, 215, 300, 50),
                    [](const Color4B& c) { return c.g > 200 && c.b > 200 && c.r < 90; }), 200)
        << "the enter button's caption";
    EXPECT_GT(count(list, Rect(330, 440, 330, 90), [](const Color4B& c) { return c.b > 60 && c.r < 80; }), 5000)
        << "a server button in the grid";
    // The chosen figure stands in the middle (skin and shirt colours, either template).
    EXPECT_GT(count(role, Rect(560, 150, 220, 420), [](const Color4B& c) { return c.r > 180 && c.g > 130 && c.b > 100 && c.b < 190; }),
              300)
        << "the role figure's face and hands";
    // The world once the blocks around the player are drawn, with the media the devserver sent:
    // grass covers the ground, its texture's grain shows, and no block has the dark red of a
    // block without its texture. Without the media every block is that red, shaded smooth, and
    // each of the three checks fails.
    const Rect whole(0, 0, 1334, 750), lower(0, 0, 1334, 375);
    EXPECT_LT(count(world, whole, [](const Color4B& c) { return c.r > 100 && c.g < 50 && c.b < 40; }), 1000)
        << "blocks without their texture";
    EXPECT_GT(count(world, lower, [](const Color4B& c) { return c.g > 110 && c.g > c.r + 40 && c.g > c.b + 60; }),
              150000)
        << "the grass of the ground";
    EXPECT_GT(texturedPairs(world, lower), 10000) << "the grain of the ground's texture";

    // The account now has its role: logging in again enters the world at once.
    std::ifstream accounts(dir.file("accounts.json"));
    std::stringstream stored;
    stored << accounts.rdbuf();
    EXPECT_NE(stored.str().find("\"role\""), std::string::npos);
    vxtest::TempDir second("login-flow-again-");
    const std::string again = "wait-shown login\nwait 2.5\nwait-shown system_notice\ntap system_notice btn_ok\n"
                              "wait-hidden system_notice\ntap login vx_unlogined\nwait-shown login_register\nwait 0.4\n"
                              "tap login_register login_username_editbox\ntype tester7\nreturn\nwait 0.2\n"
                              "tap login_register login_password_editbox\ntype secret1\nreturn\nwait 0.2\n"
                              "tap login_register login_ok\nwait-hidden login_register\nwait 0.3\n"
                              "tap login goto_game\nwait-playing\n";
    EXPECT_EQ(play(second, *http, again, errors), 0) << errors;
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
}

TEST(LoginFlow, TheDevserverDoesNotStartOverAnAccountsFileItCannotRead) {
    vxtest::TempDir dir("login-flow-");
    const std::string accounts = dir.write("accounts.json", R"({"accounts":[1]})");
    vxtest::ChildProcess server({VX_DEVSERVER_PATH, "--quiet", "--http-port", "0", "--accounts", accounts},
                                dir.file("devserver.err"));
    EXPECT_FALSE(server.readLine()) << "it never listens";
    EXPECT_EQ(server.wait(), 1);
    const std::string errors = dir.read("devserver.err");
    EXPECT_NE(errors.find("accounts.json: not an accounts file"), std::string::npos) << errors;
    EXPECT_EQ(dir.read("accounts.json"), R"({"accounts":[1]})");
}
