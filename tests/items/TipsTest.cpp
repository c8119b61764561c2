// The tooltip on its layout from the pack, over a world client without a connection: the item
// lines (bound, time left, strengthening bonuses, description) in their order and colours, the
// bonus and time texts, the placement away from the finger, the skill and magic tips from the
// saved lists, and the cases that leave the tooltip hidden.
#include "../inventory/InventoryFixture.h"
#include "MovementMessage.h"

#include "items/VxUITips.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUINotes.h"
#include "world/SlotAddress.h"

#include "ItemDefinition.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "packet_toclient.pb.h"
#include "render/SharedAtlas.h"
#include "render/SpriteFrameCache.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

constexpr const char* kIcon = "ui/skin/skin_check_mark.png";

struct Line {
    std::string text;
    e2d::Color4B colour;
};

// Registers a few items and builds the tooltip screen before a test; the tests then post
// notifications and read the result back from the screen's nodes by name. The checks follow a post
// directly, so they rely on the tooltip being updated before postNotification returns.
class Tips : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        offlineWorld();
        ASSERT_NE(e2d::SharedAtlas::getInstance().addSpriteFrameFromFile(kIcon), nullptr);
        define("t:sword", [](ItemDefinition& d) {
            d.showname = "Sword";
            d.description = "Sharp";
            d.ap = 100;
            d.crit = -5;
            d.isbind = true;
        });
        // isbind stays at its default here; the bound line in this item's tip is expected all the
        // same, alongside its effect time.
        define("t:elixir", [](ItemDefinition& d) {
            d.showname = "Elixir";
            d.description = "Quick";
            d.effecttime = 600;
        });
        define("t:no_icon", [](ItemDefinition& d) { d.icon = "ui/skin/not_a_frame.png"; });
        // Showing and hiding once builds the screen, and tips() must still find it while hidden. A
        // test thus starts from a hidden tooltip, so a true shown("tips") is owed to its own
        // notification.
        mgr()->show("tips");
        mgr()->hide("tips");
        ASSERT_NE(tips(), nullptr);
    }
    template <class F>
    void define(const char* name, F&& more) {
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = name;
        def.stack_max = 1;
        def.inventory_image = kIcon;
        def.icon = kIcon;
        more(def);
        parts->itemdef.registerItem(def);
    }
    // The packet supplies the bonus rates, and a tip does not show without it, so a test about
    // other lines still delivers it with zero rates.
    void movement(int uplevAp, int uplevCrit) {
        proto::PROTO_TOCLIENT_MOVEMENT m = itemtest::unitMovement();
        m.set_uplev_ap(uplevAp);
        m.set_uplev_crit(uplevCrit);
        deliver(m);
    }
    ItemStack stack(const char* name, u32 addlv = 0) {
        ItemStack s;
        s.name = name;
        s.count = 1;
        s.addlv = addlv;
        return s;
    }
    VxUITips* tips() { return screen<VxUITips>("tips"); }
    // A node that is absent or is no Text gives "<missing>", which a check for an empty text
    // cannot mistake for "".
    std::string text(const char* name) {
        auto* t = dynamic_cast<e2d::ui::Text*>(node("tips", name));
        return t ? t->getString() : "<missing>";
    }
    // Child order is taken as line order, so the tests check the sequence in which the panel holds
    // its lines.
    std::vector<Line> lines() {
        std::vector<Line> out;
        for (const auto& child : node("tips", "tips_text_panel")->getChildren())
            if (auto* t = dynamic_cast<e2d::ui::Text*>(child.get()))
                out.push_back({t->getString(), t->getTextColor()});
        return out;
    }
    std::vector<std::string> lineTexts() {
        std::vector<std::string> out;
        for (const Line& l : lines()) out.push_back(l.text);
        return out;
    }
    std::string str(const char* key) { return getStrData(key); }
};

constexpr e2d::Color4B kWhite{255, 255, 255, 255};
constexpr e2d::Color4B kOrange{255, 165, 0, 255};

// The expected texts follow value * level * rate / 10000: 100 * 3 * 50 / 10000 is 1.5 and is cut
// to 1, while 100 * 3 * 20 / 10000 is 0.6 and keeps its decimals. The last row reaches 6e13 before
// the division, so the product needs 64 bits as well as the result.
TEST_F(Tips, BonusTextsOfTheStrengtheningLevel)
{
    struct Case {
        int64_t value, level, rate;
        const char* text;
    } cases[] = {
        {100, 3, 50, "+ 1"},     // 1.5 truncated
        {100, 3, 20, "+ 0.60"},  // below 1: two decimals
        {100, 0, 50, ""},        // no level, no bonus
        {-5, 3, 50, ""},         // a negative value stays negative in 64 bits, never wraps
        {2000000, 3000, 10000, "+ 6000000000"}, // past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxUITips::bonusText(c.value, c.level, c.rate), c.text) << c.value << " " << c.level << " " << c.rate;
}

TEST_F(Tips, TimeLeftInItsLargestUnit)
{
    // The rows sit on both sides of the unit changes: 3599 s is still 59 minutes, 3600 s is 1
    // hour. Remainders are dropped, so 200000 / 86400 = 2.3 gives 2.
    struct Case {
        int64_t seconds, count;
        const char* unit;
    } cases[] = {{45, 45, "second"}, {90, 1, "minute"}, {3599, 59, "minute"}, {3600, 1, "hour"},
                 {86399, 23, "hour"}, {86400, 1, "tian"}, {200000, 2, "tian"}};
    for (const Case& c : cases)
        EXPECT_EQ(VxUITips::effectTimeText(c.seconds),
                  formatPrintf(str("item_effecttime"), {static_cast<long long>(c.count), str(c.unit)}))
            << c.seconds;
}

TEST_F(Tips, AStrengthenedBoundItemListsItsLinesInOrderAndShowsAwayFromTheFinger)
{
    // Both rates are non-zero, so the missing bonus on the critical line comes from the negative
    // value and not from a zero rate.
    movement(50, 50);
    hud.setCurScreenTouch(e2d::Vec2(100, 300));
    postNotification(notes::uiShowTipsItem, stack("t:sword", 3));

    ASSERT_TRUE(shown("tips"));
    EXPECT_EQ(text("tips_name_text"), "Sword");
    EXPECT_EQ(text("tips_strengthen"), str("strengthen_tips") + std::string(" + 3"));
    const std::vector<Line> got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].text, str("itemdef_isbind"));
    EXPECT_EQ(got[0].colour, kWhite);
    EXPECT_EQ(got[1].text, formatPrintf(str("attri_attack_power"), {100}) + " + 1");
    EXPECT_EQ(got[1].colour, kOrange);
    // A critical malus takes no bonus.
    EXPECT_EQ(got[2].text, formatPrintf(str("attri_crit_power"), {-5}));
    EXPECT_EQ(got[3].text, formatPrintf(str("itemdef_des"), {"Sharp"}));

    // The lines stack downwards and the background grew by their height.
    float height = 0;
    for (const auto& child : node("tips", "tips_text_panel")->getChildren()) {
        // The first line lies at 0 and a later one at minus the summed heights of those before it,
        // so height may grow only after this check.
        EXPECT_FLOAT_EQ(child->getPositionY(), -height);
        height += child->getContentSize().height;
    }
    EXPECT_GT(height, 0.f);
    EXPECT_FLOAT_EQ(node("tips", "tips_add_panel")->getContentSize().height, height);

    // A touch at x 100 of a 1334-wide window: the tooltip goes to 0.75 of the width.
    ASSERT_FLOAT_EQ(e2d::Director::getInstance()->getWinSize().width, 1334.f);
    e2d::Node* tip = node("tips", "tips_node");
    // 1334 * 0.75 = 1000.5. The y moves up by half the added height, so it too depends on the
    // lines shown.
    EXPECT_FLOAT_EQ(tip->getPositionX(), 1000.5f);
    EXPECT_FLOAT_EQ(tip->getPositionY(), 375.f + height / 2);
    // The icon: one sprite in its box.
    EXPECT_EQ(node("tips", "tips_icon")->getChildren().size(), 1u);

    // The next tip starts from scratch; a touch on the right half puts it on the left.
    const float backHeight = node("tips", "tips_bg_img")->getContentSize().height;
    hud.setCurScreenTouch(e2d::Vec2(900, 300));
    postNotification(notes::uiShowTipsItem, stack("t:sword", 3));
    EXPECT_EQ(lines().size(), 4u);
    // The same item gives the same lines. Had the background grown on top of the last tip's size,
    // this would be backHeight + height.
    EXPECT_FLOAT_EQ(node("tips", "tips_bg_img")->getContentSize().height, backHeight);
    EXPECT_FLOAT_EQ(tip->getPositionX(), 1334.f * 0.25f);

    // Hiding clears it.
    mgr()->hide("tips");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(text("tips_name_text"), "");
    EXPECT_FLOAT_EQ(node("tips", "tips_bg_img")->getContentSize().height, backHeight - height);
}

TEST_F(Tips, AnItemWithAnEffectShowsItsTimeLeftAndTheBoundLine)
{
    movement(0, 0);
    ItemStack elixir = stack("t:elixir");
    elixir.effecttime = 600;
    // 600 - 510 = 90. Whole minutes are shown, so the expected text of 1 minute holds while at
    // least 60 s remain, which leaves a slow run about 30 s to spare.
    elixir.recvtime = static_cast<u32>(VxWallClock::nowMicroseconds() / 1000000 - 510); // 90 s left
    postNotification(notes::uiShowTipsItem, elixir);
    ASSERT_TRUE(shown("tips"));
    EXPECT_EQ(text("tips_strengthen"), "");
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{str("itemdef_isbind"), VxUITips::effectTimeText(90),
                                                     formatPrintf(str("itemdef_des"), {"Quick"})}));

    // Run out: no time line.
    elixir.recvtime -= 1000;
    // Now 1510 s have passed since receipt against an effect of 600 s; the time line goes, but the
    // bound line stays.
    postNotification(notes::uiShowTipsItem, elixir);
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{str("itemdef_isbind"), formatPrintf(str("itemdef_des"), {"Quick"})}));
}

TEST_F(Tips, ABagSlotIsLookedUpAndBadAddressesOrMissingPartsLeaveItHidden)
{
    movement(50, 0);
    // Slot 2 of ten holds the sword. Slots count from 0, so 10 is the first index past the end,
    // while 3 is inside the list but empty.
    inventory(10, 10, {{2, "t:sword", 1}});
    postNotification(notes::uiShowTips, ItemSpec::currentPlayer("main", 2));
    ASSERT_TRUE(shown("tips"));
    EXPECT_EQ(text("tips_name_text"), "Sword");

    struct Case {
        const char* what;
        ItemSpec slot;
    } cases[] = {
        {"no list name", ItemSpec::currentPlayer("", 2)},
        {"no such list", ItemSpec::currentPlayer("nowhere", 2)},
        {"past the list", ItemSpec::currentPlayer("main", 10)},
        {"an empty slot", ItemSpec::currentPlayer("main", 3)},
    };
    for (const Case& c : cases) {
        // A good tip is put up again before a bad address is posted, so the check proves that the
        // bad address hides a visible tooltip, not merely that none appears.
        postNotification(notes::uiShowTips, ItemSpec::currentPlayer("main", 2));
        ASSERT_TRUE(shown("tips"));
        postNotification(notes::uiShowTips, c.slot);
        EXPECT_FALSE(shown("tips")) << c.what;
    }

    // An icon that is no loaded sprite frame.
    postNotification(notes::uiShowTipsItem, stack("t:no_icon"));
    EXPECT_FALSE(shown("tips"));
    // Without the movement rates.
    clientPacketMgr::getInstance()->clearPacket();
    // The slot checks above need the rates, so the packet is cleared after them; the same sword
    // did show its tip while the packet was there.
    postNotification(notes::uiShowTipsItem, stack("t:sword"));
    EXPECT_FALSE(shown("tips"));
}

TEST_F(Tips, SkillAndMagicTipsFromTheSavedLists)
{
    proto::PROTO_TOCLIENT_SKILL_LIST skills;
    auto* profess = skills.add_allprofess();
    profess->set_id(2);
    profess->set_name("Archer");
    auto* skill = skills.add_allskills();
    skill->set_skillid(7);
    skill->set_name("Volley");
    skill->set_icon(kIcon);
    skill->set_desc("Hits {1} foes for {2}");
    skill->set_profess(2);
    // Entries go by level starting at 1, and {1} and {2} take the entry's params in order: level 2
    // gives "Hits 3 foes for 15". Levels 0 and 3 have no entry, so the placeholders stay.
    auto* one = skill->add_lvdata();
    one->add_param("2");
    one->add_param("10");
    auto* two = skill->add_lvdata();
    two->add_param("3");
    two->add_param("15");
    deliver(skills);

    struct Case {
        int level;
        const char* desc;
    } cases[] = {{2, "Hits 3 foes for 15"}, {1, "Hits 2 foes for 10"}, {0, "Hits {1} foes for {2}"},
                 {3, "Hits {1} foes for {2}"}};
    for (const Case& c : cases) {
        // The level comes from VxUIDataMgr and the request carries just the skill id, so the level
        // has to be set before posting.
        VxUIDataMgr::getInstance()->setSkillPointVxUIRole(c.level);
        postNotification(notes::uiShowTipsSkill, VxSkillTip{7});
        ASSERT_TRUE(shown("tips"));
        EXPECT_EQ(text("tips_name_text"), "Volley");
        const std::vector<Line> got = lines();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].text, "Archer");
        EXPECT_EQ(got[0].colour, kOrange);
        EXPECT_EQ(got[1].text, c.desc) << c.level;
    }
    mgr()->hide("tips");
    postNotification(notes::uiShowTipsSkill, VxSkillTip{8});
    EXPECT_FALSE(shown("tips"));

    // The magic tip's icon is the frame "unknown.png": without it no tip shows.
    proto::PROTO_TOCLIENT_ITEM_ADDMAGIC magic;
    auto* fire = magic.add_lists();
    fire->set_id(4);
    fire->set_msg("Fire");
    fire->set_descript("Burns");
    deliver(magic);
    // The frame cache is shared by the process, so an "unknown.png" put there by other code would
    // spoil the check without this removal.
    e2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName("unknown.png");
    postNotification(notes::uiShowTipsMagic, 4);
    EXPECT_FALSE(shown("tips"));
    e2d::SpriteFrameCache::getInstance()->addSpriteFrame(
        e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kIcon), "unknown.png");
    postNotification(notes::uiShowTipsMagic, 4);
    ASSERT_TRUE(shown("tips"));
    EXPECT_EQ(text("tips_name_text"), "Fire");
    EXPECT_EQ(lineTexts(), std::vector<std::string>{"Burns"});
    // Id 5 is not in the list. Unlike a bad bag address, it leaves the tooltip on screen as it
    // was.
    postNotification(notes::uiShowTipsMagic, 5);
    EXPECT_EQ(text("tips_name_text"), "Fire"); // no such attribute: nothing changes
    e2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName("unknown.png");
}

} // namespace
