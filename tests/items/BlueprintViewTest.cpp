// The blueprint view's texts on its layout from the pack, by the screen that opened it (the
// market's listing, a shop entry, the bag's selected stack, a crafted item), the controls and
// the opener it hides, and where its close goes back to.
#include "ShopFixture.h"

#include "app/core/VxGetStrRes.h"
#include "items/VxUIBlueprintView.h"
#include "ui/VxUINotes.h"

#include "ItemDefinition.h"

using namespace shoptest;

namespace {

// Each test makes a selection, calls open() with an opener's name, and then reads the widgets on
// the layout and the `posted` list of watched notifications.
class BlueprintView : public ShopFixture {
public:
    // The item definition supplies the fallback texts: "House" when a stack carries neither title
    // nor author, and "Four walls" as the description for every opener that leads to this item.
    // The four watched names are the ones the tests look up in `posted`, so a new check on another
    // notification needs its own watch here.
    void SetUp() override {
        ShopFixture::SetUp();
        offlineWorld();
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = "t:house";
        def.showname = "House";
        def.description = "Four walls";
        def.stack_max = 1;
        parts->itemdef.registerItem(def);
        watch("game.ui.show");
        watch("game.ui.hide");
        watch("game.ui.hide.no.action");
        watch("game.ui.show.no.action");
    }
    // The opener is announced before the show, because the view decides from it which texts to
    // fill in. `posted` is cleared between the two, so what it holds afterwards comes from the
    // show and not from earlier steps.
    void open(const std::string& opener) {
        postNotification(notes::uiBlueprintViewModelName, opener);
        posted.clear();
        mgr()->show("blueprint_view");
    }
    VxUIBlueprintView* view() { return screen<VxUIBlueprintView>("blueprint_view"); }
    // The cases fill this by position: the two panel flags first, then name, author, single name
    // and description.
    struct Texts {
        bool namePanel, descPanel;
        std::string name, author, single, desc;
        // The flags are compared first, so testing one side's flag is enough afterwards. For
        // listing 6 both name panels are hidden, and its "Cy" author text is therefore not
        // compared at all.
        bool operator==(const Texts& o) const {
            // What a hidden panel holds is not seen.
            return namePanel == o.namePanel && descPanel == o.descPanel &&
                   (!namePanel || (name == o.name && author == o.author && single == o.single)) &&
                   (!descPanel || desc == o.desc);
        }
    };
    Texts texts() {
        return {visible("blueprint_view", "author_img"), visible("blueprint_view", "desc_img"),
                text("blueprint_view", "text_name"), text("blueprint_view", "text_autor"),
                text("blueprint_view", "s_name"), text("blueprint_view", "desc_text_name")};
    }
};

// Lets a failed EXPECT_EQ print both sides as readable text. It stays in the namespace of the
// fixture so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const BlueprintView::Texts& t)
{
    return os << t.namePanel << t.descPanel << " [" << t.name << "|" << t.author << "|" << t.single << "|" << t.desc
              << "]";
}

TEST_F(BlueprintView, TextsByOpener)
{
    // The label comes from the string table, so the expected texts hold in whatever language the
    // table is in.
    const std::string author = getStrData("author");
    inventory(10, 10, {{0, "t:house", 1}, {1, "t:house", 1}});
    // Only slot 0 gets a title and an author; slot 1 holds the same item bare, which makes the
    // pair cover both forms of the bag's texts.
    bag()->getItem(0).title = "Cabin";
    bag()->getItem(0).author = "Ann";
    arrive<proto::PROTO_TOCLIENT_SHOPINFO>(entry(7, "name: \"Villa\" description: \"Big\" category: 3 gold: 9"));
    arrive<proto::PROTO_TOCLIENT_AUCTION_LIST>(
        "selllist { auctionid: 5 item { name: \"t:house\" count: 1 title: \"Tower\" author: \"Bob\" } } "
        "selllist { auctionid: 6 item { name: \"t:house\" count: 1 author: \"Cy\" } }");

    struct Case {
        const char* opener;
        std::function<void()> select;
        Texts shows;
    } cases[] = {
        {"shop", [] { postNotification(notes::uiBlueprintViewItemId, 7); }, {true, true, "", "", "Villa", "Big"}},
        {"bag", [this] { world->setSelectedBagSlot(0); }, {true, true, "Cabin", author + ":Ann", "", "Four walls"}},
        // A stack without author: the name alone, the title else the show name.
        {"bag", [this] { world->setSelectedBagSlot(1); }, {true, true, "", "", "House", "Four walls"}},
        {"blueprint", [this] { world->m_curAuctionId = 5; }, {true, true, "Tower", author + ":Bob", "", "Four walls"}},
        // A listing without a title: the name panel hidden, the description shown.
        {"blueprint", [this] { world->m_curAuctionId = 6; }, {false, true, "", author + ":Cy", "", "Four walls"}},
        {"game_craft", [] { postNotification(notes::uiBlueprintViewItemName, "t:house"); },
         {true, true, "", "", "House", "Four walls"}},
        {"", [] {}, {false, false, "", "", "", ""}},
    };
    for (Case& c : cases) {
        // Hiding resets the shop entry to -1, so the selection has to come after it and before the
        // open.
        mgr()->hide("blueprint_view");
        c.select();
        open(c.opener);
        ASSERT_TRUE(shown("blueprint_view"));
        EXPECT_EQ(texts(), c.shows) << "opener \"" << c.opener << "\"";
        // The joystick and the jump button go, and so does the opener.
        EXPECT_NE(std::find(posted.begin(), posted.end(), std::make_pair(std::string("game.ui.hide.no.action"),
                                                                          std::string("rocking_bar"))),
                  posted.end());
        EXPECT_NE(std::find(posted.begin(), posted.end(), std::make_pair(std::string("game.ui.hide"), std::string("jump"))),
                  posted.end());
        // The last case has an empty opener, so there is no screen to look for.
        if (*c.opener) {
            EXPECT_NE(std::find(posted.begin(), posted.end(),
                                std::make_pair(std::string("game.ui.hide.no.action"), std::string(c.opener))),
                      posted.end())
                << c.opener;
        }
    }
}

// Closing with an opener shows that screen again through the no.action notification; closing
// without one shows "main" through the plain one. Both checks read the last entry of `posted`, so
// the show must be the final watched notification of the close.
TEST_F(BlueprintView, TheCloseBringsTheOpenerBackOrTheHud)
{
    inventory(10, 10, {{0, "t:house", 1}});
    open("bag");
    press("blueprint_view", "blueprint");
    EXPECT_FALSE(shown("blueprint_view"));
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.show.no.action"), std::string("bag")));

    open("");
    press("blueprint_view", "blueprint");
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.show"), std::string("main")));

    // Any hide forgets the shop entry.
    postNotification(notes::uiBlueprintViewItemId, 7);
    open("shop");
    // The id set before the show is still held while the view is open, which proves that the -1
    // below comes from the hide.
    EXPECT_EQ(view()->shopItemId(), 7);
    mgr()->hide("blueprint_view");
    EXPECT_EQ(view()->shopItemId(), -1);
    // "author" is pinned to the top centre.
    e2d::Node* pinned = node("blueprint_view", "author");
    EXPECT_FLOAT_EQ(pinned->getPositionX(), e2d::Director::getInstance()->getWinSize().width / 2);
    // Heights count upward from the bottom edge, so the full window height is the top.
    EXPECT_FLOAT_EQ(pinned->getPositionY(), e2d::Director::getInstance()->getWinSize().height);
}

} // namespace
