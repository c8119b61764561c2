// The generic form window: the frame a form's size type picks, the send button of a form
// without a size (and where its fields land), the answers of buttons and the send button with
// the typed texts (and a forbidden one), icon lists against the bag, forms while hidden, and
// the inventory lists: a node's own list and the player's, a node the client lacks (asked for
// once, then drawn), moves inside a list, and a grid larger than its list.
#include "InventoryFixture.h"

#include "inventory/VxUICommonUI.h"
#include "ui/VxUIServerForm.h"

#include "ClientMap.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "packet_toserver.pb.h"
#include "ui/Text.h"

#include <map>

using namespace invtest;

namespace {

const v3s16 kNode(10, 5, -7);
// The same position is written out as "nodemeta:40,6,3" in the form that asks for this node, so
// the two have to change together.
const v3s16 kFarChest(40, 6, 3);

// A test gives the form's text to VxUIFormSpec, either under a form name or for a node's position,
// and then works on the VxUICommonUI that comes up. What the window draws is read from its nodes
// by name, and what it answers from the messages the scripted server received. Tests that look at
// answers need connectedWorld(); the drawing ones make do with offlineWorld().
class FormWindow : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        watch("game.ui.textmessage");
    }
    // The name "devform" comes back as the form name in the answers, where inventoryFields() lists
    // it under "<form>". A second call replaces the form in the open window, so its nodes have to
    // be looked up again.
    VxUICommonUI* serverForm(const std::string& text) {
        VxUIFormSpec::getInstance()->showUImgr(text, "devform");
        return screen<VxUICommonUI>("common_ui");
    }
    // The node's metadata with `form` and a list "main" of `size` slots.
    void formNode(v3s16 at, const std::string& form, int size, const std::vector<Slot>& slots) {
        // Metadata is kept in the map block around its position, so the block has to exist before
        // setNodeMetadata.
        world->getClientMap().createBlock(getNodeBlockPos(at));
        // Handed to the map below and not deleted here.
        auto* meta = new NodeMetadata(&parts->itemdef);
        meta->setString("formspec", form);
        InventoryList* items = meta->getInventory()->addList("main", static_cast<u32>(size));
        // Each slot's position has to be below `size`, as it indexes the list just added.
        for (const Slot& s : slots)
            items->getItem(static_cast<u32>(s.pos)) = ItemStack(s.name, static_cast<u16>(s.count), 0, "", &parts->itemdef);
        ASSERT_TRUE(world->getClientMap().setNodeMetadata(at, meta));
    }
    // Needs formNode() at the same position first, since the form's text is read from that
    // metadata. Passing the position instead of a name is what makes this a node's form.
    VxUICommonUI* nodeForm(v3s16 at) {
        VxUIFormSpec::getInstance()->showUImgr(world->getClientMap().getNodeMetadata(at)->getString("formspec"), at);
        return screen<VxUICommonUI>("common_ui");
    }
    // The fields of the `i`-th INVENTORY_FIELDS the server received.
    std::map<std::string, std::string> inventoryFields(size_t i) {
        std::map<std::string, std::string> out;
        // `i` counts from 1. A message that does not come leaves the map empty, so a comparison
        // with an expected map fails instead of crashing.
        if (auto m = server.waitForMessage<proto::PROTO_TOSERVER_INVENTORY_FIELDS>(
                proto::toServerCommand<proto::PROTO_TOSERVER_INVENTORY_FIELDS>(), i)) {
            out["<form>"] = m->formname();
            for (const auto& f : m->fields())
                out[f.name()] = f.value();
        }
        return out;
    }
    // Counts what has arrived by now and does not wait, so call it after waiting for a message
    // that was sent later than those being counted.
    size_t receivedOf(int command) {
        size_t n = 0;
        for (const auto& f : server.frames())
            n += f.command == command ? 1 : 0;
        return n;
    }
    // The visible nodes named `name` below `root`, depth first.
    static void collect(e2d::Node* root, const std::string& name, std::vector<e2d::Node*>& out) {
        // A hidden node is left out itself, but its children are still searched. `root` is not
        // tested, and a parent comes before its children.
        for (const auto& child : root->getChildren()) {
            if (child->getName() == name && child->isVisible())
                out.push_back(child.get());
            collect(child.get(), name, out);
        }
    }
};

} // namespace

TEST_F(FormWindow, TheSizeTypePicksTheFrame)
{
    offlineWorld();
    VxUICommonUI* ui = serverForm("size[8,4]sizetype[2]label[1,1;Small one]");
    ASSERT_NE(nullptr, ui);
    EXPECT_TRUE(node("common_ui", "panel_small")->isVisible());
    EXPECT_FALSE(node("common_ui", "panel_big")->isVisible());
    EXPECT_EQ(ui->contentPanel(), node("common_ui", "panel_size_small"));
    EXPECT_FALSE(node("common_ui", "panel_size_small")->getChildren().empty());

    // This size type shows the window with neither frame, which is why the window and the panels
    // are checked separately.
    serverForm("size[8,4]sizetype[1]label[1,1;Nothing shown]");
    EXPECT_TRUE(mgr()->isShow("common_ui"));
    EXPECT_FALSE(node("common_ui", "panel_small")->isVisible());
    EXPECT_FALSE(node("common_ui", "panel_big")->isVisible());

    serverForm("size[8,4]label[1,1;Big one]");
    EXPECT_TRUE(node("common_ui", "panel_big")->isVisible());
    // A form that states its size gets no send button, whichever frame it uses.
    EXPECT_EQ(nullptr, node("common_ui", "button_send"));
}

TEST_F(FormWindow, AFormWithoutASizeGetsTheSendButtonAndStaysOnThePanel)
{
    offlineWorld();
    VxUICommonUI* ui = serverForm("field[1,1;4,1;who;Who;]label[5,3;Far corner]");
    e2d::Node* panel = node("common_ui", "panel_size");
    ASSERT_NE(nullptr, node("common_ui", "button_send"));
    EXPECT_EQ(panel, node("common_ui", "button_send")->getParent());
    // Scaled by the elements' extent, not by a missing size: everything lies on the panel.
    const e2d::Size area = panel->getContentSize();
    // Positions are relative to the panel, so they are compared with 0 and its size. The label at
    // 5,3 is the farthest element and the likeliest to fall outside.
    for (const auto& child : panel->getChildren()) {
        const e2d::Vec2 at = child->getPosition();
        EXPECT_TRUE(at.x >= 0 && at.x <= area.width && at.y >= 0 && at.y <= area.height)
            << child->getName() << " at " << at.x << "," << at.y;
    }
    // Only the text field counts here, not the label or the send button.
    EXPECT_EQ(1u, ui->sendFields().size());
}

TEST_F(FormWindow, AButtonSendsTheTypedTextsAndItselfAndTheSendButtonSendsTheTexts)
{
    ASSERT_TRUE(connectedWorld());
    VxUICommonUI* ui = serverForm("size[8,6]field[1,1;4,1;name;Name;]field[1,2.5;4,1;town;Town;Ash]"
                                  "button[1,4;2,1;ok;Go]button[4,4;2,1;later;Later]");
    // The text inputs are named by their order in the form: textfield0 is "name" and textfield1 is
    // "town".
    ui->setValue("textfield0", "Ann");
    ui->pressButton("ok");
    // "town" was not touched and goes out with the form's own text "Ash". The pressed button adds
    // its name with its label as the value; the other button is absent.
    const std::map<std::string, std::string> first{{"<form>", "devform"}, {"name", "Ann"}, {"town", "Ash"}, {"ok", "Go"}};
    EXPECT_EQ(first, inventoryFields(1));
    ui->setValue("textfield1", "Elm");
    ui->pressButton("later");
    // "Ann" is sent again: the first answer neither closed the window nor cleared its texts.
    const std::map<std::string, std::string> second{
        {"<form>", "devform"}, {"name", "Ann"}, {"town", "Elm"}, {"later", "Later"}};
    EXPECT_EQ(second, inventoryFields(2));
    // A name no field has: the texts are kept, nothing goes out.
    ui->pressButton("nothing");
    EXPECT_TRUE(mgr()->isShow("common_ui"));

    // Without a size the send button answers (with "quit") and the hide sends no "closeui".
    ui = serverForm("field[1,1;4,1;name;Name;]");
    ui->setValue("textfield0", "Bo");
    ui->pressSendButton();
    EXPECT_FALSE(mgr()->isShow("common_ui"));
    const std::map<std::string, std::string> sent = inventoryFields(3);
    EXPECT_EQ("Bo", sent.at("name"));
    EXPECT_EQ(1u, sent.count("quit"));
    EXPECT_EQ(0u, sent.count("closeui"));
    // One message each for "ok", "later" and the send button, so the press of "nothing" added
    // none.
    EXPECT_EQ(3u, receivedOf(proto::toServerCommand<proto::PROTO_TOSERVER_INVENTORY_FIELDS>()));
}

TEST_F(FormWindow, AForbiddenTextIsSentNeitherByAButtonNorByTheSendButton)
{
    ASSERT_TRUE(connectedWorld());
    // The text the host is to refuse; both ways of sending are tried with it.
    parts->host.refusedTexts = {"badword"};
    VxUICommonUI* ui = serverForm("size[8,6]field[1,1;4,1;name;Name;]button[1,4;2,1;ok;Go]");
    ui->setValue("textfield0", "badword");
    ui->pressButton("ok");
    ui = serverForm("field[1,1;4,1;name;Name;]");
    ui->setValue("textfield0", "badword");
    ui->pressSendButton();
    // One message to the player for each of the two refusals.
    EXPECT_EQ(2, postsOf("game.ui.textmessage"));
    EXPECT_TRUE(mgr()->isShow("common_ui"));
    // The window stays; closing it now answers "closeui" alone.
    mgr()->hide("common_ui");
    const std::map<std::string, std::string> closed{{"<form>", "devform"}, {"closeui", "true"}};
    // This is the first message the server got, so neither refused press sent one, and the typed
    // text is not in it either.
    EXPECT_EQ(closed, inventoryFields(1));
}

TEST_F(FormWindow, AnIconListCountsTheBagAgainstTheNeed)
{
    offlineWorld();
    // The dirt lies in two slots to show that the amounts are added up: 4 + 3 = 7 of the 10
    // needed.
    inventory(10, 0, {{1, "default:dirt", 4}, {6, "default:dirt", 3}, {2, "default:stone", 12}});
    serverForm("size[8,4]iconlist[0.5,0.5;7,2;1;default:dirt=10^default:stone=5;1.5]");
    e2d::Node* list = node("common_ui", "scrollview_copy");
    ASSERT_NE(nullptr, list);
    std::vector<e2d::Node*> cells;
    collect(list, "panel_item_copy", cells);
    std::vector<e2d::ui::Text*> counts;
    for (e2d::Node* cell : cells)
        counts.push_back(dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_num", cell)));
    // Both cells must exist with their texts before they are indexed; collect() keeps the order of
    // the form's list, dirt first.
    ASSERT_EQ(2u, counts.size());
    ASSERT_TRUE(counts[0] && counts[1]);
    EXPECT_EQ("7/10", counts[0]->getString());
    EXPECT_EQ(255, counts[0]->getTextColor().r);
    EXPECT_EQ(0, counts[0]->getTextColor().g);
    // The amount held is not cut down to the need: 12 of 5 is shown as it is, in green, while 7 of
    // 10 is red.
    EXPECT_EQ("12/5", counts[1]->getString());
    EXPECT_EQ(255, counts[1]->getTextColor().g);
}

TEST_F(FormWindow, AFormWhileTheWindowIsHiddenChangesNothing)
{
    offlineWorld();
    VxUICommonUI* ui = serverForm("size[8,4]label[1,1;First]");
    mgr()->hide("common_ui");
    // Posted straight to the window's notification, because serverForm() would show the window as
    // well.
    postNotification(notes::uiRefreshCommonUiNet, "size[8,4]button[1,1;2,1;x;Second]");
    // Still the single label of the first form, not the button of the second.
    EXPECT_EQ(1u, ui->formFields().size());
    EXPECT_EQ(VxFieldSpec::KIND_LABEL, ui->formFields()[0].kind);
}

TEST_F(FormWindow, ANodeFormDrawsTheNodesListAndThePlayersAndDropsTheNodeOnClose)
{
    ASSERT_TRUE(connectedWorld());
    inventory(30, 0, {{0, "default:dirt", 3}, {4, "default:gem_bound", 1}});
    // current_name stands for the node's own list and current_player for the player's, so one form
    // draws from two inventories.
    formNode(kNode, "size[8,9]list[current_name;main;0,0.5;4,1;]list[current_player;main;0,3;8,4;]", 4,
             {{1, "default:stone", 9}});
    VxUICommonUI* ui = nodeForm(kNode);
    ASSERT_FALSE(ui->isServerForm());
    EXPECT_NE(nullptr, node("common_ui", "clone_listbg0"));
    // Cells are named by list and slot: the first list's slot 1 is pNode1, and the second list
    // starts at 100, so its slot 4 is pNode104 below.
    e2d::Node* nodeCell = node("common_ui", "pNode1");
    ASSERT_NE(nullptr, nodeCell);
    EXPECT_NE(nullptr, nodeCell->getChildByName("iconSprite"));
    EXPECT_EQ("9", dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("Text_itemnum", nodeCell))->getString());
    e2d::Node* gem = node("common_ui", "pNode104");
    ASSERT_NE(nullptr, gem);
    // The mark of a bound item is an extra child on the cell, next to its icon.
    EXPECT_NE(nullptr, gem->getChildByName("image_itembindclone"));

    mgr()->hide("common_ui");
    // Closing takes the node's metadata out of the client's map, so a later nodeForm() would need
    // it set again.
    EXPECT_EQ(nullptr, world->getClientMap().getNodeMetadata(kNode));
    // A node's form answers with a message of its own kind that carries the position, not with
    // INVENTORY_FIELDS.
    auto closed = server.waitForMessage<proto::PROTO_TOSERVER_NODEMETA_FIELDS>(
        proto::toServerCommand<proto::PROTO_TOSERVER_NODEMETA_FIELDS>());
    ASSERT_TRUE(closed);
    EXPECT_EQ(kNode.X, closed->p().x());
    ASSERT_EQ(1, closed->fields_size());
    EXPECT_EQ("closeui", closed->fields(0).name());
}

TEST_F(FormWindow, ANodeTheClientLacksIsAskedForOnceThenTheFormIsDrawnAgain)
{
    ASSERT_TRUE(connectedWorld());
    inventory(30, 0, {{0, "default:dirt", 3}});
    const std::string form = "size[8,9]list[nodemeta:40,6,3;main;0,0.5;4,1;]list[current_player;main;0,3;8,4;]";
    VxUICommonUI* ui = serverForm(form);
    const int request = proto::toServerCommand<proto::PROTO_TOSERVER_POS_METADATA>();
    auto asked = server.waitForMessage<proto::PROTO_TOSERVER_POS_METADATA>(request);
    ASSERT_TRUE(asked);
    EXPECT_EQ(kFarChest.X, asked->pos().x());
    // The list that cannot be drawn yet keeps its number: the player's list is clone_listbg1 even
    // though there is no clone_listbg0.
    EXPECT_EQ(nullptr, node("common_ui", "clone_listbg0"));
    EXPECT_NE(nullptr, node("common_ui", "clone_listbg1"));
    // Inventory messages redraw the lists, but the node is not asked for again.
    inventory(30, 0, {{0, "default:dirt", 4}});
    inventory(30, 0, {{0, "default:dirt", 5}});

    // The answer: the metadata lands in the map and the remembered form is drawn again.
    NodeMetadata meta(&parts->itemdef);
    // Slot 2 is filled so that the icon on pNode2 can only come from this answer.
    meta.getInventory()->addList("main", 4)->getItem(2) = ItemStack("default:stone", 6, 0, "", &parts->itemdef);
    std::ostringstream os(std::ios::binary);
    meta.serialize(os);
    proto::PROTO_TOCLIENT_POS_METADATA answer;
    answer.mutable_pos()->set_x(kFarChest.X);
    answer.mutable_pos()->set_y(kFarChest.Y);
    answer.mutable_pos()->set_z(kFarChest.Z);
    answer.set_metadata(os.str());
    // The answer needs a block to put its metadata in, and this far position has none yet.
    world->getClientMap().createBlock(getNodeBlockPos(kFarChest));
    deliver(answer);
    // No form was sent again here; delivering the answer alone made the window draw the first
    // list.
    ASSERT_NE(nullptr, node("common_ui", "pNode2"));
    EXPECT_NE(nullptr, node("common_ui", "pNode2")->getChildByName("iconSprite"));
    // Whatever the client sent before a later answer has reached the server with it.
    ui->pressButton("nothing");
    mgr()->hide("common_ui");
    // The wait matters: messages arrive in order, so once "closeui" is there, any second request
    // made by the redraws would be there too and counted below.
    ASSERT_EQ(1u, inventoryFields(1).count("closeui"));
    EXPECT_EQ(1u, receivedOf(request));
}

TEST_F(FormWindow, TwoTouchesInOneListMoveTheStackThereAndOneSlotTwiceLetsGo)
{
    ASSERT_TRUE(connectedWorld());
    inventory(30, 0, {{0, "default:dirt", 3}});
    VxUICommonUI* ui = serverForm("size[8,6]list[current_player;main;0,1;8,4;]");
    ui->touchListCell(0, 0);
    EXPECT_EQ(0, ui->selection().index);
    EXPECT_NE(nullptr, node("common_ui", "bag_hightlight_copy"));
    // Touching the selected slot again clears the selection and its highlight.
    ui->touchListCell(0, 0);
    EXPECT_FALSE(ui->selection().selected());
    EXPECT_EQ(nullptr, node("common_ui", "bag_hightlight_copy"));
    ui->touchListCell(0, 0);
    // Slot 9 is empty, so the whole stack of 3 goes there. The action names the count, then
    // inventory, list and slot of the source and of the target.
    ui->touchListCell(0, 9);
    auto move = server.waitForMessage<proto::PROTO_TOSERVER_INVENTORY_ACTION>(
        proto::toServerCommand<proto::PROTO_TOSERVER_INVENTORY_ACTION>());
    ASSERT_TRUE(move);
    EXPECT_EQ("Move 3 current_player main 0 current_player main 9", move->s());
    EXPECT_FALSE(ui->selection().selected());
}

TEST_F(FormWindow, AGridLargerThanItsListDrawsOnlyTheListsSlots)
{
    offlineWorld();
    // The only item lies in the last slot, 19, the edge between the cells drawn and those left
    // out: the form's grid has 8 x 4 = 32 places for 20 slots.
    inventory(20, 0, {{19, "default:dirt", 2}});
    serverForm("size[10,6]list[current_player;main;0,1;8,4;]");
    e2d::Node* background = node("common_ui", "clone_listbg0");
    ASSERT_NE(nullptr, background);
    int cells = 0;
    // The background may have other children, so only names that begin with "pNode" are counted.
    for (const auto& child : background->getChildren())
        cells += child->getName().rfind("pNode", 0) == 0 ? 1 : 0;
    EXPECT_EQ(20, cells);
    EXPECT_NE(nullptr, node("common_ui", "pNode19"));
    EXPECT_EQ(nullptr, node("common_ui", "pNode20"));
    // The background: eight cells and their borders wide, four high.
    e2d::Node* templ = node("common_ui", "ItemTemplate");
    // The size follows the form's grid and not the 20 cells drawn, with 2 added to each cell's
    // width and height for the border.
    EXPECT_FLOAT_EQ(8 * (templ->getContentSize().width + 2), background->getContentSize().width);
    EXPECT_FLOAT_EQ(4 * (templ->getContentSize().height + 2), background->getContentSize().height);
}
