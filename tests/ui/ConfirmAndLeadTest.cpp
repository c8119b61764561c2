// Confirmations through the shared message box, and the newbie-guide anchors a screen reports.

#include "UIFixture.h"

#include "base/Director.h"

using namespace uitest;
using e2d::Node;

namespace {

// The two buttons differ on purpose: btn_buy is anchored at its corner, btn_big at its centre with
// an uneven scale, so a mix-up of anchor, centre or scale shows in the numbers.
const std::string kMarked = R"(
    {"kind": "Panel", "name": "Panel_1", "size": [400, 300], "anchor": [0, 0], "position": [100, 50],
     "children": [
       {"kind": "Button", "name": "btn_buy", "size": [100, 40], "anchor": [0, 0], "position": [20, 30]},
       {"kind": "Button", "name": "btn_big", "size": [100, 40], "anchor": [0.5, 0.5],
        "position": [200, 200], "scale": [2, 0.5]}
     ]}
)";

LeadStruct row(const std::string& screen, const std::string& widget) {
    LeadStruct r;
    r.uiName = screen;
    r.conName = widget;
    return r;
}

class ConfirmAndLead : public UIFixture {
protected:
    // The layout and the probe are registered before the manager starts. No show is requested
    // here, so a test that needs the show animation asks for it itself. The returned pointer does
    // not own the screen.
    ProbeScreen* shop(bool withShow) {
        layout("shop", layoutJson(kMarked, withShow ? showHideTimeline() : ""));
        probe("shop");
        startManager();
        mgr()->findUIByName("shop", true);
        return probeOf("shop");
    }
    // Copy of the last message-box request, so it can be compared after the notification has
    // returned.
    std::vector<std::string> request;
};

} // namespace

TEST_F(ConfirmAndLead, ConfirmRequestsComeShortOrLong) {
    ProbeScreen* screen = shop(false);
    addObserver("game.ui.showmessage.process",
                [this](void* p) { request = *static_cast<std::vector<std::string>*>(p); }, this);

    // The request carries the text and the name of the notification that brings the answer, built
    // around the screen's name: "BASE::" + "shop" + "CALLBACK". With both labels given it grows to
    // eight entries, the last four being single spaces.
    screen->showMessageProcess("Sell [ff0000]this#?", nullptr, "Yes", "");
    EXPECT_EQ(request, (std::vector<std::string>{"Sell [ff0000]this#?", "BASE::shopCALLBACK"}))
        << "one empty label: the short form";
    screen->showMessageProcess("Sell?", nullptr, "Yes", "No");
    EXPECT_EQ(request, (std::vector<std::string>{"Sell?", "BASE::shopCALLBACK", "Yes", "No", " ", " ",
                                                 " ", " "}));
}

TEST_F(ConfirmAndLead, OneObserverPerScreenWithTheLatestCallbackUntilDetached) {
    ProbeScreen* screen = shop(false);
    std::vector<std::string> answers;
    screen->showMessageProcess("first?", [&](void*) { answers.push_back("first"); });
    // The second request reuses the same notification name, so it has to replace the first
    // callback; otherwise one answer would run both.
    screen->showMessageProcess("second?", [&](void* p) {
        answers.push_back(*static_cast<bool*>(p) ? "second yes" : "second no");
    }, "Yes", "No");
    VxNotificationCenter* centre = VxNotificationCenter::getInstance();
    EXPECT_EQ(centre->observerCount("BASE::shopCALLBACK"), 1u);

    // The answer travels as a pointer to bool, which is what the callback above casts it to.
    bool yes = true, no = false;
    postNotification("BASE::shopCALLBACK", &yes);
    postNotification("BASE::shopCALLBACK", &no);
    EXPECT_EQ(answers, (std::vector<std::string>{"second yes", "second no"})) << "it stays after an answer";

    mgr()->releaseAllUI();
    EXPECT_EQ(centre->observerCount("BASE::shopCALLBACK"), 0u) << "detaching removes it";
}

TEST_F(ConfirmAndLead, AnchorsAreSavedForTheScreensRowsOnly) {
    ProbeScreen* screen = shop(false);
    services.guideRunning = true;
    // Of these six rows four give a point: the "bag" row belongs to another screen, and BTN_1 has
    // no widget. NO_1 and STORY_2_x have none either, but are accepted as markers. Points are
    // keyed by screen name followed by widget name.
    services.rows = {row("shop", "btn_buy"), row("bag", "btn_buy"), row("shop", "NO_1"),
                     row("shop", "STORY_2_x"), row("shop", "BTN_1"), row("shop", "btn_big")};
    screen->saveLeadUIPos(false);
    ASSERT_EQ(services.points.size(), 4u);
    // btn_buy: lower left (20, 30) in Panel_1 at (100, 50): centre (170, 100).
    const auto& buy = services.points.at("shopbtn_buy");
    EXPECT_EQ(buy.position, v2f(170, 100)) << "a 750-high window: plain layout coordinates";
    EXPECT_EQ(buy.size, v2f(100, 40));
    const auto& big = services.points.at("shopbtn_big");
    // Its anchor is its centre, so the position needs no size added: (100, 50) + (200, 200) =
    // (300, 250). The size is 100 * 2 by 40 * 0.5.
    EXPECT_EQ(big.position, v2f(300, 250));
    EXPECT_EQ(big.size, v2f(200, 20)) << "content size times the scale";
    EXPECT_EQ(services.points.at("shopNO_1").size, v2f(0, 0));
    EXPECT_EQ(services.points.at("shopNO_1").position, v2f(0, 0)) << "fitted: no offset";
    EXPECT_EQ(services.points.count("shopSTORY_2_x"), 1u);
    EXPECT_EQ(services.points.count("shopBTN_1"), 0u) << "a missing widget that is no marker";
    // One refresh for the whole save, not one for each point.
    EXPECT_EQ(services.refreshes, 1);

    // Only once with `once`; nothing at all without the guide.
    services.points.clear();
    // The earlier save with false has not used up the single run: the first of these two calls
    // raises the count to 2, and the second leaves it there.
    screen->saveLeadUIPos(true);
    screen->saveLeadUIPos(true);
    EXPECT_EQ(services.refreshes, 2);
    services.guideRunning = false;
    screen->saveLeadUIPos(false);
    EXPECT_EQ(services.refreshes, 2);
}

TEST_F(ConfirmAndLead, AnchorsAreShiftedByTheRootAgainstTheCentredFrame) {
    // Set before the screen is created, so the screen is laid out in the taller window. The width
    // stays 1334, which is why only y shifts below.
    director->setWinSize(e2d::Size(1334, 900));
    ProbeScreen* screen = shop(false);
    services.guideRunning = true;
    services.rows = {row("shop", "btn_buy")};
    // A 750-high root centred in a 900-high window: the frame and the root coincide.
    screen->saveLeadUIPos(false);
    EXPECT_EQ(services.points.at("shopbtn_buy").position, v2f(170, 100));
    // A root of 900 in the same window sits 75 below the frame.
    screen->getUINode()->setContentSize(e2d::Size(1334, 900));
    screen->saveLeadUIPos(false);
    // The offset is half the difference in height, (900 - 750) / 2 = 75, so y goes from 100 to 25.
    EXPECT_EQ(services.points.at("shopbtn_buy").position, v2f(170, 100 - 75));
}

TEST_F(ConfirmAndLead, AnchorsWaitForTheShowAnimationThenFollowIt) {
    ProbeScreen* screen = shop(true);
    services.guideRunning = true;
    services.rows = {row("shop", "btn_buy")};
    mgr()->show("shop");
    // A single frame leaves the show animation still running, and a save in that state must store
    // nothing.
    frames(1);
    screen->saveLeadUIPos(false);
    EXPECT_TRUE(services.points.empty()) << "in the middle of show";
    run(0.2f);  // show ends; the refresh it starts runs 0.2 s later
    EXPECT_TRUE(services.points.empty());
    // Together with the time already run this passes the 0.2 s delay. The test does not call
    // saveLeadUIPos again, so the point comes from the refresh the screen started itself.
    run(0.25f);
    EXPECT_EQ(services.points.count("shopbtn_buy"), 1u);

    // Every "game.ui.lead.base.refresh" starts the same 0.2 s refresh.
    services.points.clear();
    postNotification("game.ui.lead.base.refresh");
    // The pending refresh is a timer on the screen's root node under this key, so it can be
    // checked both while it waits and after it has fired.
    EXPECT_TRUE(screen->getUINode()->isScheduled("Lead_Time"));
    run(0.25f);
    EXPECT_EQ(services.points.count("shopbtn_buy"), 1u);
    EXPECT_FALSE(screen->getUINode()->isScheduled("Lead_Time")) << "it fires once";
}
