// The recipe book and the recipe details: the book's order and search, its covers before and
// after the server lists a recipe, items still to unlock, the last row's spare cells, and the
// details' pages (masked and plain), their counter and buttons, the picture in place of the
// grid, the book numbers, the admin's give command and the copy to the clipboard.
#include "CraftFixture.h"

#include "RecordingJavaSide.h"

#include "inventory/VxUIAllCraft.h"
#include "inventory/VxUICraftDetails.h"
#include "inventory/VxInventoryNotes.h"

#include "account/VxSdkConnect.h"
#include "ui/ScrollView.h"
#include "render/Sprite.h"
#include "render/Texture.h"

using namespace crafttest;

namespace {

// The picture expected where an item is shown openly; kBlank is the one expected where it is
// hidden. Tests compare against both to tell a masked cell from a plain one.
const char* const kIcon = "ui/skin/skin_check_mark.png";
const char* const kBlank = "ui/craft/craft_unknown.png";

// The tests that only read the screens use offline(); those that check a request use
// connectedWorld() and then deliver the bag themselves. Items and recipes are set up before a
// screen is opened.
class RecipeBook : public CraftFixture {
protected:
    // The note is watched from the start, so a test can count the posts made by the book.
    // openDetails() below posts the same note, so such a count only speaks for the book in a test
    // that does not call that helper.
    void SetUp() override {
        CraftFixture::SetUp();
        watch("game.ui.craft.details.show.name");
    }
    // The bag is empty, but its message also carries the category list, in which 1 is "Blocks".
    void offline() {
        offlineWorld();
        inventory(30, 0, {});
    }
    VxUIAllCraft* openBook() {
        mgr()->show("game_craft");
        frames(3);
        return screen<VxUIAllCraft>("game_craft");
    }
    // show() does not say which item is meant: the name follows in a notification, after two
    // frames, when the screen is up to receive it. The same notification can switch details that
    // are already open to another item.
    VxUICraftDetails* openDetails(const std::string& name) {
        mgr()->show("craft_details");
        frames(2);
        postNotification(notes::uiCraftDetailsShowName, name);
        return screen<VxUICraftDetails>("craft_details");
    }
    // Whether the holder shows the picture `icon` (any picture for "").
    bool shows(const std::string& screenName, const std::string& holder, const std::string& icon = "") {
        e2d::Node* n = node(screenName, holder);
        auto* sprite = n ? dynamic_cast<e2d::Sprite*>(n->getChildByName("iconSprite")) : nullptr;
        // Without a sprite the answer is false whatever `icon` is; with one, an empty `icon` is
        // enough for true.
        if (!sprite || icon.empty())
            return sprite != nullptr;
        // A second sprite is made from the same name and compared by texture and rectangle. The
        // texture alone would not do, since two pictures can be different regions of one texture.
        // If no sprite can be made for `icon`, the result is false.
        e2d::SpritePtr expected = VxUIBase::creatSprite(icon);
        const e2d::Rect a = expected ? expected->getTextureRect() : e2d::Rect();
        const e2d::Rect b = sprite->getTextureRect();
        return expected && expected->getTexture() == sprite->getTexture() && a.origin.x == b.origin.x &&
               a.origin.y == b.origin.y && a.size.width == b.size.width && a.size.height == b.size.height;
    }
    // Plays the entry as a player would make it: the text, the focus, then the return key. A
    // failed ASSERT_NE leaves only this helper, and the calling test goes on.
    void search(const std::string& text) {
        auto* box = dynamic_cast<e2d::ui::EditBox*>(node("game_craft", "textfield_item_search_editbox"));
        ASSERT_NE(box, nullptr);
        box->setText(text);
        box->attachWithIME();
        box->onReturn();
    }
};

TEST_F(RecipeBook, ListedByBookNumberAndFoundByNameOrNumber)
{
    offline();
    // Registered as 12, 3, 7, and with "Alpha" on the higher number of tab 1, so neither
    // registration order nor name order would give the expected list. "t:unlisted" gets no book
    // number and must not appear.
    item("t:twelve", 1, [](ItemDefinition& d) { d.bookid = 12; d.showname = "Alpha"; });
    item("t:three", 1, [](ItemDefinition& d) { d.bookid = 3; d.showname = "Zed"; });
    item("t:seven", 2, [](ItemDefinition& d) { d.bookid = 7; d.showname = "Seven"; });
    item("t:unlisted", 1);
    VxUIAllCraft* book = openBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->currentTab(), 1);
    EXPECT_EQ(book->bookItems(), (std::vector<std::string>{"t:three", "t:twelve"}));
    // Widget numbers count the entries from zero, and the book number is padded to four digits: 3
    // reads "0003".
    EXPECT_EQ(textOf("game_craft", "item_id0"), "0003");
    EXPECT_EQ(textOf("game_craft", "item_name1"), "Alpha");
    EXPECT_EQ(textOf("game_craft", "item_type1"), "Blocks");
    // "07" occurs in neither "0003" nor "0012", the numbers on tab 1, so that tab empties; it does
    // occur in "0007" on tab 2.
    search("07");
    EXPECT_TRUE(book->bookItems().empty());
    book->setTableState(2);
    EXPECT_EQ(book->bookItems(), (std::vector<std::string>{"t:seven"})) << "the search holds across tabs";
    frames(2);
    EXPECT_EQ(textOf("game_craft", "item_id0"), "0007");
    search("eve");
    EXPECT_EQ(book->bookItems(), (std::vector<std::string>{"t:seven"}));
    mgr()->hide("game_craft");
    frames(10);
    // The screen is fetched again after reopening rather than used through the pointer from before
    // the hide.
    book = openBook();
    EXPECT_EQ(book->currentTab(), 2) << "the tab used last";
    EXPECT_EQ(book->bookItems(), (std::vector<std::string>{"t:seven"})) << "the closed book forgot its search";
}

TEST_F(RecipeBook, CoversLeaveWhenARecipeBecomesKnown)
{
    offline();
    // One item for each case, with book numbers 1 to 4 fixing their positions 0 to 3: a recipe not
    // yet listed, the same with an item to unlock, a plain recipe, and no recipe at all.
    item("t:group", 1, [](ItemDefinition& d) { d.bookid = 1; });
    item("t:locked", 1, [](ItemDefinition& d) { d.bookid = 2; d.needunlock = true; d.showname = "Locked"; });
    item("t:plain", 1, [](ItemDefinition& d) { d.bookid = 3; });
    item("t:nothing", 1, [](ItemDefinition& d) { d.bookid = 4; });
    item("t:a", 1);
    // A recipe reads id, category, output, width, ingredients. Those in the second argument stay
    // covered until the server lists their id; those in the third are plain.
    recipes({{1, "Blocks"}}, {{50, 1, "t:group", 3, {"t:a"}}, {51, 1, "t:locked", 3, {"t:a"}}},
            {{52, 1, "t:plain", 3, {"t:a"}}});
    VxUIAllCraft* book = openBook();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->bookItems().size(), 4u);
    auto covered = [this](int i) { return visible("game_craft", "recipecover" + std::to_string(i)); };
    EXPECT_TRUE(covered(0));
    EXPECT_EQ(textOf("game_craft", "item_name0"), "group") << "its own name under the cover";
    EXPECT_TRUE(shows("game_craft", "itemimg0", kIcon));
    EXPECT_TRUE(covered(1));
    // Both entries are covered, but only the one with `needunlock` also hides its name and
    // picture, although it has a showname.
    EXPECT_EQ(textOf("game_craft", "item_name1"), "?");
    EXPECT_TRUE(shows("game_craft", "itemimg1", kBlank));
    EXPECT_FALSE(shows("game_craft", "itemimg1", kIcon));
    EXPECT_FALSE(covered(2)) << "a plain recipe is known to all";
    EXPECT_FALSE(covered(3)) << "no recipe makes it";
    proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE update;
    // Only recipe 50, the one for "t:group", becomes known; 51 is not in the update.
    update.add_craftid(50);
    deliver(update);
    // The tab is set again and given two frames before the cover is looked at, so the test does
    // not claim that the update alone redraws an open book.
    book->setTableState(1);
    frames(2);
    EXPECT_FALSE(covered(0));
    // A press opens the details of that entry.
    book->openDetails(2);
    EXPECT_TRUE(shown("craft_details"));
    // Entry 2, counted from zero, is the item with book number 3, hence "t:plain". This is the
    // only post, as nothing else in this test names an item to the details.
    ASSERT_EQ(postsOf("game.ui.craft.details.show.name"), 1);
    EXPECT_EQ(posted.back().second, "t:plain");
}

TEST_F(RecipeBook, TenItemsMakeFourRowsWithoutTheSpareCells)
{
    offline();
    // Ten items in rows of three need four rows, 3 + 3 + 3 + 1, whose twelve places leave two
    // spare. The cells are numbered from 0, so 9 is the last and 10 would be the first spare one.
    for (int i = 1; i <= 10; ++i)
        item("t:i" + std::to_string(i), 1, [i](ItemDefinition& d) { d.bookid = i; });
    VxUIAllCraft* book = openBook();
    ASSERT_NE(book, nullptr);
    auto* list = dynamic_cast<e2d::ui::ScrollView*>(node("game_craft", "mainitemlist"));
    ASSERT_NE(list, nullptr);
    // The last row is built as the list is scrolled to its end.
    list->scrollToPercentVertical(100.f, 0.2f, false);
    frames(10);
    int cells = 0;
    for (const auto& child : list->getChildren())
        cells += child->getName().rfind("itemtemplete", 0) == 0;
    EXPECT_EQ(cells, 10);
    EXPECT_NE(node("game_craft", "itemtemplete9"), nullptr);
    EXPECT_EQ(node("game_craft", "itemtemplete10"), nullptr);
}

TEST_F(RecipeBook, AMaskedPageThenAPlainOneWithTheirCounterAndButtons)
{
    offline();
    item("t:lamp", 2, [](ItemDefinition& d) { d.bookid = 42; d.showname = "Lamp"; d.description = "Light"; });
    item("t:a", 1, [](ItemDefinition& d) { d.bookid = 8; d.showname = "Ay"; });
    item("t:b", 1, [](ItemDefinition& d) { d.showname = "Bee"; });
    recipes({{1, "Blocks"}}, {{60, 2, "t:lamp", 3, {"t:a", "t:a", "t:a", "t:b", "t:b", "t:b", "t:a", "t:a", "t:a"}}});
    // The second message brings the plain recipe with no categories, and the first recipe has to
    // survive it: the counter below reads "1/2", with the masked page in front.
    recipes({}, {}, {{61, 2, "t:lamp", 2, {"t:b", "t:a", "t:a", "t:b"}}});
    VxUICraftDetails* d = openDetails("t:lamp");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf("craft_details", "text_bookid"), "0042");
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "Lamp");
    EXPECT_EQ(textOf("craft_details", "textfield_page"), "1/2");
    EXPECT_TRUE(visible("craft_details", "btn_next"));
    EXPECT_FALSE(visible("craft_details", "btn_last"));
    EXPECT_TRUE(d->pageMasked());
    EXPECT_TRUE(shows("craft_details", "craft_recipe_img0", kBlank));
    // Pressing a masked cell must not give the ingredient away: name and number both turn to "?",
    // though "t:a" has both.
    d->pressCell(0);
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "?");
    EXPECT_EQ(textOf("craft_details", "text_bookid"), "?");
    press("craft_details", "next");
    EXPECT_EQ(textOf("craft_details", "textfield_page"), "2/2");
    EXPECT_FALSE(visible("craft_details", "btn_next"));
    EXPECT_TRUE(visible("craft_details", "btn_last"));
    EXPECT_FALSE(d->pageMasked());
    std::vector<int> filled;
    for (int c = 0; c < 9; ++c)
        if (shows("craft_details", "craft_recipe_img" + std::to_string(c)))
            filled.push_back(c);
    // The grid is three cells wide, so ingredient i of a width-2 recipe lands in cell (i / 2) * 3
    // + i % 2: 0, 1, 2, 3 go to 0, 1, 3, 4.
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 3, 4})) << "the width-2 page leaves 2, 5, 6, 7 and 8 empty";
    EXPECT_TRUE(shows("craft_details", "craft_recipe_img0", kIcon));
    // Cell 1 holds the recipe's second ingredient, "t:a", whose book number 8 reads "0008".
    // Pressing the output afterwards brings back the item the details were opened for.
    d->pressCell(1);
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "Ay");
    EXPECT_EQ(textOf("craft_details", "text_bookid"), "0008");
    press("craft_details", "craft_output");
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "Lamp");
    press("craft_details", "last");
    EXPECT_EQ(textOf("craft_details", "textfield_page"), "1/2");
}

TEST_F(RecipeBook, AnItemWithoutAShownRecipeShowsThePicture)
{
    offline();
    item("t:secret", 1, [](ItemDefinition& d) { d.bookid = 5; d.needunlock = true; d.showname = "Secret"; });
    item("t:free", 1, [](ItemDefinition& d) { d.bookid = 6; d.showname = "Free"; });
    item("t:a", 1);
    // The recipe exists but no update lists it, and its item needs unlocking, so there is no page
    // to show, not even a masked one like the lamp's.
    recipes({{1, "Blocks"}}, {{70, 1, "t:secret", 3, {"t:a"}}});
    openDetails("t:secret");
    EXPECT_TRUE(visible("craft_details", "show_girl_sprite"));
    EXPECT_FALSE(visible("craft_details", "craft_label"));
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "?");
    // The name is hidden only at first: pressing the output shows the item's own name and number.
    press("craft_details", "craft_output");
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "Secret");
    EXPECT_EQ(textOf("craft_details", "text_bookid"), "0005");
    // Sent to the details while they are open. Here the picture stands for a missing recipe, not a
    // locked item, so the name is readable at once.
    postNotification(notes::uiCraftDetailsShowName, "t:free");
    EXPECT_TRUE(visible("craft_details", "show_girl_sprite")) << "no recipe makes it";
    EXPECT_EQ(textOf("craft_details", "text_bookname"), "Free");
    EXPECT_FALSE(visible("craft_details", "giveitem")) << "not an admin";
}

TEST_F(RecipeBook, TheAdminsGiveSendsTheNameAndTheDigitsOnTheRoundChannel)
{
    ASSERT_TRUE(connectedWorld());
    inventory(30, 0, {});
    item("t:lamp", 2, [](ItemDefinition& d) { d.bookid = 42; });
    // The privilege has to arrive before the details are opened, as the give button is checked
    // right after that.
    proto::PROTO_TOCLIENT_PRIVILEGES privileges;
    privileges.add_privs("admin");
    deliver(privileges);
    // The text typed and the chat message expected for it. In the second row, what follows the
    // number must not reach the message: "64 /kick ann" still gives "/giveme t:lamp 64".
    const std::pair<const char*, const char*> rows[] = {{"64", "/giveme t:lamp 64"}, {"64 /kick ann", "/giveme t:lamp 64"}};
    size_t n = 0;
    for (const auto& row : rows) {
        openDetails("t:lamp");
        ASSERT_TRUE(visible("craft_details", "giveitem"));
        screen<VxUICraftDetails>("craft_details")->setValue("textfile_num", row.first);
        press("craft_details", "giveme");
        EXPECT_FALSE(shown("craft_details"));
        // received() collects from the first message on, so the n-th round waits for n of them and
        // the last one belongs to this row.
        auto sent = received<proto::PROTO_TOSERVER_CHAT_MESSAGE>(++n);
        ASSERT_EQ(sent.size(), n);
        EXPECT_EQ(sent.back().msg(), row.second) << row.first;
        EXPECT_EQ(sent.back().channel(), proto::CHAT_CHANNEL_ROUND);
        EXPECT_EQ(sent.back().toplayer(), "");
        frames(10);
    }
}

TEST_F(RecipeBook, TheNameGoesToTheClipboardAndThePreviewIsAskedOfTheServer)
{
    ASSERT_TRUE(connectedWorld());
    inventory(30, 0, {});
    item("t:lamp", 2, [](ItemDefinition& d) { d.bookid = 42; d.can_preview = true; });
    vxtest::RecordingJavaSide java;
    // Declared after `java`, so it is destroyed first and the recording side outlives its
    // installation.
    vxtest::RecordingJavaSide::Scoped installed(java);
    openDetails("t:lamp");
    EXPECT_TRUE(visible("craft_details", "button_item_view"));
    // Nothing answers CopyToClipboard yet, so this copy fails. The call is recorded all the same,
    // which is why two are counted after the second press.
    press("craft_details", "copyid");
    EXPECT_TRUE(shown("craft_details")) << "not copied: the details stay";
    java.offer("CopyToClipboard", "(Ljava/lang/String;)Z", [](const JavaCall&) { return JavaResult{true, ""}; });
    press("craft_details", "copyid");
    ASSERT_EQ(java.callsOf("CopyToClipboard").size(), 2u);
    EXPECT_EQ(java.callsOf("CopyToClipboard").back().args.at(0).text, "t:lamp");
    EXPECT_FALSE(shown("craft_details"));
    frames(10);
    // The successful copy closed the details, so they are opened again for the preview.
    openDetails("t:lamp");
    press("craft_details", "item_view");
    auto asked = received<proto::PROTO_TOSERVER_GET_ITEM_METADATA>(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name(), "t:lamp");
}

} // namespace
