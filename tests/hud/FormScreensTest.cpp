// The screens that draw server forms natively: the prompt (one answer a form), house moving,
// the timed bar (filled, cancelled, endless), fishing (caught, stopped, a form for another
// screen) and the two travel-station screens, answering the scripted server through the form
// bridge.
#include "HudFixture.h"

#include "hud/VXUITravel.h"
#include "hud/VXUIsetTravel.h"
#include "hud/VxUIFishing.h"
#include "hud/VxUILoadBar_lua.h"
#include "hud/VxUILuapromptconf.h"
#include "hud/VxUIMoveHome.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"

#include "ClientActiveObject.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "ObjectRoles.h"
#include "ProtoCommands.h"
#include "packet_toserver.pb.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <map>

using namespace hudtest;

namespace {

using Fields = std::map<std::string, std::string>;

// The player's avatar: whether the fishing line is out, and the actions played.
class Angler : public ClientActiveObject, public VxAvatarAnimations, public VxAngler {
public:
    Angler() : ClientActiveObject(1, nullptr, nullptr) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    bool isPlayingAttack() const override { return false; }
    // Keeps the names in order, so a test can check which actions the screen started and how
    // often.
    void playAction(const std::string& action, float) override { actions.push_back(action); }
    void playToolAnimation() override {}
    void resetToolAnimation() override {}
    bool isFishing() const override { return lineOut; }
    v3f getRodTipWorldPos() const override { return v3f(); }
    v3f getFishingLineEnd() const override { return v3f(); }
    // Set by the tests. It decides whether stopping the fishing answers the form or just closes
    // the screen.
    bool lineOut = false;
    std::vector<std::string> actions;
};

// Opens forms from their text as the server would send them, works the screen that takes them, and
// compares the fields that reach the scripted server. Forms without a node and forms of a node
// answer with different commands, so there is a set of helpers for each.
class FormScreens : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        ASSERT_TRUE(connectScripted());
        // The player exists once the connection stands, so the avatar is hooked in last.
        world->getLocalPlayer()->avatar = &angler;
    }
    void TearDown() override {
        // The avatar belongs to this fixture, so the player lets go of it before the world is torn
        // down. The check covers a SetUp that stopped before there was a player.
        if (world && world->getLocalPlayer())
            world->getLocalPlayer()->avatar = nullptr;
        HudFixture::TearDown();
    }
    // Opens a form that belongs to no node. The station tests pass a position instead of a name.
    void serverForm(const std::string& text, const std::string& name = "devform") {
        VxUIFormSpec::getInstance()->showUImgr(text, name);
    }
    // Every INVENTORY_FIELDS (or NODEMETA_FIELDS) the server received by now, after waiting
    // for `atLeast` of them.
    template <class M>
    std::vector<Fields> answers(size_t atLeast) {
        const int command = proto::toServerCommand<M>();
        // With 0 nothing is waited for, and the result is what has arrived so far.
        if (atLeast > 0)
            server.waitForCommand(command, atLeast);
        std::vector<Fields> out;
        // Goes through everything received since the connection was made, so the answers of one
        // test add up. Frames of the command that cannot be parsed are left out.
        for (const auto& f : server.frames())
            if (f.command == command)
                if (auto m = f.as<M>()) {
                    Fields fields;
                    for (const auto& field : m->fields())
                        fields[field.name()] = field.value();
                    out.push_back(fields);
                }
        return out;
    }
    std::vector<Fields> formAnswers(size_t atLeast) { return answers<proto::PROTO_TOSERVER_INVENTORY_FIELDS>(atLeast); }
    std::vector<Fields> nodeAnswers(size_t atLeast) { return answers<proto::PROTO_TOSERVER_NODEMETA_FIELDS>(atLeast); }
    // A marker answer after the ones a test expects: everything sent before it has arrived.
    std::vector<Fields> formAnswersSettled(size_t expected) {
        // The marker takes the same way as real answers and so arrives after them. For 2 expected
        // answers the helper waits for 3 and drops the last.
        VxUIFormSpec::getInstance()->acceptInput(v3s16(0, 0, 0), {marker()}, "", false, true);
        std::vector<Fields> all = formAnswers(expected + 1);
        all.pop_back();
        return all;
    }
    std::vector<Fields> nodeAnswersSettled(size_t expected) {
        // The station's position and the final false send the marker as a node's answer, so that
        // it lands among the answers being counted.
        VxUIFormSpec::getInstance()->acceptInput(kStation, {marker()}, "", false, false);
        std::vector<Fields> all = nodeAnswers(expected + 1);
        all.pop_back();
        return all;
    }
    static VxFieldSpec marker() {
        VxFieldSpec button;
        // A button answers its name with its label, so this one arrives as marker = "-".
        button.kind = VxFieldSpec::KIND_BUTTON;
        button.name = "marker";
        button.label = "-";
        return button;
    }
    std::string textOf(const std::string& screenName, const std::string& name) {
        auto* t = dynamic_cast<e2d::ui::Text*>(node(screenName, name));
        return t ? t->getString() : "<none>";
    }
    int barOf(const std::string& screenName, const std::string& name) {
        auto* b = dynamic_cast<e2d::ui::LoadingBar*>(node(screenName, name));
        // Fractions are cut off. A missing bar gives -1, which no real percentage can be.
        return b ? static_cast<int>(b->getPercent()) : -1;
    }
    void station(const std::string& form) {
        // Metadata can be set only in a block that exists, so the block around the station comes
        // first. A second call puts a new form on the same node.
        world->getClientMap().createBlock(getNodeBlockPos(kStation));
        auto* meta = new NodeMetadata(&parts->itemdef);
        meta->setString("formspec", form);
        ASSERT_TRUE(world->getClientMap().setNodeMetadata(kStation, meta));
    }
    static std::string stationButtons(int n) {
        std::string out;
        // Names count from 1, while the screens' choose() counts from 0: go_3 is choose(2).
        for (int i = 1; i <= n; ++i)
            out += "button[0,0;1,1;go_" + std::to_string(i) + ";Stop " + std::to_string(i) + "]";
        return out;
    }
    // Three different coordinates, so an answer with swapped axes would be noticed.
    const v3s16 kStation{3, 4, 5};
    Angler angler;
};

// The ok button labels the confirming side and no the closing side. The uibelongto element names
// the screen that takes the form.
const char* const kPrompt = "uibelongto[lua_promptconf]label[0,0;Take the ferry?]button[0,0;1,1;ok;Travel]"
                            "button[0,0;1,1;no;Stay]";

} // namespace

TEST_F(FormScreens, APromptConfirmedAnswersOkOnlyAndOneClosedAnswersTheCancelButton)
{
    serverForm(kPrompt);
    ASSERT_TRUE(mgr()->isShow("lua_promptconf"));
    EXPECT_EQ("Travel", textOf("lua_promptconf", "text_sure"));
    EXPECT_EQ("Stay", textOf("lua_promptconf", "text_close"));
    press("lua_promptconf", "process");
    EXPECT_FALSE(mgr()->isShow("lua_promptconf"));
    serverForm(kPrompt);
    // Closed without a press, the prompt still answers, with its no button. The confirmed prompt
    // above was hidden too, and the list of exactly two answers shows that it did not add a second
    // one.
    mgr()->hide("lua_promptconf");
    EXPECT_EQ((std::vector<Fields>{{{"ok", "Travel"}}, {{"no", "Stay"}}}), formAnswersSettled(2));
}

TEST_F(FormScreens, HouseMovingListsARowPerChoiceAndATapAnswersItThenCloseui)
{
    serverForm("uibelongto[banjia]uititle[Move your house]label[0,0;Pick a plot]button[0,0;1,1;p1;North]"
               "button[0,0;1,1;p2;Lake]button[0,0;1,1;p3;Hill]");
    auto* ui = screen<VxUIMoveHome>("banjia");
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ("Move your house", textOf("banjia", "text_title"));
    EXPECT_TRUE(node("banjia", "panel_tishi")->isVisible());
    std::vector<e2d::Node*> rows;
    std::function<void(e2d::Node*)> walk = [&](e2d::Node* n) {
        for (const auto& c : n->getChildren()) {
            // The visibility check leaves out a hidden node that bears the same name as the rows.
            if (c->getName() == "btn_tmep" && c->isVisible())
                rows.push_back(c.get());
            walk(c.get());
        }
    };
    walk(node("banjia", "scrollview_llist"));
    ASSERT_EQ(3u, rows.size());
    const float rowHeight = node("banjia", "btn_tmep")->getContentSize().height;
    // The y axis points up, so an earlier row has the larger y. Rows are their height plus a gap
    // of 10 apart.
    EXPECT_FLOAT_EQ(rowHeight + 10.f, rows[0]->getPositionY() - rows[1]->getPositionY());
    EXPECT_FLOAT_EQ(rowHeight + 10.f, rows[1]->getPositionY() - rows[2]->getPositionY());
    // Counted from 0, so this is the second row, p2. The choice and closeui go out as two separate
    // answers, in this order.
    ui->choose(1);
    EXPECT_FALSE(mgr()->isShow("banjia"));
    EXPECT_EQ((std::vector<Fields>{{{"p2", "Lake"}}, {{"closeui", "true"}}}), formAnswersSettled(2));
}

TEST_F(FormScreens, ATimedBarFillsInItsDurationThenAnswersAndFreesThePlayer)
{
    serverForm("uibelongto[backhome_forlua]label[0,0;Gathering]button[0,0;1,1;stop;Cancel]loadingbar[4]");
    ASSERT_TRUE(mgr()->isShow("backhome_forlua"));
    EXPECT_TRUE(world->getLocalPlayer()->movementHold);
    EXPECT_EQ("Cancel", textOf("backhome_forlua", "text_close"));
    // 2 % every 0.08 s: one step a frame.
    std::vector<std::string> seen;
    // Fifty steps are needed, so the limit of 60 ends the loop even if the bar gets stuck.
    for (int i = 0; i < 60 && mgr()->isShow("backhome_forlua"); ++i) {
        // Slightly more than the step of 0.08 s, so that rounding cannot leave a frame without its
        // step. 50 steps of 0.08 s make the 4 s of the form.
        frames(1, 0.081f);
        const std::string percent = textOf("backhome_forlua", "text_percent");
        if (seen.empty() || seen.back() != percent)
            seen.push_back(percent);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("2%", seen.front());
    EXPECT_EQ("100%", seen.back());
    // 2, 4 and so on to 100 are 50 different texts, so no step was skipped.
    EXPECT_EQ(50u, seen.size());
    EXPECT_FALSE(mgr()->isShow("backhome_forlua"));
    EXPECT_FALSE(world->getLocalPlayer()->movementHold);
    EXPECT_EQ((std::vector<Fields>{{{"stop", "Cancel"}}}), formAnswersSettled(1));
}

TEST_F(FormScreens, ACancelledTimedBarAnswersItsFirstFieldWithTheCancelMark)
{
    serverForm("uibelongto[backhome_forlua]label[0,0;Gathering]field[herb;Herb;]button[0,0;1,1;stop;Cancel]"
               "loadingbar[4]");
    // 12 frames of 0.081 s are just under one of the four seconds, so the bar is cancelled
    // partway.
    frames(12, 0.081f);
    press("backhome_forlua", "cancel");
    EXPECT_FALSE(mgr()->isShow("backhome_forlua"));
    // With an input field in the form, cancelling sends that field with a fixed text and leaves
    // the stop button out. The endless bar's form below has no such field, and there the button is
    // the answer.
    EXPECT_EQ((std::vector<Fields>{{{"herb", "lmirnm"}}}), formAnswersSettled(1));
}

TEST_F(FormScreens, AnEndlessBarCyclesWithoutPercentUntilCancelled)
{
    serverForm("uibelongto[backhome_forlua]label[0,0;Waiting]button[0,0;1,1;stop;Cancel]loadingbar[0]");
    EXPECT_FALSE(node("backhome_forlua", "text_percent")->isVisible());
    // A duration of 0 means no end. The bar gains 2 % a frame, is full after 50 frames and starts
    // again from 0 on the next.
    frames(50, 0.02f);
    EXPECT_EQ(100, barOf("backhome_forlua", "backhome_bar"));
    frames(1, 0.02f);
    EXPECT_EQ(0, barOf("backhome_forlua", "backhome_bar"));
    // Almost four more rounds, none of which may close the screen or answer.
    frames(200, 0.02f);
    EXPECT_TRUE(mgr()->isShow("backhome_forlua"));
    press("backhome_forlua", "cancel");
    EXPECT_EQ((std::vector<Fields>{{{"stop", "Cancel"}}}), formAnswersSettled(1));
}

TEST_F(FormScreens, FishingAnswersTheCatchWhenFullAndTheOtherButtonsWhenStopped)
{
    const std::string fish = "uibelongto[lua_fishing]loadingbar[5]button[0,0;1,1;ok;Catch]button[0,0;1,1;no;Let go]";
    serverForm(fish);
    auto* ui = screen<VxUIFishing>("lua_fishing");
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(std::vector<std::string>{"FISH_ANIM"}, angler.actions);
    EXPECT_TRUE(world->getLocalPlayer()->control.fishing);
    // 51 frames of 0.101 s are 5.15 s, just past the 5 s of the form. The line is not out here, so
    // a full bar answers the catch without it.
    frames(51, 0.101f);
    EXPECT_FALSE(mgr()->isShow("lua_fishing"));
    EXPECT_FALSE(world->getLocalPlayer()->control.fishing);

    // Stopped with the line out: the other buttons; without a line: only closed.
    serverForm(fish);
    frames(10, 0.101f);
    // Must be set before the stop is posted, as the screen asks the avatar then.
    angler.lineOut = true;
    postNotification(notes::uiFishingStop);
    EXPECT_FALSE(mgr()->isShow("lua_fishing"));
    serverForm(fish);
    angler.lineOut = false;
    postNotification(notes::uiFishingStop);
    EXPECT_FALSE(mgr()->isShow("lua_fishing"));
    // Three forms were opened but two answers are expected: the stop without a line sends nothing.
    EXPECT_EQ((std::vector<Fields>{{{"ok", "Catch"}}, {{"no", "Let go"}}}), formAnswersSettled(2));
}

TEST_F(FormScreens, FishingShownForAnotherScreensFormStaysAsItWas)
{
    serverForm(kPrompt);
    // The current form belongs to the prompt, so the fishing screen must take no fields from it
    // and start no action.
    mgr()->show("lua_fishing");
    auto* ui = screen<VxUIFishing>("lua_fishing");
    ASSERT_NE(nullptr, ui);
    EXPECT_TRUE(ui->fields().empty());
    EXPECT_TRUE(angler.actions.empty());
}

TEST_F(FormScreens, AStationListsItsStopsInTwoColumnsAndATapAnswersThatStopAlone)
{
    // Captions and values take turns: the label after a caption holds the text that the screen
    // shows for it.
    const std::string labels = "label[0,0;Name of this station:]label[0,0;Harbour]label[0,0;Assigned to Network:]"
                               "label[0,0;Valley]label[0,0;Owned by:]label[0,0;bob]";
    // Five stops leave the last row of two half empty. Opening a form of four next must give 4
    // cells and not 9, so the old cells have to be cleared.
    for (int n : {5, 4}) {
        station("uibelongto[travelnet]" + labels + stationButtons(n));
        // The position makes this a node's form, so its answer goes out as node fields.
        VxUIFormSpec::getInstance()->showUImgr(world->getClientMap().getNodeMetadata(kStation)->getString("formspec"),
                                              kStation);
        ASSERT_TRUE(mgr()->isShow("travelnet"));
        std::vector<e2d::Node*> cells;
        std::function<void(e2d::Node*)> walk = [&](e2d::Node* node) {
            for (const auto& c : node->getChildren()) {
                if (c->getName() == "tempitem")
                    cells.push_back(c.get());
                walk(c.get());
            }
        };
        walk(node("travelnet", "stationlist"));
        EXPECT_EQ(static_cast<size_t>(n), cells.size()) << n;
        EXPECT_EQ("Harbour", textOf("travelnet", "text_stationname"));
        EXPECT_EQ("Valley", textOf("travelnet", "text_netname"));
        EXPECT_EQ("bob", textOf("travelnet", "text_user"));
    }
    // The third of the four stops now listed. The answer holds that button alone, without the
    // labels or the other stops.
    screen<VXUITravel>("travelnet")->choose(2);
    EXPECT_FALSE(mgr()->isShow("travelnet"));
    auto sent = nodeAnswersSettled(1);
    EXPECT_EQ((std::vector<Fields>{{{"go_3", "Stop 3"}}}), sent);
    auto last = server.waitForMessage<proto::PROTO_TOSERVER_NODEMETA_FIELDS>(
        proto::toServerCommand<proto::PROTO_TOSERVER_NODEMETA_FIELDS>(), 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(kStation.Z, last->p().z());
}

TEST_F(FormScreens, OnlyTheShownStationScreenTakesTheNode)
{
    station("uibelongto[travelnet_set]field[0,0;1,1;station_name;Name;]");
    // Shown once and hidden again, so that both screens are loaded and either could react to the
    // notification.
    mgr()->show("travelnet");
    mgr()->hide("travelnet");
    mgr()->show("travelnet_set");
    auto* travel = screen<VXUITravel>("travelnet");
    auto* set = screen<VXUIsetTravel>("travelnet_set");
    ASSERT_TRUE(travel && set);
    postNotification(notes::uiSetTravelnet, kStation);
    // The hidden screen keeps its starting position, although the same notification was posted to
    // both.
    EXPECT_EQ(v3s16(0, 0, 0), travel->position());
    EXPECT_EQ(1u, set->fields().size());

    // And the other way round.
    mgr()->hide("travelnet_set");
    mgr()->show("travelnet");
    station("uibelongto[travelnet]" + stationButtons(2));
    postNotification(notes::uiSetTravelnet, kStation);
    EXPECT_EQ(kStation, travel->position());
    EXPECT_EQ(2u, travel->fields().size());
    // Still the one field of its own earlier form: the hidden screen has not taken the two
    // buttons.
    ASSERT_EQ(1u, set->fields().size());
    EXPECT_EQ("station_name", set->fields()[0].name);
}

TEST_F(FormScreens, SavingAStationNeedsBothNamesAndMakesThePlayerItsOwner)
{
    station("uibelongto[travelnet_set]field[0,0;1,1;station_name;Name;]field[0,0;1,1;station_network;Net;]"
            "field[0,0;1,1;owner_name;Owner;]button_exit[0,0;1,1;station_set;Save]");
    VxUIFormSpec::getInstance()->showUImgr(world->getClientMap().getNodeMetadata(kStation)->getString("formspec"),
                                          kStation);
    auto* ui = screen<VXUIsetTravel>("travelnet_set");
    ASSERT_NE(nullptr, ui);
    // The owner is filled in from the player's name before anything is typed.
    EXPECT_EQ("ann", ui->getValueString("field_user"));
    ui->setValue("field_stationname", "Mill");
    press("travelnet_set", "save");
    // With the network name missing, the save is refused and the screen stays open. No answer goes
    // out, as the single one expected at the end shows.
    EXPECT_TRUE(mgr()->isShow("travelnet_set"));
    ui->setValue("field_netname", "Valley");
    // What is typed as the owner does not count: the answer below still carries the player's own
    // name.
    ui->setValue("field_user", "mallory");
    press("travelnet_set", "save");
    EXPECT_FALSE(mgr()->isShow("travelnet_set"));
    const Fields expected{
        {"station_name", "Mill"}, {"station_network", "Valley"}, {"owner_name", "ann"}, {"station_set", "Save"}};
    EXPECT_EQ(std::vector<Fields>{expected}, nodeAnswersSettled(1));
}
