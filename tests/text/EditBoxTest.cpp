/*
 * Types into an EditBox, through the shared keyboard dispatcher or by calling insertText directly,
 * and checks the text it keeps, the delegate calls it makes and the glyphs it draws. Text sent
 * through the dispatcher reaches a box once it has been attached, so the tests attach first and
 * type afterwards. A recording delegate turns the callbacks into a list of strings, which lets one
 * comparison cover their content, number and order. The dispatcher and the font cache outlive a
 * single test, while the box and the recorder are new for each one.
 */
#include "TextFonts.h"

#include "render/NullRenderer.h"
#include "text/FontCache.h"
#include "text/IMEDispatcher.h"
#include "ui/EditBox.h"

#include <gtest/gtest.h>

using namespace e2d;
using namespace e2d::ui;
using namespace texttest;

namespace {

// Writes each callback down as a string with the text it concerned. The end entry reads the box at
// the time of the call, so it shows the text that editing finished with.
class Recorder : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox* b) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(EditBox* b) override { calls.push_back("ended:" + b->getText()); }
    void editBoxTextChanged(EditBox* b, const std::string& text) override {
        calls.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox* b) override { calls.push_back("returned"); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        box = EditBox::create(Size(200, 40));
        box->setFontName(MONO);
        box->setDelegate(&recorder);
    }
    void TearDown() override {
        // The box is released while its delegate still exists. Members are destroyed in reverse
        // order, so left to the destructor the recorder would go first.
        box.reset();
        FontCache::reset();
    }
    EditBoxPtr box;
    Recorder recorder;
};

TEST_F(EditBoxTest, DelegateHearsBeganChangedReturnedEnded) {
    IMEDispatcher& ime = IMEDispatcher::instance();
    ime.dispatchInsertText("lost"); // not editing yet
    box->attachWithIME();
    EXPECT_TRUE(box->isEditing());
    ime.dispatchInsertText("ab");
    ime.dispatchDeleteBackward();
    // Return both reports itself and ends the editing, with "returned" ahead of "ended".
    ime.dispatchReturn();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.calls,
              (Calls{"began", "changed:ab", "changed:a", "returned", "ended:a"}));
    // Closing the keyboard ends editing without a return.
    recorder.calls.clear();
    box->attachWithIME();
    box->detachWithIME();
    // The second detach finds the box no longer editing and must not report another end.
    box->detachWithIME();
    EXPECT_EQ(recorder.calls, (Calls{"began", "ended:a"}));
}

TEST_F(EditBoxTest, InputModesFilterCharacters) {
    struct Case {
        EditBox::InputMode mode;
        const char* typed;
        const char* kept;
    };
    // Filtering works character by character and keeps the rest of the input: NUMERIC turns "-1.5"
    // into "15", DECIMAL keeps sign and point but drops the "e", and PHONE_NUMBER loses just the
    // "x".
    const Case cases[] = {
        {EditBox::InputMode::NUMERIC, "12ab3", "123"},
        {EditBox::InputMode::NUMERIC, "-1.5", "15"},
        {EditBox::InputMode::DECIMAL, "-1.5e", "-1.5"},
        {EditBox::InputMode::PHONE_NUMBER, "+49 (30) x1", "+49 (30) 1"},
        {EditBox::InputMode::SINGLE_LINE, "Hé 你", "Hé 你"},
        {EditBox::InputMode::ANY, "a\nb", "a\nb"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty, detached box, so kept text cannot pile up from one mode
        // to the next.
        box->setText("");
        box->setInputMode(c.mode);
        box->attachWithIME();
        box->insertText(c.typed);
        EXPECT_EQ(box->getText(), c.kept) << c.typed;
        box->detachWithIME();
    }
    // Typing only refused characters changes nothing and tells nobody.
    box->setText("7");
    box->setInputMode(EditBox::InputMode::NUMERIC);
    box->attachWithIME();
    // Cleared after attaching, so the "began" entry does not hide whether the refused text raised
    // anything.
    recorder.calls.clear();
    box->insertText("abc");
    EXPECT_EQ(box->getText(), "7");
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(EditBoxTest, MaxLengthCountsCharacters) {
    box->setMaxLength(3);
    box->attachWithIME();
    // Four characters of three bytes each: the limit of 3 keeps nine bytes, cut at a character
    // boundary.
    box->insertText("你好世界");
    EXPECT_EQ(box->getText(), "你好世");
    recorder.calls.clear();
    box->insertText("x");
    EXPECT_TRUE(recorder.calls.empty());
    // The limit holds for text set by code as well as for typed text.
    box->setText("abcdef");
    EXPECT_EQ(box->getText(), "abc");
    // No limit at 0.
    box->setMaxLength(0);
    box->insertText("defgh");
    EXPECT_EQ(box->getText(), "abcdefgh");
}

TEST_F(EditBoxTest, NewlineIsTheReturnKeyOfAOneLineBox) {
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    box->attachWithIME();
    // The newline ends the input at that point: "hi" is kept and reported, and "there" is dropped.
    box->insertText("hi\nthere");
    EXPECT_EQ(box->getText(), "hi");
    EXPECT_EQ(recorder.calls, (Calls{"began", "changed:hi", "returned", "ended:hi"}));
}

TEST_F(EditBoxTest, AnotherInputTakingTheKeyboardEndsEditing) {
    auto other = EditBox::create(Size(100, 30));
    box->attachWithIME();
    other->attachWithIME();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.calls, (Calls{"began", "ended:"}));
    EXPECT_TRUE(IMEDispatcher::instance().isAttached(other.get()));
    // Destroying the attached box has to clear the dispatcher's entry, or the next key would go to
    // an object that no longer exists.
    other.reset();
    EXPECT_EQ(IMEDispatcher::instance().attached(), nullptr);
}

TEST_F(EditBoxTest, ShowsPlaceholderTextOrMaskInTheirColours) {
    box->setPlaceHolder("enter");
    box->setPlaceholderFontName(MONO);
    box->setPlaceholderFontColor(Color3B(9, 9, 9));
    box->setFontColor(Color3B(200, 0, 0));
    // Draws the box and returns the colour of each glyph quad, so the length of the result tells
    // how many glyphs were drawn and its values tell in which colour.
    const auto draw = [&]() {
        NullRenderer r;
        r.beginFrame();
        box->visit(r, AffineTransform::identity());
        r.endFrame();
        std::vector<Color4B> out;
        for (const auto& d : r.draws()) {
            // A non-fatal check, because the fatal assertions return without a value and cannot be
            // used in a lambda that returns one.
            EXPECT_TRUE(d.scissor.has_value()); // clipped to the box
            for (const Quad& q : d.quads) out.push_back(q.tl.color);
        }
        return out;
    };
    EXPECT_EQ(box->getDisplayedString(), "enter");
    EXPECT_EQ(draw(), std::vector<Color4B>(5, Color4B(9, 9, 9, 255)));
    box->setText("abc");
    EXPECT_EQ(draw(), std::vector<Color4B>(3, Color4B(200, 0, 0, 255)));
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    // Five bytes but four characters, since the second one takes two bytes; the mask must have
    // four asterisks while getText still returns the real text.
    box->setText("p\xC3\xA4ss");
    EXPECT_EQ(box->getDisplayedString(), "****");
    EXPECT_EQ(box->getText(), "p\xC3\xA4ss");
}

} // namespace
