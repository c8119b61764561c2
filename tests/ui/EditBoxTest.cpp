// Edit boxes replacing layout text fields: what they take from the field, the copy-back of
// the typed text when editing ends, the shield while editing, and the delegate's routing.

#include "UIFixture.h"

#include "ui/TextField.h"

using namespace uitest;
namespace ui = e2d::ui;

namespace {

// Each field serves a case: name_field sets the properties the box has to take over, pass_field
// only the password flag, free_field no length limit, and note is a Text, which must be refused.
const std::string kFields = R"(
    {"kind": "Panel", "name": "form", "size": [600, 400], "position": [100, 100], "children": [
      {"kind": "TextField", "name": "name_field", "placeholder": "Your name", "fontSize": 24,
       "fontName": "font/en_mnktzt.ttf", "placeholderColor": [100, 110, 120], "maxLength": 12,
       "textColor": [200, 100, 50], "size": [300, 40], "anchor": [0, 0.5], "position": [40, 300],
       "ignoreSize": false},
      {"kind": "TextField", "name": "pass_field", "password": true, "position": [40, 200]},
      {"kind": "TextField", "name": "free_field", "position": [40, 100]},
      {"kind": "Text", "name": "note", "text": "not a field", "position": [400, 100]}
    ]}
)";

// Counts the edit-box hooks.
class EditScreen : public ProbeScreen {
public:
    // Records the name and then passes the event on, so that the base class's own end handling
    // still runs. The return and change hooks below only record.
    void handleEditBoxEndEvent(ui::EditBox* box) override {
        ended.push_back(box->getName());
        VxUIBase::handleEditBoxEndEvent(box);
    }
    void handleEditBoxReturnEvent(ui::EditBox* box) override { returns.push_back(box->getName()); }
    void handleEditBoxChangeEvent(ui::EditBox*, const std::string& text) override { changes.push_back(text); }
    // Lets a test attach the screen's delegate to a box that AddEditBox did not create.
    VxUIEditBoxCallback& delegate() { return m_editBoxCallback; }
    std::vector<std::string> ended, returns, changes;
};

class EditBoxes : public UIFixture {
protected:
    // The layout and the module's factory must be in place before the manager starts and shows the
    // form. The factory fills in `screen`, so the final assertion also proves that it was called.
    // Half a second is run so that the tests begin after the opening show.
    void SetUp() override {
        UIFixture::SetUp();
        layout("form", layoutJson(kFields, showHideTimeline()));
        mgr()->registerModule("form", [this] {
            auto s = std::make_shared<EditScreen>();
            screen = s.get();
            return s;
        });
        startManager();
        mgr()->show("form");
        run(0.5f);
        ASSERT_NE(screen, nullptr);
    }
    // Looks the shield up by name on each call. The result is null if there is no such child or it
    // is not a widget, and the tests use it without checking.
    e2d::ui::Widget* shield() {
        return dynamic_cast<ui::Widget*>(screen->getUINode()->getChildByName(VxUIBase::kShield));
    }
    // Not owned: the shared pointer goes to the manager, so this is valid only as long as the
    // screen lives.
    EditScreen* screen = nullptr;
};

} // namespace

TEST_F(EditBoxes, TheBoxTakesTheFieldsLookAndPlace) {
    auto* field = dynamic_cast<ui::TextField*>(screen->getNodeByName("name_field"));
    // Tints the field so that its text colour and the colour shown differ: green becomes 100 * 128
    // / 255 = 50, while red and blue are multiplied by 255 / 255 and stay. The box is expected to
    // get the tinted (200, 50, 50), but the placeholder colour as the layout has it.
    field->setColor(e2d::Color3B(255, 128, 255));
    ui::EditBox* box = screen->AddEditBox("name_field", ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE,
                                          ui::EditBox::InputMode::SINGLE_LINE);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "name_field_editbox");
    EXPECT_EQ(box->getParent(), field->getParent()) << "a sibling of the field";
    EXPECT_FALSE(field->isVisible()) << "the field stays, hidden, as the value's holder";
    EXPECT_EQ(box->getContentSize(), e2d::Size(300, 40));
    EXPECT_EQ(box->getPosition(), field->getPosition());
    EXPECT_EQ(box->getAnchorPoint(), field->getAnchorPoint());
    EXPECT_EQ(box->getFontName(), "font/en_mnktzt.ttf");
    EXPECT_EQ(box->getFontSize(), 24.f);
    EXPECT_EQ(box->getPlaceholderFontName(), "font/en_mnktzt.ttf");
    EXPECT_EQ(box->getPlaceholderFontSize(), 24.f);
    EXPECT_EQ(box->getPlaceholderFontColor(), e2d::Color4B(100, 110, 120, 255));
    EXPECT_EQ(box->getFontColor(), e2d::Color4B(200, 50, 50, 255)) << "the text colour as shown";
    EXPECT_EQ(box->getPlaceHolder(), "Your name");
    EXPECT_EQ(box->getMaxLength(), 12);
    EXPECT_EQ(box->getInputFlag(), ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    EXPECT_EQ(box->getInputMode(), ui::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(box->getReturnType(), ui::EditBox::KeyboardReturnType::DEFAULT);

    // SENSITIVE is asked for, but the field's own password setting wins.
    ui::EditBox* secret = screen->AddEditBox("pass_field", ui::EditBox::InputFlag::SENSITIVE,
                                             ui::EditBox::InputMode::ANY);
    EXPECT_EQ(secret->getInputFlag(), ui::EditBox::InputFlag::PASSWORD) << "a password field stays one";
    // The numeric form maps 3 to INITIAL_CAPS_SENTENCE and 2 to NUMERIC, so reordering either enum
    // would change what callers get.
    ui::EditBox* free = screen->AddEditBox("free_field", 3, 2); // by numbers, as the screens pass them
    EXPECT_EQ(free->getMaxLength(), 0) << "no limit when the field has none";
    EXPECT_EQ(free->getInputFlag(), ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    EXPECT_EQ(free->getInputMode(), ui::EditBox::InputMode::NUMERIC);

    // A node of the wrong type and a name that does not exist both return null, so callers have to
    // check the result.
    EXPECT_EQ(screen->AddEditBox("note", ui::EditBox::InputFlag::SENSITIVE, ui::EditBox::InputMode::ANY),
              nullptr);
    EXPECT_TRUE(logged("No Found note TextField"));
    EXPECT_EQ(screen->AddEditBox("nothing", ui::EditBox::InputFlag::SENSITIVE, ui::EditBox::InputMode::ANY),
              nullptr);
}

TEST_F(EditBoxes, AddingTwiceReturnsTheFirstBoxRefreshedFromTheField) {
    ui::EditBox* box = screen->AddEditBox("name_field", ui::EditBox::InputFlag::SENSITIVE,
                                          ui::EditBox::InputMode::ANY);
    EXPECT_FALSE(logged("EditBox has Create"));
    // Changes the field after the box was made; the second AddEditBox must carry this text over to
    // the existing box.
    dynamic_cast<ui::TextField*>(screen->getNodeByName("name_field"))->setString("refreshed");
    ui::EditBox* again = screen->AddEditBox("name_field", ui::EditBox::InputFlag::SENSITIVE,
                                            ui::EditBox::InputMode::ANY);
    EXPECT_EQ(again, box);
    EXPECT_EQ(box->getText(), "refreshed");
    int lines = 0;
    // Counts exact lines: the message belongs to the repeated call only, so one line is expected
    // after two calls.
    for (const auto& l : logLines) lines += l == "name_field EditBox has Create";
    EXPECT_EQ(lines, 1);
}

TEST_F(EditBoxes, TypedTextIsCopiedBackAndTheShieldCoversTheEdit) {
    ui::EditBox* box = screen->AddEditBox("name_field", ui::EditBox::InputFlag::SENSITIVE,
                                          ui::EditBox::InputMode::SINGLE_LINE);
    // Makes sure the guide is not what raises the shield in the checks that follow.
    ASSERT_FALSE(services.guideRunning);
    box->attachWithIME();
    EXPECT_TRUE(shield()->isVisible()) << "up while editing, guide or not";
    box->insertText("Alice");
    EXPECT_EQ(screen->changes, std::vector<std::string>{"Alice"});
    // Return also ends the edit, so the return hook and the end hook have both run by the next
    // line.
    box->onReturn();
    EXPECT_EQ(screen->returns, std::vector<std::string>{"name_field_editbox"});
    EXPECT_EQ(screen->ended, std::vector<std::string>{"name_field_editbox"});
    // Read from the hidden field, not from the box, which shows that the copy-back has happened.
    EXPECT_EQ(screen->getValueString("name_field"), "Alice");
    EXPECT_TRUE(shield()->isVisible());
    // Timed around the 0.1 s delay: still up after 0.05 s, down after 0.15 s in all.
    run(0.05f);
    EXPECT_TRUE(shield()->isVisible());
    run(0.1f);
    EXPECT_FALSE(shield()->isVisible()) << "down 0.1 s after editing ended";
}

TEST_F(EditBoxes, ABoxNotNamedAfterAFieldChangesNoFieldButEndsAllTheSame) {
    // Known values in two fields, so that a copy-back to the wrong one would show.
    screen->setValue("name_field", "kept");
    screen->setValue("free_field", "kept too");
    // "memo" shares letters with the suffix (so it names itself); "QQ" shares none.
    for (const char* name : {"memo", "QQ"}) {
        auto box = ui::EditBox::create(e2d::Size(100, 30));
        box->setName(name);
        box->setDelegate(&screen->delegate());
        screen->getNodeByName("form")->addChild(box);
        box->attachWithIME();
        box->insertText("typed");
        // Ends the edit without a return key; the end hook must run on this way out too.
        box->detachWithIME();
        EXPECT_EQ(screen->ended.back(), name);
        EXPECT_EQ(box->getText(), "typed");
    }
    EXPECT_EQ(screen->getValueString("name_field"), "kept");
    EXPECT_EQ(screen->getValueString("free_field"), "kept too");
    // One end event for each of the two boxes, even though neither belongs to a field.
    EXPECT_EQ(screen->ended.size(), 2u);
}

// Uses the callback object without a screen, so it tests the routing alone.
TEST(EditBoxCallback, RoutesEachEventToItsFunctionAndReplacesThem) {
    VxUIEditBoxCallback callback;
    auto box = ui::EditBox::create(e2d::Size(10, 10));
    callback.editBoxEditingDidBegin(box.get()); // nothing stored: nothing happens
    std::vector<std::string> calls;
    callback.addBeginCallback([&](ui::EditBox*) { calls.push_back("begin"); });
    callback.addEndCallback([&](ui::EditBox*) { calls.push_back("end"); });
    callback.addReturnCallback([&](ui::EditBox*) { calls.push_back("return"); });
    callback.addChangeCallback([&](ui::EditBox*, const std::string& t) { calls.push_back("change " + t); });
    // Adding a second begin function replaces the first: only "begin2" appears in the result.
    callback.addBeginCallback([&](ui::EditBox*) { calls.push_back("begin2"); });
    box->setDelegate(&callback);
    box->attachWithIME();
    box->insertText("ab");
    box->onReturn();
    // The inserted text arrives as one change with the whole string, not one per letter, and the
    // return event comes before the end event.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin2", "change ab", "return", "end"}));
}
