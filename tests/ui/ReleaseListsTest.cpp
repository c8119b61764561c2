// The preload, never-release and auto-release lists, and releasing every screen but the four
// kept ones when a world is left: hooks, new screen objects, the texture cache, the preload.

#include "UIFixture.h"

#include "render/Texture.h"

using namespace uitest;
using e2d::Node;

namespace {

// Layouts and probes for these screens are in place before a test calls startManager(), because
// starting the manager already loads the preload list. SetUp leaves the manager unstarted, so a
// test can still add layouts or factories of its own first.
class ReleaseLists : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // Every preloaded screen, the kept ones and a few others have layouts and factories.
        std::vector<std::string> names = preload();
        // None of these six is in preload(), so they stay unloaded until a test shows them.
        for (const char* n : {"main", "connect_fail_notice", "connect_fail_continue", "bag", "friends",
                              "shop"})
            names.push_back(n);
        for (const auto& n : names) {
            // Only "bag" gets a timeline, which lets a test release it in the middle of its hide
            // animation. The others show and hide at once.
            layout(n, layoutJson("", n == "bag" ? showHideTimeline() : ""));
            probe(n);
        }
    }
    // The 19 names stand in the order the manager must report them, since the test compares whole
    // vectors. A change to the manager's preload list has to be made here at the same place.
    static std::vector<std::string> preload() {
        return {"system_notice", "show_message", "textmessage", "show_effects", "show_hidemsg",
                "effect_press", "network_block", "server_item", "message", "message_2",
                "lead_tipbox", "barrage", "messageboard", "messageboard_other", "login",
                "visit_loading", "text_showtips", "blueprint_view", "tips"};
    }
};

} // namespace

TEST_F(ReleaseLists, InitFillsTheThreeListsAndPreloadsHidden) {
    startManager();
    EXPECT_EQ(mgr()->getLoadUIVec(), preload());
    EXPECT_EQ(mgr()->getNotReleaseUIList(),
              (std::vector<std::string>{"show_message", "textmessage", "show_hidemsg", "effect_press",
                                        "text_showtips", "tips", "visit_loading", "lead_tipbox",
                                        "network_block", "friends", "main"}));
    // The lists overlap: "login", "system_notice" and "server_item" are preloaded and also
    // released automatically. The comparison covers order as well as content.
    const std::vector<std::string> autoRelease{
        "shop", "synthesis", "achievement", "bag", "banjia", "blueprint", "box", "create_role",
        "email", "game_map", "game_set", "gamelistrank", "loading_bar_scene", "login",
        "login_register", "login_reward", "role", "system_notice", "task", "userprotocol",
        "qh_share", "family", "familybag", "familylist", "familylist_info", "activities",
        "system_wiki", "system_help", "server_item", "qrcord_share", "common_ui",
        "family_getmoney", "item_strengthen", "game_feedback", "game_accusation", "player_action",
        "psw_modify", "account_binding"};
    EXPECT_EQ(mgr()->getAutoReleaseUIList(), autoRelease);
    EXPECT_EQ(autoRelease.size(), 38u);
    for (const auto& n : preload()) {
        // Passing false only looks the screen up. Passing true would load it and hide a failed
        // preload.
        ASSERT_NE(mgr()->findUIByName(n, false), nullptr) << n;
        EXPECT_FALSE(mgr()->isShow(n)) << n;
        EXPECT_EQ(probeOf(n)->inits, 1) << n;
        EXPECT_EQ(probeOf(n)->shows, 0) << n;
    }
    EXPECT_EQ(mgr()->findUIByName("bag", false), nullptr) << "not preloaded";

    // "bag" is already in the auto-release list and "main" is in the never-release list, so both
    // calls leave the size at 38. "chat" is in neither and is appended, which makes 39.
    mgr()->addReleaseUIlist("bag");
    mgr()->addReleaseUIlist("main");
    EXPECT_EQ(mgr()->getAutoReleaseUIList().size(), 38u) << "already listed, or never released";
    mgr()->addReleaseUIlist("chat");
    EXPECT_EQ(mgr()->getAutoReleaseUIList().back(), "chat");

    // A second init that filled the lists again would add to the 39 entries or lose "chat".
    mgr()->init(scene.get());
    EXPECT_EQ(mgr()->getAutoReleaseUIList().size(), 39u) << "init runs once";
}

TEST_F(ReleaseLists, ReleaseKeepsFourScreensAndPreloadsTheRestAgain) {
    startManager();
    for (const char* n : {"main", "connect_fail_notice", "connect_fail_continue", "login", "bag",
                          "friends", "shop"})
        mgr()->show(n);
    // Half a second outlasts the 10-frame show animation of "bag", so the release below meets a
    // screen that is fully shown.
    run(0.5f);
    // These pointers are used after the release. The fixture's probes keep the old objects, which
    // is why their counters can still be read and why a new object cannot reuse an old address.
    ProbeScreen* main = probeOf("main");
    ProbeScreen* login = probeOf("login");
    ProbeScreen* oldBag = probeOf("bag");
    ProbeScreen* oldFriends = probeOf("friends");
    ProbeScreen* oldTips = probeOf("tips");

    mgr()->releaseAllUI();
    EXPECT_FALSE(mgr()->isShow("bag")) << "released although it was open";
    EXPECT_EQ(mgr()->findUIByName("bag", false), nullptr);
    EXPECT_EQ(oldBag->hides, 1) << "a visible screen hears onHide before it goes";
    EXPECT_EQ(oldBag->clears, 1);
    EXPECT_EQ(oldBag->getUINode(), nullptr);
    EXPECT_EQ(mgr()->findUIByName("friends", false), nullptr) << "the never-release list is not consulted";
    EXPECT_EQ(oldFriends->getUINode(), nullptr);

    for (const char* n : {"main", "connect_fail_notice", "connect_fail_continue", "login"}) {
        EXPECT_TRUE(mgr()->isShow(n)) << n << " kept, visible as it was";
        // One object means the factory was not called again. For "login" this also shows that the
        // second preload leaves a screen alone that is still loaded.
        EXPECT_EQ(probes[n].size(), 1u) << n;
        EXPECT_EQ(probeOf(n)->hides, 0) << n;
    }
    EXPECT_EQ(probeOf("main"), main);
    EXPECT_EQ(probeOf("login"), login) << "in the auto-release list, kept all the same";

    for (const auto& n : preload()) {
        ASSERT_NE(mgr()->findUIByName(n, false), nullptr) << n;
        // "login" is preloaded and kept, so it is still visible with its first object, and the two
        // checks below do not apply to it.
        if (n == "login") continue;
        EXPECT_FALSE(mgr()->isShow(n)) << n;
        EXPECT_EQ(probes[n].size(), 2u) << n << ": a new screen object";
    }
    EXPECT_NE(probeOf("tips"), oldTips);
    EXPECT_EQ(probeOf("tips")->inits, 1);

    mgr()->show("bag");
    ASSERT_NE(probeOf("bag"), oldBag);
    EXPECT_EQ(probeOf("bag")->inits, 1) << "shown again: a new layout and object";
    EXPECT_TRUE(mgr()->isShow("bag"));
}

TEST_F(ReleaseLists, AScreenInItsHideAnimationGoesWithoutASecondOnHide) {
    startManager();
    mgr()->show("bag");
    run(0.5f);
    mgr()->hide("bag");
    // Two timeline frames take the hide past its first frame, where the manager does not yet count
    // it as in progress.
    frames(2, 1.f / 60.f);
    ASSERT_TRUE(mgr()->isPolling(*mgr()->findLoaded("bag")));
    ProbeScreen* bag = probeOf("bag");
    mgr()->releaseAllUI();
    // The one call came from hide() above. By now the screen no longer counts as visible, so the
    // release skips the hook.
    EXPECT_EQ(bag->hides, 1);
    EXPECT_EQ(mgr()->findUIByName("bag", false), nullptr);
    frames(20); // the dropped animation never calls back into the released screen
}

TEST_F(ReleaseLists, AScreenThatReleasesItselfOnHideStillLosesItsEntry) {
    // A screen that gives up its layout as soon as it is hidden.
    struct SelfReleasing : ProbeScreen {
        void onHide() override {
            ProbeScreen::onHide();
            // Runs inside releaseAllUI(), which calls onHide on visible screens, so the manager is
            // entered again for the very entry it is releasing. The entry must still be removed
            // afterwards.
            VxUIMgr::getInstance()->releaseUIInfoByName("chest");
        }
    };
    std::vector<std::shared_ptr<SelfReleasing>> made;
    layout("chest", layoutJson(""));
    mgr()->registerModule("chest", [&made] {
        made.push_back(std::make_shared<SelfReleasing>());
        return made.back();
    });
    startManager();
    mgr()->show("chest");
    ASSERT_EQ(made.size(), 1u);
    // The weak pointer watches the object's life without prolonging it, so it can tell whether the
    // manager still holds a reference.
    std::weak_ptr<SelfReleasing> old = made.front();
    mgr()->releaseAllUI();
    EXPECT_EQ(made.front()->hides, 1);
    EXPECT_EQ(made.front()->getUINode(), nullptr);
    EXPECT_EQ(mgr()->findLoaded("chest"), nullptr);
    // Drops the test's own reference. The frame after it gives the manager the chance to let go of
    // its released objects.
    made.clear();
    frames(1);
    EXPECT_TRUE(old.expired()) << "the manager holds the released screen object no longer";

    mgr()->show("chest");
    ASSERT_EQ(made.size(), 1u) << "shown again: a new screen object, not the released one";
    EXPECT_EQ(made.front()->inits, 1);
    EXPECT_TRUE(mgr()->isShow("chest"));
}

using ReleaseCache = UIFixture;

TEST_F(ReleaseCache, TheTextureCacheIsEmptiedOnlyWhenSomethingIsReleased) {
    e2d::Image image;
    ASSERT_TRUE(image.initWithColor(2, 2, e2d::Color4B(1, 2, 3, 255)));
    auto texture = e2d::Texture::create();
    ASSERT_TRUE(texture->initWithImage(image));
    e2d::TextureCache::getInstance()->addTexture(texture, "unused.png");
    // Leaves the cache as the holder of the texture, so it counts as unused when the cache is
    // emptied.
    texture.reset();
    // Only these three have layouts here. The other preload names find no file and stay unloaded,
    // so before "bag" is shown nothing but kept screens exists.
    for (const char* n : {"main", "login", "bag"}) {
        layout(n, layoutJson(""));
        probe(n);
    }
    startManager();
    mgr()->show("main");
    // Only kept screens are loaded ("login" by the preload): nothing to release, cache untouched.
    mgr()->releaseAllUI();
    EXPECT_NE(e2d::TextureCache::getInstance()->getTextureForKey("unused.png"), nullptr);

    // "bag" is the first loaded screen outside the four kept ones, and releasing it is what
    // empties the cache.
    mgr()->show("bag");
    mgr()->releaseAllUI();
    EXPECT_EQ(e2d::TextureCache::getInstance()->getTextureForKey("unused.png"), nullptr);
}

TEST_F(ReleaseLists, ReleasingByNameForgetsTheLayoutButKeepsTheEntry) {
    startManager();
    mgr()->show("bag");
    ProbeScreen* bag = probeOf("bag");
    Node* oldRoot = bag->getUINode();
    mgr()->releaseUIInfoByName("bag");
    EXPECT_EQ(bag->getUINode(), nullptr);
    EXPECT_EQ(oldRoot->getParent(), nullptr) << "the layout leaves the UI layer with its callbacks";
    EXPECT_EQ(bag->clears, 1);
    EXPECT_EQ(mgr()->findLoaded("bag"), nullptr);
    mgr()->releaseUIInfoByName("nothing"); // nothing happens
    mgr()->show("bag");
    // Unlike releaseAllUI(), which leads to a second object, this path keeps the entry and does
    // not call the factory again. The same object is attached twice, so onInit has run twice and
    // must bear repeating.
    EXPECT_EQ(probes["bag"].size(), 1u) << "the entry's objects are attached to the new layout";
    EXPECT_EQ(bag->inits, 2);
    EXPECT_NE(bag->getUINode(), nullptr);
}
