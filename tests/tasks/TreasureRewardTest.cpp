// The treasure reward show: the opening animation holding taps back, one item revealed per
// tap with the count still to come, the card hidden after the last item and the screen closed
// on the next tap, a lost animation end healed by the next tap, the collected cards' places
// in the strip (the first two on the same place, then a step a card, wrapping), and the stars
// fanning out over the upper half.
#include "TreasureFixture.h"

#include "tasks/VxUITreasure_Reword.h"

#include "app/core/VxRandom.h"
#include "layout/ActionTimeline.h"
#include "render/Sprite.h"
#include "ui/ImageView.h"

#include <cmath>

using namespace tasktest;

namespace {

// Drives the reward screen with hand-made messages and a run clock, so each tap can be placed
// before or after the end of an animation.
class TreasureReward : public TreasureFixture {
protected:
    // TREASURE_DATA through the client: it shows the screen, then the message fills it.
    void open(const std::vector<std::pair<std::string, int>>& drops, const std::vector<std::string>& icons = {}) {
        proto::PROTO_TOCLIENT_TREASURE_DATA msg;
        msg.set_name("Oak chest");
        msg.set_icon("ui/tasks/treasure_box_oak.png");
        msg.set_openicon("ui/tasks/treasure_box_open.png");
        for (size_t i = 0; i < drops.size(); ++i) {
            auto* drop = msg.add_list();
            drop->set_name(drops[i].first);
            drop->set_num(drops[i].second);
            // Drops beyond the end of `icons` get the check mark; an entry that is given is sent
            // as it stands.
            drop->set_icon(i < icons.size() ? icons[i] : "ui/skin/skin_check_mark.png");
        }
        deliver(msg);
    }
    VxUITreasure_Reword* show() { return screen<VxUITreasure_Reword>("treasure_getreward"); }
    void tapScreen() { press("treasure_getreward", "nextitem"); }
    // Lets the running animation end.
    void settle() { run(2.f); }
    e2d::Node* strip() { return node("treasure_getreward", "panel_topitem"); }
    std::vector<e2d::NodePtr> cards() {
        // The strip is filtered by the name of the copies, so other children would not be counted.
        // The order is that of the strip's children, with the newest card last.
        std::vector<e2d::NodePtr> out;
        for (const auto& c : strip()->getChildren())
            if (c->getName() == "ItemTemplate_copy") out.push_back(c);
        return out;
    }
};

} // namespace

TEST_F(TreasureReward, ThreeItemsTakeFiveTapsAndTapsDuringAnAnimationDoNothing)
{
    open({{"Apple", 3}, {"Stone", 20}, {"Torch", 1}});
    ASSERT_TRUE(shown("treasure_getreward"));
    ASSERT_TRUE(show()->isPlaying()) << "the box opens first";
    EXPECT_EQ("Oak chest", text("treasure_getreward", "textboxname"));
    tapScreen();
    EXPECT_TRUE(cards().empty()) << "a tap during the opening is ignored";
    EXPECT_EQ(3u, show()->dropsLeft());
    settle();

    // What is still to come after each tap: 3 - 1 = 2, then 1, and an empty text instead of a
    // zero.
    const char* counts[] = {"2", "1", ""};
    const char* names[] = {"Apple", "Stone", "Torch"};
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap + 1);
        tapScreen();
        EXPECT_EQ(counts[tap], text("treasure_getreward", "text_rewardnum"));
        EXPECT_EQ(names[tap], text("treasure_getreward", "text_itemname"));
        EXPECT_EQ(static_cast<size_t>(tap + 1), cards().size());
        // Sent without settle(), so the item's animation is still running and the number of cards
        // must not change.
        tapScreen();
        EXPECT_EQ(static_cast<size_t>(tap + 1), cards().size()) << "ignored while the item shows";
        settle();
    }
    // Each tap copies the card as it stood before the new item was put on it. The copy from tap 1
    // therefore holds no drop, cards()[1] is Apple, cards()[2] is Stone, and Torch is never
    // copied.
    EXPECT_EQ("Apple", textIn(cards()[1].get(), "text_itemnamecopy")) << "the second tap collects item 1";
    EXPECT_NE(nullptr, VxUIBase::_getNodeByName("sprite_iconcopy", cards()[1].get()));
    tapScreen();
    EXPECT_FALSE(node("treasure_getreward", "ItemTemplate")->isVisible()) << "tap 4 hides the card";
    EXPECT_TRUE(shown("treasure_getreward"));
    // Needs no settle() after tap 4, since hiding the card starts no animation that would hold
    // this tap back.
    tapScreen();
    EXPECT_FALSE(shown("treasure_getreward")) << "tap 5 closes";
    EXPECT_TRUE(strip()->getChildren().empty()) << "the collected cards go with the screen";
    int sounds = 0;
    // Adds one for each matching sound. Three in all means one per revealed item, with none for
    // the ignored taps, the hiding tap or the closing one.
    for (const auto& s : hud.sounds) sounds += s.name == "treasure_getreward" && s.volume == 1.f;
    EXPECT_EQ(3, sounds);
}

TEST_F(TreasureReward, ALostAnimationEndDoesNotBlockTheNextTapAndAnEmptyIconKeepsThePicture)
{
    open({{"Apple", 1}, {"Mystery", 2}}, {"ui/skin/skin_check_mark.png", ""});
    // The opening's end is never reported.
    show()->getUIAction()->clearLastFrameCallFunc();
    settle();
    // The opening has run its time but still counts as playing, because the callback that would
    // clear this was removed before settle(). The next tap has to get through all the same.
    ASSERT_TRUE(show()->isPlaying());
    tapScreen();
    EXPECT_EQ("Apple", text("treasure_getreward", "text_itemname"));
    settle();
    auto* icon = dynamic_cast<e2d::ui::ImageView*>(node("treasure_getreward", "sprite_icon"));
    ASSERT_NE(nullptr, icon);
    // Makes sure there is a picture to keep, otherwise the last check would prove nothing about
    // the second item.
    ASSERT_TRUE(icon->hasPicture());
    tapScreen();
    EXPECT_EQ("Mystery", text("treasure_getreward", "text_itemname"));
    EXPECT_TRUE(icon->hasPicture()) << "the earlier picture stays";
}

TEST_F(TreasureReward, CollectedCardsShareTheFirstPlaceThenStepAlongTheStripAndWrap)
{
    open({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}});
    settle();
    // A fixed width makes the wrap predictable: with 200 per card, places start at 10 and 210, and
    // a third at 410 would reach 610, past the 600 available. The height is left as it was.
    strip()->setContentSize(e2d::Size(600, strip()->getContentSize().height));
    e2d::Node* card = node("treasure_getreward", "ItemTemplate");
    // Both texts of the card end at 190, so a card takes 200 of the strip.
    auto alignTexts = [card] {
        for (const char* name : {"Text_itemnum", "text_itemname"}) {
            e2d::Node* label = card->getChildByName(name);
            // The position follows from the label's width, so a text 50 wide is put at 140 and
            // ends at 190 like any other.
            label->setPosition(190.f - label->getContentSize().width, label->getPositionY());
        }
    };
    const float w = card->getContentSize().width;
    const float h = card->getContentSize().height;
    const float top = strip()->getContentSize().height - h;
    // X is the card's middle, hence w / 2 added to the left edge, while y starts at the strip's
    // height less the card's. The second row lies one card height plus 10 lower.
    const e2d::Vec2 expected[] = {{10 + w / 2, top},   {10 + w / 2, top},          {210 + w / 2, top},
                                  {10 + w / 2, top - (h + 10)}, {210 + w / 2, top - (h + 10)}};
    for (int tap = 0; tap < 5; ++tap) {
        // Repeated before each tap because the last reveal wrote new texts, whose widths would
        // move the ends away from 190 and change the step.
        alignTexts();
        tapScreen();
        settle();
        const auto all = cards();
        ASSERT_EQ(static_cast<size_t>(tap + 1), all.size());
        EXPECT_NEAR(expected[tap].x, all.back()->getPositionX(), 0.01f) << "card " << tap + 1;
        EXPECT_NEAR(expected[tap].y, all.back()->getPositionY(), 0.01f) << "card " << tap + 1;
    }
}

TEST_F(TreasureReward, StarsFanOverTheUpperHalfAtWholeDegreesAndFadeAway)
{
    // Seeded before the stars are drawn, so the fan, and with it the check for both sides at the
    // end, comes out the same on each run.
    VxRandom::getInstance().seed(7);
    open({{"Apple", 1}});
    settle();
    tapScreen();
    e2d::Node* holder = node("treasure_getreward", "node_particle");
    ASSERT_NE(nullptr, holder);
    ASSERT_EQ(static_cast<size_t>(VxUITreasure_Reword::kStarCount), holder->getChildrenCount());
    for (int tag = 0; tag < VxUITreasure_Reword::kStarCount; ++tag) {
        auto* star = dynamic_cast<e2d::Sprite*>(holder->getChildByTag(tag));
        ASSERT_NE(nullptr, star) << tag;
        EXPECT_TRUE(star->isVisible());
        EXPECT_NE(nullptr, star->getTexture()) << "a star picture is copied";
    }
    // Long enough for the stars to finish their flight and fade. They stay children of the holder
    // afterwards, which lets the loop read their final places.
    run(2.1f);
    bool left = false, right = false;
    for (const auto& star : holder->getChildren()) {
        const e2d::Vec2 p = star->getPosition();
        const double distance = std::hypot(p.x, p.y);
        EXPECT_GE(p.y, 0.f);
        // Stars end between 286 and 315 from the centre; the half unit on either side allows for
        // rounding.
        EXPECT_GE(distance, 315.0 - 29.0 - 0.5);
        EXPECT_LE(distance, 315.0 + 0.5);
        // atan2 gives radians, turned into degrees here: a star at (0, 300) is at 90. With y not
        // below zero the angles run from 0 to 180.
        const double degrees = std::atan2(p.y, p.x) * 180.0 / M_PI;
        // An angle of 45.5 would be half a degree from its rounded value and fail, while the small
        // error of float positions passes.
        EXPECT_NEAR(std::round(degrees), degrees, 0.05) << "an angle of whole degrees";
        EXPECT_EQ(0, star->getOpacity());
        left = left || p.x < 0;
        right = right || p.x > 0;
    }
    EXPECT_TRUE(left && right) << "the fan spreads to both sides";
}
