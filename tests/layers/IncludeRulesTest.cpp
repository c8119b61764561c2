// The game's folders include one another only along the arrows of docs/architecture.md: the
// tree keeps them, and a planted wrong include is named with its file and line.
#include "IncludeRules.h"

#include "BuildPaths.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string architecture()
{
    std::ifstream in(vxtest::sourceDir() + "/docs/architecture.md");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

vxtest::IncludeRules documentedRules()
{
    std::vector<std::string> errors;
    vxtest::IncludeRules rules = vxtest::IncludeRules::parse(architecture(), errors);
    for (const std::string& e : errors)
        ADD_FAILURE() << "docs/architecture.md: " << e;
    return rules;
}

std::string listed(const std::vector<vxtest::IncludeViolation>& violations)
{
    std::string out;
    for (const auto& v : violations)
        out += v.file + ":" + std::to_string(v.line) + ": " + v.text + "\n";
    return out;
}

} // namespace

TEST(IncludeRules, TheDiagramNamesTheFloorsAndTheOneUpwardCall)
{
    const vxtest::IncludeRules rules = documentedRules();
    EXPECT_EQ(rules.folders.count("core"), 1u);
    EXPECT_EQ(rules.folders.at("core"), "app/core");
    // Every folder reaches the floor, and the floor reaches nothing.
    for (const auto& [id, folder] : rules.folders) {
        EXPECT_TRUE(rules.reaches(id, "core")) << folder;
        if (id != "core") {
            EXPECT_FALSE(rules.reaches("core", id)) << folder;
        }
    }
    EXPECT_TRUE(rules.reaches("app", "net"));
    EXPECT_TRUE(rules.reaches("hud", "world"));
    EXPECT_FALSE(rules.reaches("world", "app"));
    EXPECT_FALSE(rules.reaches("ui", "world"));
    EXPECT_FALSE(rules.reaches("account", "social")) << "screens meet through notifications only";
    ASSERT_EQ(rules.upwardCalls.size(), 1u);
    EXPECT_EQ(rules.upwardCalls[0].header, "app/VxAppGame.h");
    EXPECT_EQ(rules.upwardCalls[0].symbol, "VxAppGame::s_instance");
}

TEST(IncludeRules, TheTreeKeepsTheDocumentedArrows)
{
    const vxtest::IncludeRules rules = documentedRules();
    ASSERT_FALSE(rules.folders.empty());
    const auto violations = vxtest::checkIncludes(vxtest::sourceDir(), rules);
    EXPECT_TRUE(violations.empty()) << listed(violations);
    const auto missing = vxtest::missingFolders(vxtest::sourceDir(), rules);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(IncludeRules, PlantedWrongArrowsAreNamedWithFileAndLine)
{
    const vxtest::IncludeRules rules = documentedRules();
    vxtest::TempDir tree("vx-layers-");
    tree.write("game/app/core/VxNotificationCenter.h", "#pragma once\n");
    tree.write("game/app/VxAppGame.h", "#pragma once\n");
    tree.write("game/app/VxGameAccountHost.h", "#pragma once\n");
    tree.write("game/net/ClientNet.h", "#pragma once\n#include \"app/core/VxNotificationCenter.h\"\n");
    tree.write("game/world/Client.h", "#pragma once\n#include \"net/ClientNet.h\"\n");
    tree.write("game/ui/VxUIBase.h", "#pragma once\n");
    tree.write("game/hud/VxUIMain.h", "#pragma once\n#include \"ui/VxUIBase.h\"\n");
    // The floor looking up at the network layer.
    tree.write("game/app/core/VxRandom.cpp", "#include \"VxNotificationCenter.h\"\n#include \"net/ClientNet.h\"\n");
    // The 2D engine's "base/" and "ui/" files are no game folder's, though "ui/" is also one.
    tree.write("game/ui/VxUIMgr.cpp",
               "#include \"VxUIBase.h\"\n#include \"base/Geometry.h\"\n#include \"ui/Widget.h\"\n"
               "#include \"world/Client.h\"\n");
    // The one upward call: the controller's header, from a screen that calls it.
    tree.write("game/hud/VxUIMain.cpp",
               "#include \"VxUIMain.h\"\n#include \"app/VxAppGame.h\"\n#include \"world/Client.h\"\n"
               "void f() { if (VxAppGame::s_instance) VxAppGame::s_instance->closeBlueprintPreview(); }\n");
    // The controller's header where nothing calls it, another controller file, a sideways
    // arrow between screens, and the world looking up at a screen.
    tree.write("game/items/VxUIShop.cpp", "#include \"app/VxAppGame.h\"\n");
    tree.write("game/items/VxUIBag.cpp",
               "\n#include \"app/VxGameAccountHost.h\"\nauto* g = VxAppGame::s_instance;\n#include \"hud/VxUIMain.h\"\n");
    tree.write("game/world/ClientStep.cpp", "#include \"Client.h\"\n#include \"hud/VxUIMain.h\"\n");
    // A file in a folder the diagram does not name.
    tree.write("game/shop/VxUIShop.cpp", "\n");

    const auto violations = vxtest::checkIncludes(tree.path(), rules);
    EXPECT_EQ(listed(violations),
              "game/app/core/VxRandom.cpp:2: app/core -> net (net/ClientNet.h)\n"
              "game/items/VxUIBag.cpp:2: items -> app (app/VxGameAccountHost.h)\n"
              "game/items/VxUIBag.cpp:4: items -> hud (hud/VxUIMain.h)\n"
              "game/items/VxUIShop.cpp:1: items -> app (app/VxAppGame.h)\n"
              "game/shop/VxUIShop.cpp:0: in a folder the diagram does not name\n"
              "game/ui/VxUIMgr.cpp:4: ui -> world (world/Client.h)\n"
              "game/world/ClientStep.cpp:2: world -> hud (hud/VxUIMain.h)\n");

    // The diagram's folders that the planted tree lacks are named too.
    const auto missing = vxtest::missingFolders(tree.path(), rules);
    EXPECT_NE(std::find(missing.begin(), missing.end(), "game/family"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "game/net/README.md"), missing.end());
}

TEST(IncludeRules, AnUnreadableDiagramIsReported)
{
    std::vector<std::string> errors;
    vxtest::IncludeRules::parse("```mermaid\nflowchart TD\n    a[\"a\"]\n    a --> b\n    a => c\n```\n", errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "unreadable diagram line: a => c");
    EXPECT_EQ(errors[1], "arrow between unknown ids: a --> b");
    errors.clear();
    vxtest::IncludeRules::parse("no diagram here\n", errors);
    EXPECT_EQ(errors, std::vector<std::string>{"no closed mermaid block"});
}
