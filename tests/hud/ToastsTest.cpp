// The toasts: floating texts spaced 0.2 s apart with their position, colour and background
// forms; the item banner's colour and backdrop width; the stacked toasts' burst limit and the
// in-world rule.

#include "HudFixture.h"

#include "hud/VxUIItemdefMessage.h"
#include "hud/VxUIMessage.h"
#include "hud/VxUITextMessage.h"

#include "ui/ImageView.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// Posts message requests to the HUD, advances time with run() and reads the resulting nodes back.
// Floating texts are found by scanning the UI layer, while the banner and the stacked toasts are
// read from their loaded screens. The waits matter: a floating text shows about 0.2 s after its
// post, and a stacked toast behind another needs a move of the stack first.
class Toasts : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
    }
    // The floating-text copies now among the screens, with the label each shows.
    struct Floating {
        e2d::Node* node;
        bool background;
        e2d::ui::Text* label;
    };
    // Keeps the order of the layer's children, so the tests can take back() as the newest copy. A
    // child counts when it holds both message_text_one and message_text_bg.
    std::vector<Floating> floating() const {
        std::vector<Floating> out;
        for (const auto& child : mgr()->getUILayer()->getChildren()) {
            const UINodeInfo* own = mgr()->findLoaded("textmessage");
            // The loaded screen is told apart from its copies by pointer, so that it is not
            // counted as a toast.
            if (own && child.get() == own->pUINode) continue;
            e2d::Node* one = VxUIBase::_getNodeByName("message_text_one", child.get());
            e2d::Node* bg = VxUIBase::_getNodeByName("message_text_bg", child.get());
            if (!one || !bg) continue;
            const bool withBg = bg->isVisible();
            auto* label = dynamic_cast<e2d::ui::Text*>(
                VxUIBase::_getNodeByName(withBg ? "message_text_withbg" : "message_text", child.get()));
            out.push_back({child.get(), withBg, label});
        }
        return out;
    }
};

} // namespace

TEST_F(Toasts, FloatingTextsPostedTogetherAppearAFifthOfASecondApartInOrder) {
    for (const char* text : {"one", "two", "three"}) post("game.ui.message", text);
    EXPECT_TRUE(floating().empty());
    std::vector<std::string> seen;
    std::vector<int> at;
    for (int frame = 1; frame <= 24; ++frame) {
        run(1.f / 30.f);
        auto now = floating();
        // A new copy is noticed by the count of live ones exceeding the texts seen so far. This
        // works while no copy ends within the 24 frames (0.8 s); one leaving early would hide the
        // next arrival.
        if (now.size() > seen.size()) {
            seen.push_back(now.back().label->getString());
            at.push_back(frame);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
    // At 30 frames a second 0.2 s is six frames.
    ASSERT_EQ(at.size(), 3u);
    // The first wait may be a frame off through rounding, but the gaps must be exact: 6, 12, 18
    // passes, and so does 7, 13, 19.
    EXPECT_NEAR(at[0], 6, 1);
    EXPECT_EQ(at[1] - at[0], 6);
    EXPECT_EQ(at[2] - at[1], 6);
    run(3.f);
    EXPECT_TRUE(floating().empty()) << "each copy goes at the end of its animation";
}

TEST_F(Toasts, TheRequestFormsSetPositionColourAndBackground) {
    const e2d::Color4B red(255, 0, 0, 255), yellow(255, 255, 0, 255);
    // Kind 1 is red on a plain text but yellow with "bg", and a request without a kind is yellow.
    // A position without a comma falls back to the centre, yet the kind after it is still read.
    struct Case {
        const char* request;
        float x, y; // 0, 0: the window centre
        bool background;
        e2d::Color4B colour;
    } cases[] = {
        {"Hit^0,0^1", 667, 375, false, red},
        {"Here^100,200", 100, 200, false, yellow},
        {"Banner^100,200^1^bg", 100, 200, true, yellow},
        {"No comma^100^1", 667, 375, false, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        post("game.ui.message", c.request);
        run(0.25f);
        auto now = floating();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].background, c.background);
        EXPECT_FLOAT_EQ(now[0].node->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(now[0].node->getPositionY(), c.y);
        EXPECT_EQ(now[0].label->getTextColor(), c.colour);
        // Lets this copy finish, or the next case would find two.
        run(4.f);
    }
    // Kind 7 keeps the layout's colour; parsing alone for the forms with five tokens.
    EXPECT_EQ(VxUIMessage::parse("x^1,2^7").colour, 7);
    // An unlikely start value, so that any write by colourOf shows.
    e2d::Color4B kept(1, 2, 3, 4);
    EXPECT_FALSE(VxUIMessage::colourOf(7, kept));
    EXPECT_EQ(kept, e2d::Color4B(1, 2, 3, 4));
}

TEST_F(Toasts, TheBackgroundIsTheLabelWidthPlus180) {
    post("game.ui.message", "A rather long line of text^300,300^0^bg");
    run(0.25f);
    auto now = floating();
    ASSERT_EQ(now.size(), 1u);
    e2d::Node* backdrop = VxUIBase::_getNodeByName("image_bg", now[0].node);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->getContentSize().width, now[0].label->getContentSize().width + 180.f);
}

TEST_F(Toasts, TheBannerIsRedForOneElseOrangeAndItsBackdropFollowsTheLabel) {
    post("game.ui.show", "show_hidemsg");
    post("game.ui.itemdefmessage", "Iron sword^1");
    auto* label = dynamic_cast<e2d::ui::Text*>(node("show_hidemsg", "eff_itemname"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Iron sword");
    EXPECT_EQ(label->getTextColor(), e2d::Color4B(255, 0, 0, 255));
    post("game.ui.itemdefmessage", "Iron sword");
    EXPECT_EQ(label->getTextColor(), e2d::Color4B(255, 127, 0, 255));
    EXPECT_TRUE(shown("show_hidemsg"));
    // A label of 500 gets 200 more, but 300 gives 400 and not 500. The rule is therefore not the
    // larger of 400 and width + 200: the margin applies to wide labels alone.
    EXPECT_FLOAT_EQ(VxUIItemdefMessage::backdropWidth(500.f), 700.f);
    EXPECT_FLOAT_EQ(VxUIItemdefMessage::backdropWidth(120.f), 400.f);
    EXPECT_FLOAT_EQ(VxUIItemdefMessage::backdropWidth(300.f), 400.f);
    e2d::Node* backdrop = node("show_hidemsg", "message_image_bg");
    EXPECT_FLOAT_EQ(backdrop->getContentSize().width, VxUIItemdefMessage::backdropWidth(label->getContentSize().width));
}

TEST_F(Toasts, ABurstOfOneTextQueuesThreeWhileTheStackMoves) {
    auto* tips = screen<VxUITextMessage>("text_showtips");
    ASSERT_NE(tips, nullptr);
    for (int i = 0; i < 5; ++i) post("game.ui.textmessage", "Bag full");
    // The first is placed at once; of the four behind it three wait.
    EXPECT_EQ(tips->placed(), 1);
    EXPECT_TRUE(tips->busy());
    // Five posts make one placed, three waiting and one dropped. The limit counts equal texts, so
    // "Another" still gets in as the fourth waiting.
    EXPECT_EQ(tips->queued(), 3u);
    post("game.ui.textmessage", "Another");
    EXPECT_EQ(tips->queued(), 4u);
    // Each stack move places the next; 2.2 s after the last the stack is empty and starts anew.
    run(0.8f * 5 + 0.2f);
    // Four texts wait and a move takes 0.8 s, so 4.2 s covers all four moves with one to spare.
    EXPECT_EQ(tips->queued(), 0u);
    run(3.f);
    EXPECT_EQ(tips->placed(), 0);
    EXPECT_FLOAT_EQ(tips->stackHeight(), 0.f);
    post("game.ui.textmessage", "Fresh");
    e2d::Node* panel = node("text_showtips", "panel_add");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    EXPECT_NE(VxUIBase::_getNodeByName("textmsg0", panel), nullptr) << "the labels count from 0 again";
}

TEST_F(Toasts, ALongTextWrapsAndItsToastGrows) {
    post("game.ui.textmessage", "short");
    post("game.ui.textmessage",
         "A very long toast that cannot fit on one line of the template, so it wraps onto a second line or more");
    // Just over one 0.8 s move, enough for the second toast to be placed beside the first.
    run(0.9f);
    e2d::Node* panel = node("text_showtips", "panel_add");
    ASSERT_EQ(panel->getChildrenCount(), 2u);
    const e2d::Node* first = panel->getChildren()[0].get();
    const e2d::Node* second = panel->getChildren()[1].get();
    EXPECT_GT(second->getContentSize().height, first->getContentSize().height);
    // Stacked 2 apart: the second sits below the first by its own height + 2.
    EXPECT_FLOAT_EQ(first->getPositionY() - second->getPositionY(), second->getContentSize().height + 2.f);
}

TEST_F(Toasts, StackedToastsOutsideAWorldShowAndQueueNothing) {
    // Outside a world the text is dropped, not kept for later, so both counters stay at zero.
    hud.inWorld = false;
    auto* tips = screen<VxUITextMessage>("text_showtips");
    post("game.ui.textmessage", "Too early");
    EXPECT_EQ(tips->placed(), 0);
    EXPECT_EQ(tips->queued(), 0u);
    EXPECT_FALSE(shown("text_showtips"));
}
