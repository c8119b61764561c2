// Behaviour from widget names ("btn_close!!", "btn_bag!bag", "#note.buy@12", "*coin",
// "**coin", ...), the allow-list of notifications a layout may post, the plain click, and the
// localisation of texts, fonts and sizes when a game language is set.

#include "UIFixture.h"

#include "app/core/VxGetStrRes.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"
#include "ui/TextField.h"

using namespace uitest;
using e2d::Node;
using e2d::Vec2;
namespace ui = e2d::ui;

namespace {

// Buttons in a row along the bottom, 100 apart, so each can be tapped alone.
std::string button(const std::string& name, int slot, const std::string& kind = "Button") {
    // Slot n sits at x = 60 + 100 * n. With a width of 80 that leaves 20 points between
    // neighbours, so a tap reaches one button.
    return R"({"kind": ")" + kind + R"(", "name": ")" + name + R"(", "size": [80, 60], "position": [)" +
           std::to_string(60 + slot * 100) + ", 100]}";
}

class NameWiring : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        std::string widgets;
        // A name is cut at its first separator, so "btn*coin", "btn~press@x" and "btn!" all end up
        // as "btn". Tests tell them apart by their order here, which must be kept.
        const char* names[] = {"btn_close!!",        "btn_bag!bag",  "btn_go|shop",  "btn_buy#note.buy@12",
                               "btn_buy2#note.buy",  "btn*coin",     "btn2**coin",   "btn~press@x",
                               "btn!",               "btn_plain",    "btn_hide^chat", "btn_event$refresh",
                               "btn_bad#game.ui.exit@x"};
        for (int i = 0; i < int(std::size(names)); ++i)
            widgets += (i ? ", " : "") + button(names[i], i);
        // The panel needs touchEnabled to receive a touch. It sits above the row of buttons, out
        // of their way.
        widgets += R"(, {"kind": "Panel", "name": "panel!bag", "size": [80, 60], "position": [60, 250],
                        "touchEnabled": true})";
        widgets += R"(, {"kind": "CheckBox", "name": "chk_music$music", "position": [60, 400]})";
        // The animation's end frame, 5, lets a test recognise that this one is playing.
        layout("home", layoutJson(widgets, R"({"animations": [{"name": "press", "start": 0, "end": 5}]})"));
        layout("bag", layoutJson(""));
        layout("shop", layoutJson(""));
        layout("chat", layoutJson(""));
        // Each screen that a button may open needs a probe as well as a layout before the manager
        // starts.
        for (const char* n : {"home", "bag", "shop", "chat"}) probe(n);
        startManager();
        mgr()->show("home");
        home = probeOf("home");
        watch("game.ui.lead.callback", false);
        watch("note.buy");
    }
    // Takes the name after cutting, and reaches the first node that has it. A failed ASSERT leaves
    // only this helper, not the calling test.
    void release(const std::string& cutName) {
        Node* node = home->getNodeByName(cutName);
        ASSERT_NE(node, nullptr) << cutName;
        tap(node->getWorldPosition());
    }
    ProbeScreen* home = nullptr;
};

} // namespace

TEST_F(NameWiring, CloseButtonPlaysTheClickHidesItsScreenThenTellsTheGuide) {
    EXPECT_EQ(home->getNodeByName("btn_close!!"), nullptr) << "the name is cut";
    // The observer writes into the same event list as the sound and post services, which makes the
    // order of all three visible.
    addObserver("game.ui.hide", [this](void*) { services.events.push_back("hide"); }, this);
    release("btn_close");
    EXPECT_FALSE(mgr()->isShow("home"));
    // The click sounds while the screen is still up, and the guide is told only after the screen
    // has gone.
    EXPECT_EQ(services.events,
              (std::vector<std::string>{"sound:ui_button", "hide", "post:game.ui.lead.callback"}))
        << "the hide posts \"tips\" once it runs";
    ASSERT_EQ(services.touches.size(), 1u) << "the touch is recorded";
}

TEST_F(NameWiring, ScreenActionsToggleSwapHideAndFireEvents) {
    release("btn_bag");
    EXPECT_TRUE(mgr()->isShow("bag"));
    release("btn_bag");
    EXPECT_FALSE(mgr()->isShow("bag")) << "each release toggles";

    // The screen has to be showing first, or the hide would prove nothing.
    mgr()->show("chat");
    release("btn_hide");
    EXPECT_FALSE(mgr()->isShow("chat"));
    EXPECT_TRUE(mgr()->isShow("home"));

    int refreshes = 0;
    // The handler counts a call only when its data is null, so this checks the argument as well as
    // the call.
    home->addEventHandler("refresh", [&](void* data) { refreshes += data == nullptr; });
    release("btn_event");
    EXPECT_EQ(refreshes, 1);

    // Left until last, because this swap hides "home" and its buttons with it.
    release("btn_go");
    EXPECT_FALSE(mgr()->isShow("home"));
    EXPECT_TRUE(mgr()->isShow("shop"));
}

TEST_F(NameWiring, NotificationsCarryTheirValueAndOnlyAllowedOnesArePosted) {
    release("btn_buy");
    release("btn_buy2");
    ASSERT_EQ(postsOf("note.buy"), 2);
    std::vector<std::string> values;
    // `posted` also holds the guide's notification, so the values are picked by name.
    for (const auto& p : posted)
        if (p.first == "note.buy") values.push_back(p.second);
    // "@12" travels as the text "12". Without an "@" part the value is an empty string.
    EXPECT_EQ(values, (std::vector<std::string>{"12", ""}));

    int exits = 0;
    // A real observer counts here, so the check does not depend on what the fixture watches.
    addObserver("game.ui.exit", [&](void*) { ++exits; }, this);
    release("btn_bad");
    EXPECT_EQ(exits, 0) << "a layout may not post what is not on the list";
    EXPECT_TRUE(logged("may not post \"game.ui.exit\""));
    EXPECT_TRUE(VxUIMgr::isWiredNotificationAllowed("net.closed"));
    // Sharing the "net." beginning with an allowed name is not enough: whole names are compared.
    EXPECT_FALSE(VxUIMgr::isWiredNotificationAllowed("net.receiverdata"));
}

TEST_F(NameWiring, SoundsReplaceOrJoinTheClick) {
    // The first widget cut to "btn" is the one from "btn*coin".
    release("btn");
    EXPECT_EQ(services.soundNames(), std::vector<std::string>{"coin"}) << "\"*coin\": no click";
    services.sounds.clear();
    release("btn2");
    // Two stars keep the click and play the named sound after it, at the click's volume and
    // without looping.
    EXPECT_EQ(services.soundNames(), (std::vector<std::string>{"ui_button", "coin"}));
    EXPECT_FLOAT_EQ(services.sounds[1].volume, 0.1f);
    EXPECT_FALSE(services.sounds[1].loop);
    services.sounds.clear();
    // Ten points up and to the right of its position is still within the 80 x 60 panel.
    tap(home->getNodeByName("panel")->getWorldPosition() + Vec2(10, 10));
    EXPECT_TRUE(mgr()->isShow("bag")) << "the panel did its action";
    EXPECT_TRUE(services.sounds.empty()) << "but a panel wired by name plays no click";
}

TEST_F(NameWiring, AnimationsStartWhenTheTouchBegins) {
    Node* b = home->getNodeByName("btn");
    ASSERT_NE(b, nullptr);
    // "btn~press@x" is the second widget cut to "btn": take the one at slot 7.
    Node* pressButton = home->getNodeByName("btn", 1);
    ASSERT_NE(pressButton, nullptr);
    touch(e2d::TouchPhase::Began, pressButton->getWorldPosition());
    e2d::ActionTimeline* timeline = home->getUIAction();
    EXPECT_TRUE(timeline->isPlaying());
    // The timeline's own state is checked between Began and Ended, so an animation started by the
    // release would fail here.
    EXPECT_EQ(timeline->getEndFrame(), 5) << "\"press\" began with the touch";
    EXPECT_TRUE(services.sounds.empty());
    touch(e2d::TouchPhase::Ended, pressButton->getWorldPosition());
    // The click belongs to the release: the list was still empty while the finger was down.
    EXPECT_EQ(services.soundNames(), std::vector<std::string>{"ui_button"});
    EXPECT_EQ(services.touches.size(), 1u);
    EXPECT_EQ(postsOf("game.ui.lead.callback"), 1) << "the stray \"@\" and \"x\" are skipped";
}

TEST_F(NameWiring, PlainButtonsClickAndSeparatorsWithoutArgumentsBindNothing) {
    release("btn_plain");
    // The guide hears of a plain click before the sound, the reverse of the order for the wired
    // close button.
    EXPECT_EQ(services.events, (std::vector<std::string>{"post:game.ui.lead.callback", "sound:ui_button"}));
    EXPECT_TRUE(services.touches.empty()) << "a plain click records no touch";

    services.events.clear();
    // "btn!" was cut to "btn" too: the third of that name, at slot 8.
    Node* bare = home->getNodeByName("btn", 2);
    ASSERT_NE(bare, nullptr);
    // A separator with nothing after it differs from no separator at all: "btn_plain" clicks,
    // while this button gets no listener and stays silent.
    EXPECT_FALSE(dynamic_cast<ui::Widget*>(bare)->getTouchEventListener()) << "no callback at all";
    tap(bare->getWorldPosition());
    EXPECT_TRUE(services.events.empty());
}

TEST_F(NameWiring, CheckBoxesRunTheirActionsOnEveryChangeQuietly) {
    int heard = 0;
    home->addEventHandler("music", [&](void*) { ++heard; });
    auto* check = dynamic_cast<ui::CheckBox*>(home->getNodeByName("chk_music"));
    ASSERT_NE(check, nullptr);
    tap(check->getWorldPosition());
    EXPECT_TRUE(check->isSelected());
    tap(check->getWorldPosition());
    EXPECT_FALSE(check->isSelected());
    // The handler is told of the change but not of the new state, so both taps count alike.
    EXPECT_EQ(heard, 2) << "selected and unselected alike";
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_EQ(postsOf("game.ui.lead.callback"), 0);
}

namespace {

// The sizes cover each case of the size rule, and "Text_missing" has no row in the table below.
// "group!bag" is a plain node and not a widget, to show how such a name enters the paths of its
// children.
const std::string kTexts = R"(
    {"kind": "Panel", "name": "Panel_1", "size": [600, 400], "children": [
      {"kind": "Text", "name": "Text_title", "text": "Bag", "fontSize": 30, "fontName": "font/en_mnktzt.ttf"},
      {"kind": "Text", "name": "Text_36", "text": "x", "fontSize": 36},
      {"kind": "Text", "name": "Text_20", "text": "x", "fontSize": 20},
      {"kind": "Text", "name": "Text_24", "text": "x", "fontSize": 24},
      {"kind": "Text", "name": "Text_40", "text": "x", "fontSize": 40},
      {"kind": "Text", "name": "Text_empty", "text": ""},
      {"kind": "Text", "name": "Text_missing", "text": "as laid out"},
      {"kind": "TextField", "name": "field_name", "text": "", "placeholder": "Name", "fontName": "x.ttf"},
      {"kind": "Node", "name": "group!bag", "children": [
        {"kind": "Text", "name": "Text_inner#note.buy", "text": "inner"}]}
    ]}
)";

class Localisation : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // A key is the layout's name followed by the node names down to the text, each cut at its
        // first separator. A field's placeholder adds ".PlaceHolder". "Text_empty" has a row on
        // purpose, so that a lookup would be noticed.
        tree.addPlain("data/conf/zz/zz_ui_strres.csv",
                      "id=value\n"
                      "bag.Layer.Panel_1.Text_title=Sac\n"
                      "bag.Layer.Panel_1.Text_empty=never\n"
                      "bag.Layer.Panel_1.field_name.PlaceHolder=Nom\n"
                      "bag.Layer.Panel_1.group.Text_inner=Dedans\n");
        layout("bag", layoutJson(kTexts));
        probe("bag");
    }
    // The language and the loaded table outlive a test. The setting is cleared first, because the
    // reload reads it, and both come before the base class takes its surroundings down.
    void TearDown() override {
        g_settings->set("game_language", "");
        reloadStrRes();
        UIFixture::TearDown();
    }
    // Null when the node is missing or is not a T. The screen must have been shown.
    template <class T> T* get(const std::string& n) { return dynamic_cast<T*>(probeOf("bag")->getNodeByName(n)); }
};

} // namespace

TEST_F(Localisation, TextsFontsAndSizesFollowTheLanguage) {
    // The language is set and the table loaded before the screen is shown, since the texts are
    // replaced as the layout loads.
    g_settings->set("game_language", "zz");
    reloadStrRes();
    startManager();
    mgr()->show("bag");
    EXPECT_EQ(get<ui::Text>("Text_title")->getString(), "Sac") << "key bag.Layer.Panel_1.Text_title";
    // The language code takes the place of "en" in the font's file name.
    EXPECT_EQ(get<ui::Text>("Text_title")->getFontName(), "font/zz_mnktzt.ttf");
    EXPECT_EQ(get<ui::Text>("Text_36")->getFontName(), "") << "an empty font name stays";
    struct Size {
        const char* name;
        float expected;
    };
    // No single factor gives these sizes: 30 and 24 both become 23, 20 stays, and 40 becomes 30.
    for (const Size& s : {Size{"Text_title", 23}, Size{"Text_36", 26}, Size{"Text_20", 20},
                          Size{"Text_24", 23}, Size{"Text_40", 30}})
        EXPECT_FLOAT_EQ(get<ui::Text>(s.name)->getFontSize(), s.expected) << s.name;
    EXPECT_EQ(get<ui::Text>("Text_empty")->getString(), "") << "an empty text is never looked up";
    EXPECT_EQ(get<ui::Text>("Text_missing")->getString(), "as laid out");
    EXPECT_EQ(get<ui::TextField>("field_name")->getPlaceHolder(), "Nom");
    // "x.ttf" is replaced too, so any font name that is not empty gives way to the language's
    // font.
    EXPECT_EQ(get<ui::TextField>("field_name")->getFontName(), "font/zz_mnktzt.ttf");
    // A plain node keeps its whole name but lends only its first token to the paths below.
    EXPECT_NE(probeOf("bag")->getNodeByName("group!bag"), nullptr);
    // The path uses "group" and "Text_inner", without "!bag" and "#note.buy".
    EXPECT_EQ(get<ui::Text>("Text_inner")->getString(), "Dedans");
}

TEST_F(Localisation, WithoutALanguageNothingChangesButNamesAreCut) {
    reloadStrRes();
    startManager();
    mgr()->show("bag");
    EXPECT_EQ(get<ui::Text>("Text_title")->getString(), "Bag");
    EXPECT_EQ(get<ui::Text>("Text_title")->getFontName(), "font/en_mnktzt.ttf");
    // With a language set, the same text would have shrunk to 30.
    EXPECT_FLOAT_EQ(get<ui::Text>("Text_40")->getFontSize(), 40);
    EXPECT_EQ(get<ui::TextField>("field_name")->getPlaceHolder(), "Name");
    EXPECT_NE(get<ui::Text>("Text_inner"), nullptr) << "still cut and wired";
}
