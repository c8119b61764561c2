// The screen base's widget helpers: lookups, values by widget kind, placeholders, rich text
// from colour tags, touch listeners feeding the guide, screen events, effects, positions.

#include "UIFixture.h"

#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "ui/CheckBox.h"
#include "ui/LoadingBar.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextField.h"

using namespace uitest;
using e2d::Node;
using e2d::Vec2;
namespace ui = e2d::ui;

namespace {

// layoutJson splices these entries in after the backdrop panel, directly under the root. Two texts
// share the name "dup", one under the root and one inside Panel_1, so that lookups with a skip
// count have two matches to tell apart; tag 7 sits on the inner one. The sizes, anchors and
// positions feed the numbers expected by the rich text, touch and position tests, so a change here
// has to be carried there too.
const std::string kWidgets = R"(
    {"kind": "Text", "name": "dup", "text": "first"},
    {"kind": "Panel", "name": "Panel_1", "size": [400, 300], "anchor": [0.5, 0.5], "position": [300, 200],
     "children": [
       {"kind": "Text", "name": "dup", "text": "second", "tag": 7},
       {"kind": "Panel", "name": "Panel_2", "size": [100, 100], "anchor": [0, 1], "position": [50, 250],
        "children": [{"kind": "Text", "name": "deep", "text": "d", "position": [10, 20]}]},
       {"kind": "Text", "name": "txt_title", "text": "Title", "textColor": [10, 20, 30],
        "fontSize": 20, "size": [200, 40], "anchor": [0, 0], "position": [20, 30], "ignoreSize": false},
       {"kind": "TextField", "name": "field", "placeholder": "type here"},
       {"kind": "TextAtlas", "name": "atlas", "text": "0"},
       {"kind": "LoadingBar", "name": "bar", "percent": 50},
       {"kind": "CheckBox", "name": "check"},
       {"kind": "Button", "name": "btn_go", "size": [100, 50], "position": [200, 150]}
     ]}
)";

// One shown screen per test, built from kWidgets. Widget state carries over between the checks
// inside a test but not from one test to the next.
class WidgetHelpers : public UIFixture {
protected:
    // The order matters: the base SetUp empties the module registry and points file access at the
    // resource tree, so the layout and the factory can only be added after it, and both have to
    // exist before show() builds the screen. The extra root JSON gives the root tag 3.
    void SetUp() override {
        UIFixture::SetUp();
        layout("helpers", layoutJson(kWidgets, "", R"(, "tag": 3)"));
        probe("helpers");
        startManager();
        mgr()->show("helpers");
        screen = probeOf("helpers");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointer without checking it again.
        ASSERT_NE(screen, nullptr);
    }
    // Null means either that no node has the name or that the node found is of another type, since
    // dynamic_cast passes a null pointer through.
    template <class T> T* get(const std::string& name) {
        return dynamic_cast<T*>(screen->getNodeByName(name));
    }
    // Not owned: the probes map of the fixture holds the shared pointer. The name also hides the
    // base's screen<T>() template, which has to be called here as UIFixture::screen<T>(name).
    ProbeScreen* screen = nullptr;
};

} // namespace

TEST_F(WidgetHelpers, LookupsSearchDepthFirstFromTheRoot) {
    auto* first = get<ui::Text>("dup");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString(), "first");
    // The second argument is the number of earlier matches to skip. In depth-first order 0 gives
    // the "dup" under the root, 1 the one in Panel_1, and 2 runs out of matches and gives null.
    auto* second = dynamic_cast<ui::Text*>(screen->getNodeByName("dup", 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getString(), "second");
    EXPECT_EQ(screen->getNodeByName("dup", 2), nullptr);
    EXPECT_EQ(screen->getNodeByName("Layer"), screen->getUINode()) << "the root itself counts";
    EXPECT_EQ(screen->getNodeByName("deep")->getName(), "deep");
    EXPECT_EQ(screen->getNodeByFullPath("deep"), screen->getNodeByName("deep"));
    EXPECT_EQ(screen->getNodeByTag(7), second);
    EXPECT_EQ(screen->getNodeByTag(3), screen->getUINode());
    EXPECT_EQ(screen->getNodeByTag(0), nullptr) << "tag 0 finds nothing";
    EXPECT_EQ(screen->getNodeByName(""), nullptr);
    // The cast passes a typed null C string, a different input from the empty name checked just
    // before.
    EXPECT_EQ(screen->getNodeByName(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(screen->getWidgetByName("Layer"), nullptr) << "the root layer is no widget";
    EXPECT_NE(screen->getWidgetByName("btn_go"), nullptr);

    EXPECT_EQ(screen->getNodeByName("no_such"), nullptr);
    // back() on an empty vector is undefined, hence the fatal check first. Only the newest entry
    // is compared, because earlier failed lookups may have been recorded as well.
    ASSERT_FALSE(screen->missedLookups().empty());
    EXPECT_EQ(screen->missedLookups().back(), "no_such");

    // Constructed directly rather than through the manager, so no layout was ever loaded for it.
    ProbeScreen detached;
    EXPECT_EQ(detached.getNodeByName("dup"), nullptr) << "nothing without a root";
    EXPECT_EQ(detached.getValueString("dup"), "");
}

TEST_F(WidgetHelpers, ValuesFollowTheWidgetKind) {
    struct Case {
        std::string name;
        std::string written;
        std::string read;
    };
    const Case cases[] = {
        {"txt_title", "abc", "abc"},
        {"field", "typed", "typed"},
        {"atlas", "123", "123"},
        {"check", "1", "1"},
        {"check", "abc", "0"}, // not a number: cleared
        {"check", "7", "1"},
        {"bar", "42", ""},     // a loading bar reads as nothing
        {"Panel_1", "x", ""},  // a panel takes no value
    };
    // The rows run in order on the same widgets. The three "check" rows each flip the box: "1"
    // sets it, "abc" clears it, "7" sets it again, so a write that was ignored would show. The
    // loop leaves "abc" in txt_title, which a later check relies on.
    for (const Case& c : cases) {
        screen->setValue(c.name, c.written);
        EXPECT_EQ(screen->getValueString(c.name), c.read) << c.name << " <- " << c.written;
    }
    // The bar stands at 42 after the loop, so reaching 0 proves the write. A literal 0 is also a
    // null pointer constant, and this call has to be taken as a number, not as missing text. The
    // percentage is read from the widget itself because getValueString gives nothing for a bar.
    screen->setValue("bar", 0);
    EXPECT_FLOAT_EQ(get<ui::LoadingBar>("bar")->getPercent(), 0.f) << "the number 0 is 0 percent";
    screen->setValue("bar", "42");
    EXPECT_FLOAT_EQ(get<ui::LoadingBar>("bar")->getPercent(), 42.f);
    screen->setLoadingBarScreen("bar", 77);
    EXPECT_FLOAT_EQ(get<ui::LoadingBar>("bar")->getPercent(), 77.f);
    screen->setLoadingBarScreen("txt_title", 5); // not a loading bar: nothing
    EXPECT_EQ(screen->getValueString("txt_title"), "abc");

    // The integer is read from the leading digits, so "12abc" gives 12, and empty text gives 0.
    screen->setValue("txt_title", "12abc");
    EXPECT_EQ(screen->getValueInt("txt_title"), 12);
    screen->setValue("txt_title", "");
    EXPECT_EQ(screen->getValueInt("txt_title"), 0);
    // Tag 7 reaches the inner "dup", which a plain lookup by name would miss in favour of the
    // outer one.
    screen->setValue(7, "by tag");
    EXPECT_EQ(screen->getValueString(7), "by tag");
    screen->setValue(7, -3);
    EXPECT_EQ(screen->getValueInt(7), -3);
    screen->setValue("missing", "x"); // nothing happens
}

TEST_F(WidgetHelpers, PlaceholdersOfFieldsAndTheirEditBoxes) {
    EXPECT_EQ(screen->getPlaceHolder("field"), "type here");
    screen->setPlaceHolder("field", "name");
    EXPECT_EQ(screen->getPlaceHolder("field"), "name");
    // A number is accepted and stored as its decimal text.
    screen->setPlaceHolder("field", 5);
    EXPECT_EQ(screen->getPlaceHolder("field"), "5");
    EXPECT_EQ(screen->getPlaceHolder("txt_title"), "");

    // From here on the field has an edit box attached, and writes made through the field's name
    // have to reach both widgets.
    ui::EditBox* box = screen->AddEditBox("field", ui::EditBox::InputFlag::SENSITIVE,
                                          ui::EditBox::InputMode::SINGLE_LINE);
    ASSERT_NE(box, nullptr);
    screen->setPlaceHolder("field", "both");
    EXPECT_EQ(box->getPlaceHolder(), "both");
    EXPECT_EQ(screen->getPlaceHolder("field"), "both");
    screen->setValue("field", "kept");
    EXPECT_EQ(box->getText(), "kept") << "a field's value reaches its edit box too";
}

TEST_F(WidgetHelpers, RichTextSplitsColourTagsIntoRuns) {
    struct Run {
        std::string text;
        e2d::Color3B colour;
    };
    // Has to equal the textColor of txt_title in kWidgets: runs outside a colour tag take the
    // label's own colour.
    const e2d::Color3B own(10, 20, 30);
    struct Case {
        std::string text;
        std::vector<Run> runs; // empty: not tagged, shown as plain text
    };
    const Case cases[] = {
        {"a[ff0000]red#b", {{"a", own}, {"red", {255, 0, 0}}, {"b", own}}},
        {"[ff0000]red", {{"red", {255, 0, 0}}}},                 // no closing "#"
        {"[00ff00]#x#", {{"x", {0, 255, 0}}}},                   // the empty run's "#" is dropped
        {"[000000]x#", {{"x#", own}}},                           // colour 0 starts no run
        {"[0000ff]a#[ffff00]b", {{"a", {0, 0, 255}}, {"b", {255, 255, 0}}}},
        {"x[ff0000]y[00ff00]z#w", {{"x", own}, {"y[00ff00]z", {255, 0, 0}}, {"w", own}}},
        {"[zz]x", {}},
        {"abc", {}},
    };
    // All rows reuse one label, so their order counts: the untagged rows come last because they
    // expect the companion that a tagged row created. In the first row "a" keeps the label's
    // colour, the tag opens a red run, "#" closes it, and "b" returns to the label's colour. A tag
    // inside an open run is plain text, as in "y[00ff00]z".
    for (const Case& c : cases) {
        ui::RichText* rich = screen->setValueRichText("txt_title", c.text, false);
        auto* label = get<ui::Text>("txt_title");
        if (c.runs.empty()) {
            EXPECT_EQ(rich, nullptr) << c.text;
            EXPECT_TRUE(label->isVisible()) << c.text;
            EXPECT_EQ(label->getString(), c.text);
            auto* companion = screen->getNodeByName("txt_title_richText");
            ASSERT_NE(companion, nullptr) << "made by an earlier case";
            EXPECT_FALSE(companion->isVisible()) << "an earlier rich text is hidden";
            EXPECT_TRUE(dynamic_cast<ui::RichText*>(companion)->getElements().empty());
            continue;
        }
        ASSERT_NE(rich, nullptr) << c.text;
        EXPECT_FALSE(label->isVisible()) << c.text;
        EXPECT_TRUE(rich->isVisible());
        ASSERT_EQ(rich->getElements().size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            auto* element = dynamic_cast<ui::RichElementText*>(rich->getElements()[i].get());
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->getText(), c.runs[i].text) << c.text << " run " << i;
            EXPECT_EQ(element->getColor(), c.runs[i].colour) << c.text << " run " << i;
            // Element tags count from 1, so the first run has tag 1.
            EXPECT_EQ(element->getTag(), int(i) + 1);
            // The runs take over the font size of the text they replace, 20 in the layout.
            EXPECT_EQ(element->getFontSize(), 20.f);
        }
    }
    // One companion, reused, beside the text and centred on it.
    ui::RichText* rich = screen->setValueRichText("txt_title", "[ff0000]r", false);
    EXPECT_EQ(rich->getName(), "txt_title_richText");
    EXPECT_EQ(rich->getParent(), get<ui::Text>("txt_title")->getParent());
    // The label's anchor is (0, 0), so (20, 30) is its lower left corner; half of its 200 x 40
    // size leads to the centre at (120, 50).
    EXPECT_EQ(rich->getPosition(), Vec2(20 + 100, 30 + 20));
    EXPECT_EQ(rich->getContentSize(), e2d::Size(200, 40));
    // setValueRichText has run nine times on this label by now, so a count of 1 shows that the
    // companion is reused and not stacked.
    int companions = 0;
    for (const auto& c : rich->getParent()->getChildren()) companions += c->getName() == "txt_title_richText";
    EXPECT_EQ(companions, 1);
    EXPECT_EQ(screen->createRichText(nullptr, "[ff0000]x", false), nullptr);
    EXPECT_EQ(screen->setValueRichText("Panel_2", "[ff0000]x", false), nullptr) << "not a text";
}

TEST_F(WidgetHelpers, ATextOutsideAnyTreeShowsItsTaggedTextPlainly) {
    // Without a parent, both settings of the flag have to give the same plain result.
    for (bool replaceInList : {false, true}) {
        SCOPED_TRACE(replaceInList);
        const ui::TextPtr loose = ui::Text::create("old", "", 20);
        loose->setName("loose");
        // Hidden beforehand so that the visibility check below proves the call showed the text
        // again.
        loose->setVisible(false);
        EXPECT_EQ(screen->createRichText(loose.get(), "a[ff0000]red#b", replaceInList), nullptr)
            << "a new rich text would have no owner";
        EXPECT_TRUE(loose->isVisible());
        // The colour tag and the closing "#" are stripped and the runs joined: "a" + "red" + "b".
        EXPECT_EQ(loose->getString(), "aredb");
    }
    // With a companion in the layout, that one shows the runs.
    auto* title = get<ui::Text>("txt_title");
    // Creates the companion while the label is still in the layout; the rest of the test depends
    // on it being there.
    ASSERT_NE(screen->setValueRichText("txt_title", "[ff0000]r", false), nullptr);
    // Keeps the label alive once its parent lets go of it, as title is only a raw pointer.
    const e2d::NodePtr detached = title->shared_from_this();
    detached->removeFromParent();
    ui::RichText* rich = screen->createRichText(title, "[00ff00]g", false);
    ASSERT_NE(rich, nullptr);
    // The companion is found through the screen's tree, although the label itself is no longer in
    // it.
    EXPECT_EQ(rich, screen->getNodeByName("txt_title_richText"));
    ASSERT_EQ(rich->getElements().size(), 1u);
    EXPECT_EQ(dynamic_cast<ui::RichElementText*>(rich->getElements()[0].get())->getText(), "g");
}

TEST_F(WidgetHelpers, TouchListenersSeeEveryPhaseAndTheGuideHearsEachOne) {
    // With asText false the argument is not read as a C string; only the number of posts matters
    // here.
    watch("game.ui.lead.callback", false);
    std::vector<ui::Widget::TouchEventType> phases;
    screen->addTouchEventListener("btn_go", [&](ui::Widget*, ui::Widget::TouchEventType t) {
        phases.push_back(t);
    });
    // btn_go: centre (200, 150) in Panel_1, whose lower left is at (100, 50) in the root.
    const Vec2 at = screen->getNodeByName("btn_go")->getWorldPosition();
    touch(e2d::TouchPhase::Began, at);
    // A shift of 2 stays well inside the button, which reaches 50 to each side of its centre, so
    // the touch finishes as ENDED.
    touch(e2d::TouchPhase::Moved, at + Vec2(2, 0));
    touch(e2d::TouchPhase::Ended, at + Vec2(2, 0));
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[2], ui::Widget::TouchEventType::ENDED);
    // One post for each of the three phases, on top of the call to the listener.
    EXPECT_EQ(postsOf("game.ui.lead.callback"), 3);
    screen->addTouchEventListener("txt_missing", nullptr); // nothing happens
}

TEST_F(WidgetHelpers, TheFirstHandlerOfAnEventStays) {
    std::vector<std::string> calls;
    int payload = 5;
    // The payload travels as an untyped pointer, so the handler and the code firing the event have
    // to agree on its type.
    screen->addEventHandler("music", [&](void* d) { calls.push_back("first " + std::to_string(*static_cast<int*>(d))); });
    screen->addEventHandler("music", [&](void*) { calls.push_back("second"); });
    screen->fireEventHandler("music", &payload);
    screen->fireEventHandler("unknown", nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "first 5");
    // The manager's route reaches the same handler table. The count goes from 1 to 2, so exactly
    // one handler ran for this call as well.
    mgr()->fireUIBaseEvent("helpers", "music", &payload);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WidgetHelpers, PlayEffectPostsItsPayloadThenPlaysTheSound) {
    VxUIEffectInfo seen;
    // Registered by hand instead of through watch() because the payload is a struct, not text.
    // Using the fixture as the key lets TearDown remove it.
    addObserver("game.ui.showeffects.func",
                [&](void* p) {
                    // Copied inside the observer, so the checks below don't depend on the payload
                    // outliving the post.
                    seen = *static_cast<VxUIEffectInfo*>(p);
                    services.events.push_back("post:effect");
                },
                this);
    int ended = 0;
    Node* parent = screen->getNodeByName("Panel_1");
    screen->playEffect("levelup", 12, -4, 1.5f, true, parent, [&](Node*) { ++ended; }, "coin", 0.4f);
    EXPECT_EQ(seen.name, "levelup");
    EXPECT_EQ(seen.x, 12);
    EXPECT_EQ(seen.y, -4);
    EXPECT_TRUE(seen.loop);
    EXPECT_FLOAT_EQ(seen.scale, 1.5f);
    EXPECT_EQ(seen.parent, parent);
    ASSERT_TRUE(seen.onEnd);
    // The observer plays no effect, so the test runs the end callback itself to show that the one
    // passed in is the one delivered.
    seen.onEnd(nullptr);
    EXPECT_EQ(ended, 1);
    // Both recorders append to the same list, which is what makes the order of post and sound
    // checkable.
    ASSERT_EQ(services.events.size(), 2u);
    EXPECT_EQ(services.events[0], "post:effect");
    EXPECT_EQ(services.events[1], "sound:coin");
    EXPECT_FLOAT_EQ(services.sounds[0].volume, 0.4f);
    screen->playEffect("quiet", 0, 0, 1, false, nullptr, nullptr);
    EXPECT_EQ(services.sounds.size(), 1u) << "no sound named, none played";
}

TEST_F(WidgetHelpers, PositionsInLayoutSpaceSumTheParentChain) {
    // Panel_1: 400 x 300 anchored at its centre at (300, 200): lower left (100, 50).
    // Panel_2: 100 x 100 anchored at its top left at (50, 250): lower left (50, 150) in Panel_1.
    // deep at (10, 20) in Panel_2.
    EXPECT_EQ(screen->getPointAtLayoutByName("deep"), Vec2(10 + 50 + 100, 20 + 150 + 50));
    // This is the panel's anchor point, not its lower left corner at (100, 50).
    EXPECT_EQ(screen->getPointAtLayoutByName("Panel_1"), Vec2(300, 200));
    // A failed lookup gives the origin, which is also a valid position, so the log line is what
    // tells the two apart.
    EXPECT_EQ(screen->getPointAtLayoutByName("nowhere"), Vec2());
    EXPECT_TRUE(logged("no found Node nowhere"));
    // A node without a parent never leads up to the screen's root; this too gives the origin, with
    // a different log line.
    auto stray = Node::create();
    EXPECT_EQ(screen->getPointAtLayoutByName(stray.get()), Vec2());
    EXPECT_TRUE(logged("no found parent m_pUINode"));
}

TEST(WidgetHelpersText, StrToVec3ReadsExactlyThreeNumbers) {
    struct Case {
        const char* text;
        e2d::Vec3 expected;
    };
    // Spaces around a number and exponents are accepted: "-1.5, 2 ,3e1" gives (-1.5, 2, 30). A
    // wrong count or a part that is no number gives the zero vector as a whole, so "1,2,3,4" is
    // not cut down to its first three.
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}},       {"-1.5, 2 ,3e1", {-1.5f, 2, 30}},
        {"1,2", {0, 0, 0}},         {"1,2,3,4", {0, 0, 0}},
        {"123", {0, 0, 0}},         {"", {0, 0, 0}},
        {"a,b,c", {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(VxUIBase::getStrToVec3(c.text), c.expected) << c.text;
}

TEST_F(WidgetHelpers, SpritesComeFromFramesBeforeFiles) {
    // The file is 6 x 4 and the frame added later 3 x 3, so the sprite's size tells which source
    // was used.
    tree.addPlain("data/pic.png", vxtest::ResourceTree::makePng(6, 4, 255, 0, 0));
    e2d::SpritePtr fromFile = VxUIBase::creatSprite("pic.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), e2d::Size(6, 4));
    e2d::Image image;
    ASSERT_TRUE(image.initWithColor(3, 3, e2d::Color4B(0, 0, 255, 255)));
    auto texture = e2d::Texture::create();
    ASSERT_TRUE(texture->initWithImage(image));
    e2d::SpriteFrameCache::getInstance()->addSpriteFrame(
        e2d::SpriteFrame::create(texture, e2d::Rect(0, 0, 3, 3)), "pic.png");
    e2d::SpritePtr fromFrame = VxUIBase::creatSprite("pic.png");
    EXPECT_EQ(fromFrame->getContentSize(), e2d::Size(3, 3)) << "a frame of that name wins";
    // The frame cache is a shared singleton; a frame left there would win over the file in a later
    // lookup of the same name.
    e2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
}
