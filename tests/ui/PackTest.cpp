// The built resource pack: the pack tool's hashed tree and table (and its refusal of two files
// sharing a base name), every layout in it loading, the notifications its layouts post being
// allowed, every registered screen loading from it with the widgets its code looks up, a
// registration in the game library surviving linking, and a screen drawn with the pack's skin
// checked by pixels.

#include "UIFixture.h"

#include "BuildPaths.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxStringUtil.h"
#include "base/Director.h"
#include "layout/LayoutLoader.h"
#include "ui/VxUIScreenTable.h"
#include "util/sha1.h"
#include "util/hex.h"

#include <cxxabi.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <typeinfo>

using namespace uitest;
using e2d::Color4B;
using e2d::Rect;

namespace {

// A SHA-1 digest has 20 bytes, so the result is 40 hex digits, the length of a stored name and of
// each half of a table record.
std::string sha1Hex(const std::string& bytes) {
    SHA1 sha;
    sha.addBytes(bytes);
    return hex_encode(sha.getDigest());
}

// "<pack path> <stored name>" lines of the built pack's index.
std::vector<std::pair<std::string, std::string>> packIndex() {
    std::vector<std::pair<std::string, std::string>> out;
    // Extraction stops at white space, so neither column may contain a blank. A missing index
    // gives an empty list, which a caller has to check.
    std::ifstream in(vxtest::packDir() + "/pack-index.txt");
    std::string path, stored;
    while (in >> path >> stored) out.emplace_back(path, stored);
    return out;
}

std::string demangled(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must go back through free, which
    // accepts null. If demangling fails, the raw name is returned.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Runs the pack tool; its exit status, and what it wrote on stderr in `errors`.
int runPackTool(const std::string& out, const std::string& manifest, std::string& errors,
                const vxtest::TempDir& dir) {
    const std::string log = dir.file("tool.log");
    // The single quotes let paths contain blanks, but not a quote of their own. Standard error
    // goes to the log and standard output is dropped.
    const std::string command = "'" + vxtest::packTool() + "' '" + out + "' '" + manifest + "' 2>'" + log + "' >/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    errors = text.str();
    // std::system returns a wait status and not the exit code, so it has to be unpacked. -1 stands
    // for a tool that did not exit normally and cannot be confused with a real code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Pack : public UIFixture {
protected:
    // Replaces the file system of the base fixture with one that reads the built pack.
    void SetUp() override {
        UIFixture::SetUp();
        packDir = vxtest::packDir();
        // Stops here with a clear message when there is no pack, before the tests fail one by one
        // on missing files.
        ASSERT_TRUE(std::ifstream(packDir + "/pack-index.txt").good()) << "no pack built in " << packDir;
        auto files = std::make_unique<e2d::FileUtils>();
        files->setDefaultResourceRootPath(packDir);
        // Whatever the game writes goes to a temporary directory, so the built pack stays as it
        // was.
        files->setWritablePath(user.path() + "/");
        // Search order matters: the pack's "data" comes first and the test fixtures after it.
        files->addSearchPath("data");
        files->addSearchPath(vxtest::sourceDir() + "/tests/ui/fixtures");
        e2d::FileUtils::setDelegate(std::move(files));
        // Created once the new delegate is in place, the same order as in the PackTool test.
        VxFileUtils::create(user.path() + "/data");
    }
    std::string packDir;
    vxtest::TempDir user{"pack-user-"};
};

} // namespace

TEST(PackTool, StoresFilesUnderHashedNamesWithTheirTable) {
    vxtest::TempDir dir("packtool-");
    dir.write("src/Logo.PNG", "logo bytes");
    dir.write("src/bag.csb", "{}");
    dir.write("src/same.txt", "{}");
    // Each entry is the path in the pack, a tab and the source file. Comment lines and blank lines
    // are passed over.
    const std::string manifest = dir.write(
        "good.manifest", "# a comment\n\nui/Logo.PNG\t" + dir.file("src/Logo.PNG") + "\nui/bag.csb\t" +
                             dir.file("src/bag.csb") + "\nconf/same.txt\t" + dir.file("src/same.txt") + "\n");
    dir.write("out/data/stale", "left by an earlier run");
    std::string errors;
    ASSERT_EQ(runPackTool(dir.file("out"), manifest, errors, dir), 0) << errors;

    const std::string table = dir.read("out/data/" + std::string(VxFileUtils::kTableFileName));
    // Each source path gets a record, even though two of the three share their bytes and so a
    // stored file.
    ASSERT_EQ(table.size(), 3 * VxFileUtils::kRecordSize);
    std::map<std::string, std::string> records;
    // Records follow each other without separators: 40 characters of key, then 40 of stored name.
    for (size_t i = 0; i < table.size(); i += 80) records[table.substr(i, 40)] = table.substr(i + 40, 40);
    // Keyed by the lower-cased base name; stored by the content's digest.
    ASSERT_EQ(records.count(sha1Hex("logo.png")), 1u);
    // The key comes from the name and the stored name from the content. Changed bytes therefore
    // move the file, while the key that looks it up stays the same.
    EXPECT_EQ(records[sha1Hex("logo.png")], sha1Hex("logo bytes"));
    EXPECT_EQ(dir.read("out/data/" + sha1Hex("logo bytes")), "logo bytes");
    EXPECT_EQ(records[sha1Hex("bag.csb")], records[sha1Hex("same.txt")]) << "equal bytes stored once";
    EXPECT_FALSE(std::ifstream(dir.file("out/data/stale")).good()) << "stale files are removed";

    // The game's lookup finds them by base name, whatever the case.
    auto files = std::make_unique<e2d::FileUtils>();
    files->setDefaultResourceRootPath(dir.file("out"));
    files->setWritablePath(dir.path() + "/");
    files->addSearchPath("data");
    // The previous delegate is kept and put back at the end, or later tests would read from this
    // temporary directory.
    auto saved = e2d::FileUtils::setDelegate(std::move(files));
    VxFileUtils::create(dir.path() + "/user");
    // Only the base name counts: the file is found with its directory, and below without one and
    // in another case.
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile("ui/logo.png"), "logo bytes");
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile("LOGO.png"), "logo bytes");
    e2d::FileUtils::setDelegate(std::move(saved));
}

TEST(PackTool, RefusesTwoFilesSharingALowerCasedBaseName) {
    vxtest::TempDir dir("packtool-");
    dir.write("a/Foo.png", "one");
    dir.write("b/foo.png", "two");
    const std::string manifest = dir.write(
        "clash.manifest", "ui/a/Foo.png\t" + dir.file("a/Foo.png") + "\nui/b/foo.png\t" + dir.file("b/foo.png") + "\n");
    std::string errors;
    // The two names differ in case and directory, but both lower to "foo.png" and would need the
    // same key.
    EXPECT_EQ(runPackTool(dir.file("out"), manifest, errors, dir), 1);
    EXPECT_NE(errors.find("share the base name \"foo.png\""), std::string::npos) << errors;
    // The absent table shows that the clash is found before any output is made.
    EXPECT_FALSE(std::ifstream(dir.file("out/data/" + std::string(VxFileUtils::kTableFileName))).good())
        << "nothing is written";

    dir.write("bad.manifest", "no tab here\n");
    EXPECT_EQ(runPackTool(dir.file("out"), dir.file("bad.manifest"), errors, dir), 1);
    // The message gives the manifest's name and the line at fault, counted from 1.
    EXPECT_NE(errors.find("bad.manifest:1"), std::string::npos) << errors;
    dir.write("missing.manifest", "ui/x.png\t" + dir.file("nowhere.png") + "\n");
    // A source file that does not exist is an error as well, not an entry to leave out.
    EXPECT_EQ(runPackTool(dir.file("out"), dir.file("missing.manifest"), errors, dir), 1);
}

TEST_F(Pack, HoldsTheSkinTheFontsTheTablesAndLayoutsThatAllLoad) {
    const auto index = packIndex();
    ASSERT_FALSE(index.empty());
    std::map<std::string, std::string> byPath(index.begin(), index.end());
    for (const char* needed : {"font/en_mnktzt.ttf", "font/zh_mnktzt.ttf", "conf/strres.csv",
                               "conf/ui_strres.csv", "ui/skin/skin_panel.png", "ui/skin/skin_button.png",
                               "ui/debuginfo.csb"})
        EXPECT_EQ(byPath.count(needed), 1u) << needed;
    int layouts = 0;
    for (const auto& [path, stored] : index) {
        EXPECT_EQ(stored.size(), 40u) << path;
        // The length is tested first, because size() - 4 would wrap around for a shorter path.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".csb") != 0) continue;
        ++layouts;
        // With no slash, rfind gives npos, and npos + 1 is 0, so the whole path is taken.
        const std::string file = path.substr(path.rfind('/') + 1);
        e2d::LayoutLoader loader;
        EXPECT_NE(loader.createNode(file), nullptr) << path << ": " << loader.getLastError();
        // After a failure the timeline is not tried, so one bad layout is reported once.
        if (!loader.getLastError().empty()) continue;
        // A layout without a timeline gives none and no error.
        loader.createTimeline(file);
        EXPECT_EQ(loader.getLastError(), "") << path;
    }
    EXPECT_GE(layouts, 1);
    // rfind with position 0 can only match at the start, so this asks whether the table begins
    // with its header.
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile("strres.csv").rfind("id,value", 0), 0u)
        << "tables are found by base name";
}

TEST_F(Pack, LayoutsPostOnlyAllowedNotifications) {
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const e2d::Node&, const std::string&)> check = [&](const e2d::Node& node,
                                                                           const std::string& where) {
        const std::string& name = node.getName();
        std::vector<std::string> tokens;
        // The separators come back as tokens of their own: "btn_buy#note.buy@12" gives "btn_buy",
        // "#", "note.buy", "@" and "12". The name of a notification is therefore the token after
        // "#".
        splitAllChar(tokens, name, "#!@$~|^*");
        // Writing i + 1 < size() avoids an underflow for an empty list, and skips a "#" at the
        // very end, which posts nothing.
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens[i] == "#") {
                EXPECT_TRUE(VxUIMgr::isWiredNotificationAllowed(tokens[i + 1]))
                    << where << ": " << name << " posts " << tokens[i + 1];
            }
        }
        for (const auto& child : node.getChildren()) check(*child, where);
    };
    for (const auto& [path, stored] : packIndex()) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".csb") != 0) continue;
        e2d::LayoutLoader loader;
        // A layout that does not load is passed over here; the test above reports it.
        if (e2d::NodePtr root = loader.createNode(path.substr(path.rfind('/') + 1))) check(*root, path);
    }
}

TEST_F(Pack, ARegistrationInTheGameLibrarySurvivesLinking) {
    // The program's own registry, filled by the file-static registrations.
    VxUIMgr::ModuleMap fixtureRegistry = mgr()->exchangeModules(std::move(savedModules));
    // A linker may drop an object file of a static library that nothing refers to, and its static
    // registrations with it. Finding this name shows that the registration was kept.
    EXPECT_TRUE(mgr()->hasModule("debuginfo"));
    for (const std::string& name : mgr()->registeredNames())
        EXPECT_NE(findVxUIScreen(name), nullptr) << name << " is not a screen of the game";
    // An exact count, so adding or removing a screen means changing this number too.
    EXPECT_EQ(vxUIScreenTable().size(), 115u);
    // Swaps both registries back, so the fixture finds in savedModules what it had put there.
    savedModules = mgr()->exchangeModules(std::move(fixtureRegistry));
}

TEST_F(Pack, EveryRegisteredScreenLoadsFromThePackWithTheWidgetsItLooksUp) {
    // The program's own screens take the place of the fixture's for this test, and have to be in
    // place before the manager starts.
    VxUIMgr::ModuleMap fixtureRegistry = mgr()->exchangeModules(std::move(savedModules));
    startManager();
    for (const std::string& name : mgr()->registeredNames()) {
        // Adds the screen's name to each failure in this pass of the loop.
        SCOPED_TRACE(name);
        const VxUIScreenEntry* entry = findVxUIScreen(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(mgr()->getUIFilePath(name), "") << "no layout " << name << ".csb in the pack";
        mgr()->show(name);
        const UINodeInfo* loaded = mgr()->findLoaded(name);
        // Both this record and its list are used below without further checks, so the test stops
        // if either is missing.
        ASSERT_NE(loaded, nullptr);
        ASSERT_FALSE(loaded->uiBaseList.empty());
        for (const auto& screen : loaded->uiBaseList) {
            // typeid on a reference to a polymorphic class gives the type of the object itself,
            // which is then compared with the class named in the screen table.
            const VxUIBase& object = *screen;
            EXPECT_EQ(demangled(typeid(object)), entry->className);
            EXPECT_EQ(screen->missedLookups(), std::vector<std::string>{})
                << "the layout lacks widgets its screen looks up";
        }
        // A screen may look widgets up while it runs or closes, and not only on opening. That is
        // why the missed lookups are read again after the hide.
        run(1.f);
        mgr()->hide(name);
        run(1.f);
        for (const auto& screen : loaded->uiBaseList)
            EXPECT_EQ(screen->missedLookups(), std::vector<std::string>{});
    }
    // The loaded screens are dropped while the registry they came from is still in use; only then
    // is it swapped out.
    mgr()->reset();
    savedModules = mgr()->exchangeModules(std::move(fixtureRegistry));
}

namespace {

// The skin sample screen drawn on each driver at the design size (one point per pixel).
class SkinRender : public Pack, public ::testing::WithParamInterface<e2d::GLView::DriverKind> {
protected:
    // Where a driver is unavailable the test is skipped, not failed. A skip in SetUp leaves out
    // the test body, but TearDown still runs.
    void SetUp() override {
        Pack::SetUp();
        const std::string why = vxtest::HeadlessFrame::unavailableReason(GetParam());
        if (!why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(frame.open(GetParam(), 1334, 750, true));
        // From here on the director uses the frame's renderer, which TearDown has to undo.
        director->setRenderer(&frame.renderer());
    }
    void TearDown() override {
        // The fixture's renderer goes back first, so the director no longer refers to the frame's
        // when the frame closes.
        director->setRenderer(&renderer);
        UIFixture::TearDown();
        frame.close();
    }
    // y counts from the bottom, as in the layouts, so layout coordinates can be used directly for
    // pixels.
    Color4B at(int x, int y) const { return vxtest::pixelFromBottom(image, x, y); }
    int count(const Rect& box, const std::function<bool(const Color4B&)>& match) const {
        return vxtest::countPixels(image, box, match);
    }
    vxtest::HeadlessFrame frame;
    vxtest::TempDir out{"skin-"};
    e2d::Image image;
};

// The tolerance leaves room for the drivers' differences in blending and filtering. Callers widen
// it near edges and tighten it where two areas should match.
bool near(const Color4B& got, const Color4B& want, int tol = 24) {
    return static_cast<bool>(vxtest::colourNear(got, want, tol));
}

} // namespace

TEST_P(SkinRender, TheSampleScreenShowsItsSkinTextsAndMarks) {
    probe("skin_sample");
    startManager();
    mgr()->show("skin_sample");
    ASSERT_TRUE(mgr()->isShow("skin_sample"));
    run(0.5f); // the "show" animation (12 frames at 60 a second) has ended
    // In bytes this is about (89, 140, 199), the values that the dimming checks below start from.
    const e2d::Color4F sky(0.35f, 0.55f, 0.78f, 1.f);
    frame.draw(*scene, sky);
    image = frame.saved(out.file("skin_sample.png"));
    ASSERT_EQ(image.getWidth(), 1334);
    ASSERT_EQ(image.getHeight(), 750);

    // The backdrop dims the world around the window (Burnings draws it opaque).
    const Color4B outside = at(60, 60);
    // Only upper limits are given, 60 % of each sky channel, so a translucent backdrop and an
    // opaque one both pass.
    EXPECT_LT(outside.r, 0.6f * 89);
    EXPECT_LT(outside.g, 0.6f * 140);
    EXPECT_LT(outside.b, 0.6f * 199) << "dimmed";
    // The window: 760 x 520 centred, lower left at (287, 115). Its face is night blue.
    EXPECT_TRUE(near(at(1030, 300), Color4B(37, 51, 70, 255)));
    // One pixel inside the window's left side at x = 287. The edge is thin, hence the wide
    // tolerance.
    EXPECT_TRUE(near(at(288, 400), Color4B(91, 127, 166, 255), 40)) << "the steel edge";
    // Five pixels outside, compared with the dimmed world measured above rather than with a fixed
    // colour, because the drivers differ there.
    EXPECT_TRUE(near(at(282, 400), outside, 6)) << "nothing of the window outside it";
    // The close button's red disc, with its white cross at the centre.
    EXPECT_TRUE(near(at(1015 - 14, 603), Color4B(217, 83, 79, 255), 30));
    // The box of 14 x 14 is centred on (1015, 603), the middle of the button. The strokes cover
    // only part of its 196 pixels.
    EXPECT_GT(count(Rect(1008, 596, 14, 14), [](const Color4B& c) { return c.r > 220 && c.g > 220 && c.b > 220; }), 20);
    // The amber "Take all" button and the grey, disabled "Close".
    EXPECT_TRUE(near(at(335, 170), Color4B(240, 180, 86, 255), 30));
    EXPECT_TRUE(near(at(815, 170), Color4B(107, 115, 128, 255)));
    // Dark button titles on both.
    auto darkInk = [](const Color4B& c) { return c.r < 90 && c.g < 70; };
    // Text is checked by a least number of pixels in its colour, not an exact one, since glyph
    // edges may differ between drivers.
    EXPECT_GT(count(Rect(360, 150, 150, 40), darkInk), 150) << "\"Take all\" drawn";
    // The loading bar: cyan over 60 % of its track, the dark track after.
    EXPECT_TRUE(near(at(800, 341), Color4B(60, 150, 200, 255), 40));
    // Together the two samples bracket the end of the bar: filled at x = 800, empty at x = 1000.
    EXPECT_TRUE(near(at(1000, 341), Color4B(16, 24, 32, 255)));
    // The ticked check box.
    auto green = [](const Color4B& c) { return c.g > 170 && c.r < 170 && c.b < 150; };
    EXPECT_GT(count(Rect(777, 387, 40, 40), green), 40);
    // An item slot and the first tab.
    EXPECT_TRUE(near(at(369, 267), Color4B(36, 52, 71, 255)));
    EXPECT_TRUE(near(at(335, 540), Color4B(46, 64, 87, 255)));
    // Legible texts: the amber title, the light labels.
    auto amber = [](const Color4B& c) { return c.r > 200 && c.g > 140 && c.b < 150; };
    EXPECT_GT(count(Rect(540, 575, 260, 45), amber), 400) << "title drawn";
    // Light needs more than 180 in blue and amber less than 150, so one pixel cannot count as
    // both.
    auto light = [](const Color4B& c) { return c.r > 180 && c.g > 180 && c.b > 180; };
    EXPECT_GT(count(Rect(827, 395, 165, 26), light), 250) << "\"Sort by name\" drawn";
    EXPECT_GT(count(Rect(350, 525, 110, 30), light), 120) << "tab title drawn";
}

TEST_P(SkinRender, AScreenshotSpriteShowsTheSceneUpright) {
    probe("skin_sample");
    startManager();
    mgr()->show("skin_sample");
    run(0.5f);
    // The screenshot is taken between beginFrame and endFrame, since it is drawn with the frame's
    // renderer outside the usual draw call.
    frame.renderer().beginFrame();
    e2d::SpritePtr shot = VxUIBase::TakeScreenshot();
    frame.renderer().endFrame();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getContentSize(), e2d::Size(1334, 750));

    // Drawn alone in place of the scene, the screenshot looks like the scene: the amber title
    // at the top, the amber button at the bottom.
    shot->setPosition(667, 375);
    // A fresh root holds nothing but the sprite, placed at the centre of the 1334 x 750 area, so
    // the original screen cannot supply the pixels.
    auto root = e2d::Node::create();
    root->addChild(shot);
    // The magenta background fits none of the colours looked for, so an area the sprite leaves
    // uncovered fails.
    frame.draw(*root, e2d::Color4F(1, 0, 1, 1));
    image = frame.saved(out.file("screenshot.png"));
    auto amber = [](const Color4B& c) { return c.r > 200 && c.g > 140 && c.b < 150; };
    // Upside down, the title would lie between y = 130 and 175 instead of 575 and 620, and this
    // box would miss it.
    EXPECT_GT(count(Rect(540, 575, 260, 45), amber), 400) << "title at the top";
    EXPECT_TRUE(near(at(335, 170), Color4B(240, 180, 86, 255), 30)) << "button at the bottom";
    EXPECT_TRUE(near(at(1030, 300), Color4B(37, 51, 70, 255), 40)) << "the window's face";
}

// The function supplies the ending of each test's name. These must be unique, so a further driver
// needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Drivers, SkinRender,
                         ::testing::Values(e2d::GLView::DriverKind::Burnings, e2d::GLView::DriverKind::OpenGL),
                         [](const ::testing::TestParamInfo<e2d::GLView::DriverKind>& info) {
                             return info.param == e2d::GLView::DriverKind::Burnings ? "Burnings" : "OpenGL";
                         });
