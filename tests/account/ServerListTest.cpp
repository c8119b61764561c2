// The server list window and its files: the shipped list at once then the online one (saved as
// one compact line), the saved copy and the shipped list when offline, the language's shipped
// list, no list at all, the grid of entries with their state tags, a pick, the system notice
// once per run, and a fetch that ends after its window was released.

#include "ScreenFixture.h"

#include "account/VxJson.h"
#include "account/VxServerList.h"
#include "account/VxUIServerItem.h"

#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace accounttest;

namespace {

const char* const kOnline =
    R"({"list":[{"id":1,"name":"Alpha","address":"a.example","port":1001,"mylike":1},)"
    R"({"id":2,"name":"Beta","address":"b.example","address2":"b2.example","port":1002,"statstext":"New","statscolor":"ff8000","tagcolor":"00ff00"},)"
    R"("not an entry",)"
    R"({"id":3,"name":"Gamma","address":"c.example","port":1003,"statstext":"","statscolor":"ff0000"},)"
    R"({"id":4,"name":"Delta","address":"d.example","port":1004},)"
    R"({"id":5,"name":"Epsilon","address":"e.example","port":1005}],)"
    R"("news2":{"news_title":"Hello","news_body":"World","news_url":"https://example.org/"}})";

class ServerListWindow : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        recorder.watchBare({"game.ui.loadserver.fail", "game.ui.open_system_notice", "game.loginui.updateserve"});
        addObserver("game.ui.refresh.serverlist",
                    [this](void* list) { refreshed.push_back(*static_cast<std::vector<Json::Value>*>(list)); }, this);
        g_settings->set("serverlist_url", stub.url("/serverlist/?ver=153&p=6172"));
        g_settings->set("serverlist_id", "");
        g_settings->set("webview_sys_notice", "false");
        g_settings->set("local_serverlist_file", "serverlist.json");
        host.setShowStartAni(false);
    }
    void TearDown() override {
        removeObserver(this);
        ScreenFixture::TearDown();
    }
    // Starts the manager (the window is made at start and the login screen asks it to load)
    // and waits for the first load to end.
    void startAndLoad() {
        start();
        ASSERT_TRUE(pump([&] { return !refreshed.empty() || recorder.count("game.ui.loadserver.fail") > 0; }));
    }
    VxUIServerItem* window() { return screen<VxUIServerItem>("server_item"); }
    std::string savedCopy() const {
        std::ifstream in(user.path() + "/data/client/serverlist/serverlist.json");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<std::vector<Json::Value>> refreshed;
};

std::vector<std::string> names(const std::vector<Json::Value>& list) {
    std::vector<std::string> out;
    for (const Json::Value& e : list) out.push_back(ServerList::entryText(e, "name"));
    return out;
}

} // namespace

TEST_F(ServerListWindow, ShowsTheShippedListAtOnceThenTheOnlineListAndSavesIt) {
    stub.holdReplies();
    stub.reply("GET", "/serverlist/", {200, kOnline});
    start();
    ASSERT_TRUE(stub.waitForRequests(1));
    EXPECT_EQ(stub.lastRequest().query, "ver=153&p=6172");
    // While the online list is held back, the grid shows the shipped one.
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window()->getNodeByName("serveritemlist0"), nullptr);
    EXPECT_EQ(window()->getValueString("text_name0"), "Local server");
    EXPECT_TRUE(host.getServerList().empty()) << "the shipped list is not handed on before the fetch ends";
    stub.releaseReplies();
    ASSERT_TRUE(pump([&] { return !refreshed.empty(); }));
    EXPECT_EQ(names(host.getServerList()), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}));
    EXPECT_EQ(names(refreshed.back()), names(host.getServerList()));
    EXPECT_EQ(window()->getValueString("text_name4"), "Epsilon");
    EXPECT_EQ(host.getJsonValueList()["news2"]["news_title"].asString(), "Hello");
    // The saved copy: the document as one compact line and a newline.
    const std::string saved = savedCopy();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(), '\n');
    EXPECT_EQ(saved.find('\n'), saved.size() - 1);
    Json::Value reread;
    ASSERT_TRUE(vxParseJson(saved, reread));
    EXPECT_EQ(reread["list"].size(), 6u);
}

TEST_F(ServerListWindow, OfflineTheSavedCopyThenTheShippedListThenAFailure) {
    // Offline after an earlier successful start: the saved copy.
    stub.reply("GET", "/serverlist/", {200, kOnline});
    startAndLoad();
    mgr()->reset();
    refreshed.clear();
    host.setServerList({});
    g_settings->set("serverlist_url", ClosedPort().url("/serverlist/"));
    startAndLoad();
    ASSERT_FALSE(refreshed.empty());
    EXPECT_EQ(names(refreshed.back()).front(), "Alpha");

    // First start offline (no saved copy): the shipped list, of the language when one is set.
    ::unlink((user.path() + "/data/client/serverlist/serverlist.json").c_str());
    for (const auto& [language, first] : std::vector<std::pair<std::string, std::string>>{{"", "Local server"}, {"zh", "Zh shipped"}}) {
        g_settings->set("game_language", language);
        mgr()->reset();
        host.setServerList({});
        refreshed.clear();
        startAndLoad();
        ASSERT_FALSE(refreshed.empty()) << language;
        EXPECT_EQ(names(refreshed.back()).front(), first);
    }

    // A body that is not JSON counts as no fetch; without any list the login screen is told.
    g_settings->set("game_language", "xx");
    stub.reply("GET", "/serverlist/", {200, "<html>"});
    g_settings->set("serverlist_url", stub.url("/serverlist/"));
    mgr()->reset();
    host.setServerList({});
    refreshed.clear();
    startAndLoad();
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(recorder.count("game.ui.loadserver.fail"), 1);

    // A document without a "list" array is still a result: an empty list.
    stub.reply("GET", "/serverlist/", {200, R"({"news2":{}})"});
    mgr()->reset();
    host.setServerList({});
    recorder.posts.clear();
    startAndLoad();
    ASSERT_FALSE(refreshed.empty());
    EXPECT_TRUE(refreshed.back().empty());
}

TEST_F(ServerListWindow, TheGridFillsTwoColumnsWithStateTagsAndAPickStoresTheServer) {
    stub.reply("GET", "/serverlist/", {200, kOnline});
    startAndLoad();
    mgr()->show("server_item");
    ASSERT_TRUE(pump([&] { return refreshed.size() >= 2; })) << "every show loads again";
    run(0.5f);
    VxUIServerItem* w = window();
    ASSERT_NE(w, nullptr);
    // Five entries: three rows, the sixth cell emptied and hidden.
    auto* grid = dynamic_cast<e2d::ui::ScrollView*>(w->getNodeByName("ScrollView_servelist"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getChildrenCount(), 6u);
    e2d::Node* sixth = grid->getChildren()[5].get();
    EXPECT_FALSE(sixth->isVisible());
    EXPECT_EQ(sixth->getChildrenCount(), 0u);
    // Beta's state tag shows its text in its colour; Gamma has a colour but no text: no tag.
    e2d::Node* beta = w->getNodeByName("serveritemlist1");
    ASSERT_NE(beta, nullptr);
    e2d::Node* betaState = beta->getChildByName("panel_state");
    ASSERT_NE(betaState, nullptr);
    EXPECT_TRUE(betaState->isVisible());
    EXPECT_EQ(w->getValueString("text_tag1"), "New");
    EXPECT_EQ(w->getNodeByName("text_tag1")->getColor(), e2d::Color3B(255, 128, 0));
    EXPECT_EQ(betaState->getChildByName("text_state_img")->getColor(), e2d::Color3B(0, 255, 0));
    EXPECT_FALSE(w->getNodeByName("serveritemlist2")->getChildByName("panel_state")->isVisible());
    shoot("server_list");

    // A pick stores the preferred address, tells the login screen and closes at once.
    ASSERT_TRUE(tapWidget("server_item", "btn_item1"));
    EXPECT_EQ(g_settings->get("address"), "b2.example");
    EXPECT_EQ(g_settings->get("port"), "1002");
    EXPECT_EQ(g_settings->get("serverlist_id"), "2");
    EXPECT_EQ(recorder.count("game.loginui.updateserve"), 1);
    EXPECT_FALSE(w->getUINode()->isVisible());
    EXPECT_EQ(host.count("play:ui_button:once:0.1"), 1);
    // Shown again, the window names the chosen server.
    mgr()->show("server_item");
    ASSERT_TRUE(pump([&] { return refreshed.size() >= 3; }));
    EXPECT_EQ(w->getValueString("text_serve_name"), "Beta");
}

TEST_F(ServerListWindow, TheSystemNoticeOpensOncePerRunAndWaitsForTheStartAnimation) {
    stub.reply("GET", "/serverlist/", {200, kOnline});
    // While the start animation plays, the notice is only marked as due.
    host.setShowStartAni(true);
    startAndLoad();
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 0);
    EXPECT_TRUE(host.getShowSystemNotice());
    // Afterwards, the next completed load opens it, once.
    host.setShowStartAni(false);
    VxUIServerItem::completeFetch(Json::Value());
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 1);
    EXPECT_FALSE(host.getShowSystemNotice());
    VxUIServerItem::completeFetch(Json::Value());
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 1);
    // Never while the game is entered without a touch.
    g_settings->set("webview_sys_notice", "false");
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);
    VxUIServerItem::completeFetch(Json::Value());
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 1);
}

TEST_F(ServerListWindow, AFetchEndingAfterItsWindowWasReleasedReachesTheCurrentWindow) {
    stub.reply("GET", "/serverlist/", {200, kOnline});
    startAndLoad();
    refreshed.clear();
    stub.holdReplies();
    mgr()->show("server_item");
    ASSERT_TRUE(stub.waitForRequests(2));
    // The window goes while its fetch is under way, as when the player leaves a world.
    mgr()->releaseUIInfoByName("server_item");
    mgr()->dropReleased();
    EXPECT_EQ(window(), nullptr);
    stub.releaseReplies();
    ASSERT_TRUE(pump([&] { return !refreshed.empty(); })) << "the list still reaches the login screen";
    EXPECT_EQ(names(host.getServerList()).size(), 5u);

    // A new window gets the grid of a fetch started by the one before it.
    stub.reply("GET", "/serverlist/", {200, R"({"list":[{"id":9,"name":"Late","address":"l","port":9}]})"});
    stub.holdReplies();
    mgr()->show("server_item");
    ASSERT_TRUE(stub.waitForRequests(3));
    mgr()->releaseUIInfoByName("server_item");
    mgr()->dropReleased();
    mgr()->findUIByName("server_item", true);
    refreshed.clear();
    stub.releaseReplies();
    ASSERT_TRUE(pump([&] { return refreshed.size() >= 1 && names(refreshed.back()) == std::vector<std::string>{"Late"}; }));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->getValueString("text_name0"), "Late");
}

TEST(ServerListFiles, EntriesAreReadLooselyAndSavedCopiesReplaceTheOldOne) {
    Json::Value doc;
    ASSERT_TRUE(vxParseJson(R"({"list":[{"id":"7","port":"30000","name":5},{},3,null]})", doc));
    const std::vector<Json::Value> list = ServerList::getServerList(doc);
    ASSERT_EQ(list.size(), 2u) << "only objects count";
    EXPECT_EQ(ServerList::entryInt(list[0], "id"), 7);
    EXPECT_EQ(ServerList::entryInt(list[0], "port"), 30000);
    EXPECT_EQ(ServerList::entryText(list[0], "name"), "5");
    EXPECT_EQ(ServerList::entryInt(list[1], "id"), 0);
    EXPECT_EQ(ServerList::entryAddress(list[1]), "");
    EXPECT_NE(ServerList::findEntryById(list, "7"), nullptr);
    EXPECT_EQ(ServerList::findEntryById(list, "07"), nullptr);
    Json::Value notAList;
    notAList["list"] = "x";
    EXPECT_TRUE(ServerList::getServerList(notAList).empty());

    vxtest::TempDir dir("serverlist-");
    const std::string path = dir.file("copy.json");
    ServerList::saveServerList(doc, path);
    const std::string first = dir.read("copy.json");
    Json::Value small;
    small["list"] = Json::Value(Json::arrayValue);
    ServerList::saveServerList(small, path);
    EXPECT_EQ(dir.read("copy.json"), "{\"list\":[]}\n");
    ServerList::saveServerList(small, dir.file("no/such/folder/copy.json"));
    EXPECT_EQ(dir.read("copy.json"), "{\"list\":[]}\n") << "a copy that cannot be written leaves the old one";
}

TEST(ServerListFiles, ASaveNeverTouchesTheTemporaryOfAnotherSaveUnderWay) {
    vxtest::TempDir dir("serverlist-");
    const std::string path = dir.file("copy.json");
    // What a second fetch of this process is writing beside the copy at the same time.
    const std::string other = "copy.json.tmp" + std::to_string(::getpid());
    dir.write(other, "half of another list");
    Json::Value doc;
    doc["list"] = Json::Value(Json::arrayValue);
    ServerList::saveServerList(doc, path);
    ServerList::saveServerList(doc, path);
    EXPECT_EQ(dir.read("copy.json"), "{\"list\":[]}\n");
    EXPECT_EQ(dir.read(other), "half of another list");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"copy.json", other})) << "no temporary of its own is left";
}
