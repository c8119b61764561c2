/*
 * Checks a TextField's editing: which events it raises and when, where text is cut, how it is
 * masked and what it draws. Input comes through the shared keyboard dispatcher, through direct
 * calls, or, in the touch fixture, from a touch passed through the scene. A listener stores the
 * event type and the field's string side by side, so a test can see the text as it stood when each
 * event arrived. Text sent to the dispatcher reaches a field once it is attached, and attaching
 * another field takes the keyboard away from the first.
 */
#include "TextFonts.h"

#include "EngineFixtures.h"

#include "base/EventDispatcher.h"
#include "render/NullRenderer.h"
#include "text/FontCache.h"
#include "text/IMEDispatcher.h"
#include "ui/TextField.h"

#include <gtest/gtest.h>

using namespace e2d;
using namespace e2d::ui;
using namespace texttest;

namespace {

using ET = TextField::EventType;

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        field = TextField::create("name", MONO, 20);
        // Both lists grow together, so strings[i] is the text at events[i]. This shows that a
        // change is made before its event is raised.
        field->addEventListener([this](TextField* f, ET type) {
            events.push_back(type);
            strings.push_back(f->getString());
        });
    }
    void TearDown() override { FontCache::reset(); }

    TextFieldPtr field;
    std::vector<ET> events;
    std::vector<std::string> strings;
};

TEST_F(TextFieldTest, EventsComeInOrderAfterEachChange) {
    IMEDispatcher& ime = IMEDispatcher::instance();
    ime.dispatchInsertText("x"); // nothing attached: dropped
    field->attachWithIME();
    EXPECT_TRUE(ime.isAttached(field.get()));
    ime.dispatchInsertText("ab");
    ime.dispatchInsertText("c");
    ime.dispatchDeleteBackward();
    ime.dispatchReturn();
    EXPECT_FALSE(field->isAttachedWithIME());
    // The return key has no event of its own; it appears as the detach at the end.
    EXPECT_EQ(events, (std::vector<ET>{ET::ATTACH_WITH_IME, ET::INSERT_TEXT, ET::INSERT_TEXT,
                                       ET::DELETE_BACKWARD, ET::DETACH_WITH_IME}));
    // The first entry is empty although the placeholder is "name": a placeholder is not part of
    // the string.
    EXPECT_EQ(strings, (std::vector<std::string>{"", "ab", "abc", "ab", "ab"}));
    // Backspace on an empty field and typing while detached raise nothing.
    events.clear();
    // Setting the text from code raises no event either, as the single attach event below shows.
    field->setString("");
    field->attachWithIME();
    ime.dispatchDeleteBackward();
    EXPECT_EQ(events, (std::vector<ET>{ET::ATTACH_WITH_IME}));
}

TEST_F(TextFieldTest, NewlineAndAnotherFieldEndEditing) {
    field->attachWithIME();
    // What follows the newline is thrown away, and the newline itself does not enter the string.
    field->insertText("ok\nlost");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_EQ(events.back(), ET::DETACH_WITH_IME);

    // The newline detached the field, so it has to be attached again before another field can take
    // over.
    field->attachWithIME();
    auto other = TextField::create();
    other->attachWithIME();
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(events.back(), ET::DETACH_WITH_IME);
    EXPECT_TRUE(IMEDispatcher::instance().isAttached(other.get()));
    other.reset(); // a destroyed field never stays attached
    EXPECT_EQ(IMEDispatcher::instance().attached(), nullptr);
}

TEST_F(TextFieldTest, MaxLengthCountsCharactersNotBytes) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    field->attachWithIME();
    // Four characters in twelve bytes; a limit counted in bytes would leave a single character
    // here.
    field->insertText("你好世界");
    EXPECT_EQ(field->getString(), "你好世");
    EXPECT_EQ(field->getStringLength(), 3u);
    events.clear();
    field->insertText("a"); // full: nothing changes, nothing is raised
    EXPECT_EQ(field->getString(), "你好世");
    EXPECT_TRUE(events.empty());
    // Removes a whole character, all three bytes of it, so the string stays valid UTF-8.
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "你好");
    field->setString("abcdef");
    EXPECT_EQ(field->getString(), "abc");
    field->setMaxLengthEnabled(false);
    // With the limit switched off the stored length of 3 no longer cuts anything.
    field->setString("abcdef");
    EXPECT_EQ(field->getString(), "abcdef");
}

TEST_F(TextFieldTest, PasswordMasksEachCharacter) {
    field->setPasswordEnabled(true);
    // Five bytes, four characters: the mask has one sign for each character, and the string itself
    // stays unmasked.
    field->setString("p\xC3\xA4ss");
    EXPECT_EQ(field->getString(), "p\xC3\xA4ss");
    EXPECT_EQ(field->getDisplayedString(), "****");
    // The style text may itself be several bytes long and is repeated whole for each character,
    // here four times.
    field->setPasswordStyleText("\xE2\x80\xA2"); // a bullet
    EXPECT_EQ(field->getDisplayedString(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    field->setPasswordEnabled(false);
    EXPECT_EQ(field->getDisplayedString(), "p\xC3\xA4ss");
}

TEST_F(TextFieldTest, PlaceholderShowsInItsColourWhileEmpty) {
    field->setPlaceHolderColor(Color3B(1, 2, 3));
    field->setTextColor(Color4B(200, 100, 50, 255));
    // Visits the field with a recording renderer and returns one colour per glyph quad, so the
    // length of the list is the number of glyphs drawn.
    const auto colours = [&]() {
        NullRenderer r;
        r.beginFrame();
        field->visit(r, AffineTransform::identity());
        r.endFrame();
        std::vector<Color4B> out;
        for (const auto& d : r.draws())
            for (const Quad& q : d.quads) out.push_back(q.tl.color);
        return out;
    };
    EXPECT_EQ(field->getDisplayedString(), "name");
    EXPECT_EQ(colours(), std::vector<Color4B>(4, Color4B(1, 2, 3, 255)));
    field->setString("ab");
    EXPECT_EQ(colours(), std::vector<Color4B>(2, Color4B(200, 100, 50, 255)));
    // The field's width follows the two typed characters, not the longer placeholder.
    EXPECT_EQ(field->getContentSize().width, 2 * FontCache::getFontAtlas(MONO, 20)->getAdvance('a'));
}

// Touches need a running director and a scene, which the base fixture sets up. The font cache is
// emptied first, before the base takes the rest down.
class TextFieldTouchTest : public vxtest::DirectorFixture {
protected:
    void TearDown() override {
        FontCache::reset();
        vxtest::DirectorFixture::TearDown();
    }
};

TEST_F(TextFieldTouchTest, ReleaseOnTheFieldAttachesIt) {
    auto field = TextField::create("tap", MONO, 20);
    // With the anchor in the corner, (100, 100) is the field's lower left, and a touch at (105,
    // 105) lands 5 units inside it.
    field->setAnchorPoint(Vec2(0, 0));
    field->setPosition(100, 100);
    scene->addChild(field);
    std::vector<ET> events;
    field->addEventListener([&](TextField*, ET t) { events.push_back(t); });
    auto* d = director->getEventDispatcher();
    d->dispatchTouch(TouchPhase::Began, 1, Vec2(105, 105));
    // The same touch id and place as the press, so the two events form one tap.
    d->dispatchTouch(TouchPhase::Ended, 1, Vec2(105, 105));
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(events, (std::vector<ET>{ET::ATTACH_WITH_IME}));
    IMEDispatcher::instance().dispatchInsertText("hi");
    EXPECT_EQ(field->getString(), "hi");
    // The key is reported as handled because a field is attached; it deletes the "i" of "hi".
    EXPECT_TRUE(IMEDispatcher::instance().dispatchKey(KeyCode::BACKSPACE));
    EXPECT_EQ(field->getString(), "h");
    // Removing the field from the tree ends its editing.
    field->removeFromParent();
    EXPECT_EQ(IMEDispatcher::instance().attached(), nullptr);
}

} // namespace
