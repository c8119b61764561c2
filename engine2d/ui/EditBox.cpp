/*
 * Keeps the string of a text field, filters what the keyboard sends into it and draws it clipped
 * to the box. Input arrives through insertText(), deleteBackward() and onReturn(), which do
 * nothing unless editing_ is set. attachWithIME() sets that flag, endEditing() and cleanup() clear
 * it. Text set from code bypasses the character filter and is only cut to the length limit. draw()
 * picks one of two text renderers on each call, so setters need no redraw step.
 */
#include "ui/EditBox.h"

#include "text/Utf8.h"

#include <cstring>

namespace e2d::ui {

EditBoxPtr EditBox::create(const Size& size, const NodePtr& background) {
    auto box = std::make_shared<EditBox>();
    box->setBackground(background);
    box->setContentSize(size);
    return box;
}

EditBox::EditBox() {
    setTouchEnabled(true);
    textRenderer_.setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
    placeholderRenderer_.setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
}

// Runs whether or not the box is editing, so the dispatcher is not left with a pointer to a
// destroyed delegate.
EditBox::~EditBox() { IMEDispatcher::instance().detach(this); }

void EditBox::setBackground(const NodePtr& background) {
    // The old background goes first, so passing null simply removes it and the box keeps no second
    // one.
    if (background_) removeChild(background_.get(), true);
    background_ = background;
    if (!background_) return;
    // A node may have only one parent, so it is taken from its present one; false skips the
    // cleanup, since the node lives on here.
    if (background_->getParent()) background_->removeFromParent(false);
    background_->setAnchorPoint(Vec2(0.f, 0.f));
    background_->setPosition(0.f, 0.f);
    background_->setContentSize(getContentSize());
    addChild(background_, -1);
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (background_) background_->setContentSize(getContentSize());
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    // The cut is permanent: raising the limit later does not bring the lost characters back, and
    // the delegate is not told.
    if (maxLength_ > 0 && utf8Length(text_) > static_cast<size_t>(maxLength_))
        text_ = utf8Prefix(text_, static_cast<size_t>(maxLength_));
}

void EditBox::setText(const std::string& text) {
    text_ = maxLength_ > 0 ? utf8Prefix(text, static_cast<size_t>(maxLength_)) : text;
}

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment) {
    hAlign_ = alignment;
    textRenderer_.setAlignment(alignment, TextVAlignment::CENTER);
    placeholderRenderer_.setAlignment(alignment, TextVAlignment::CENTER);
}

std::string EditBox::getDisplayedString() const {
    if (text_.empty()) return placeholder_;
    if (inputFlag_ != InputFlag::PASSWORD) return text_;
    // One star for each character, not each byte: "né" takes three bytes in UTF-8 but shows "**".
    return std::string(utf8Length(text_), '*');
}

bool EditBox::accepts(char32_t c) const {
    const bool digit = c >= U'0' && c <= U'9';
    switch (inputMode_) {
    case InputMode::NUMERIC: return digit;
    case InputMode::DECIMAL: return digit || c == U'.' || c == U'-';
    case InputMode::PHONE_NUMBER:
        // The range check must come before the cast, which would cut U+012B down to 0x2B and let
        // it pass as "+". The test for 0 is needed because strchr also finds the terminating null
        // of its string.
        return digit || (c < 0x80 && std::strchr("+*#-(),./;N ", static_cast<char>(c)) && c != 0);
    case InputMode::ANY: return true;
    default: return c != U'\n' && c != U'\r';
    }
}

void EditBox::attachWithIME() {
    if (editing_) return;
    IMEDispatcher::instance().attach(this);
    // Set before the delegate is called, so a handler sees isEditing() as true and may already
    // close the keyboard. A repeated call returns above and reports no second beginning.
    editing_ = true;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    // Cleared before the delegate call, so a didDetachWithIME() arriving during it does nothing
    // and the handler may start editing anew.
    editing_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::detachWithIME() {
    if (!editing_) return;
    IMEDispatcher::instance().detach(this);
    endEditing();
}

void EditBox::didDetachWithIME() {
    if (editing_) endEditing();
}

void EditBox::insertText(const std::string& text) {
    if (!editing_) return;
    std::u32string typed = utf8ToUtf32(text);
    bool returned = false;
    std::u32string kept;
    for (char32_t c : typed) {
        // Whatever follows the line break is dropped: "ab\ncd" in a one-line mode adds "ab" and
        // then acts as the return key.
        if (c == U'\n' && inputMode_ != InputMode::ANY) {
            returned = true; // the return key of a one-line keyboard
            break;
        }
        if (accepts(c)) kept.push_back(c);
    }
    if (maxLength_ > 0) {
        size_t have = utf8Length(text_);
        // Counted in characters. With a limit of 5 and 3 present, room is 2 and "wxyz" is kept as
        // "wx". The comparison keeps the unsigned subtraction from wrapping round.
        size_t room = have >= static_cast<size_t>(maxLength_) ? 0 : maxLength_ - have;
        if (kept.size() > room) kept.resize(room);
    }
    if (!kept.empty()) {
        text_ += utf32ToUtf8(kept);
        if (delegate_) delegate_->editBoxTextChanged(this, text_);
    }
    // Comes last, so the delegate hears of the new text before the return. If its text handler
    // ended editing, onReturn() does nothing.
    if (returned) onReturn();
}

void EditBox::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    text_ = utf8RemoveLast(text_);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::onReturn() {
    if (!editing_) return;
    // The handler runs while the box is still editing; if it closes the keyboard itself, the
    // detachWithIME() below returns at once.
    if (delegate_) delegate_->editBoxReturn(this);
    detachWithIME();
}

void EditBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

void EditBox::cleanup() {
    if (editing_) {
        IMEDispatcher::instance().detach(this);
        editing_ = false;
    }
    Widget::cleanup();
}

void EditBox::draw(Renderer& renderer, const AffineTransform& world) {
    const bool empty = text_.empty();
    TextRenderer& r = empty ? placeholderRenderer_ : textRenderer_;
    r.setText(getDisplayedString());
    r.setColor(empty ? placeholderColour_ : fontColour_);
    // The text sits in the box with a small inner margin, as a native field draws it.
    const float margin = 5.f;
    // A box 100 wide leaves 90 for the text; one narrower than both margins gives 0 rather than a
    // negative width.
    Size box(std::max(0.f, getContentSize().width - 2 * margin), getContentSize().height);
    AffineTransform inner = world * AffineTransform::translation(margin, 0.f);
    float wrap = inputMode_ == InputMode::ANY ? box.width : 0.f;
    // A one-line text wider than the box shows its end, where the caret is.
    const bool overflow = wrap == 0.f && r.naturalSize().width > box.width;
    // Set on each draw because overflow replaces the chosen alignment only for as long as the text
    // is too wide; hAlign_ keeps the choice.
    r.setAlignment(overflow ? TextHAlignment::RIGHT : hAlign_, TextVAlignment::CENTER);
    renderer.pushScissor(world.applyToRect(Rect(Vec2(), getContentSize())), getGlobalZOrder());
    r.draw(renderer, inner, wrap, box, getDisplayedColor(), getDisplayedOpacity(),
           getGlobalZOrder());
    renderer.popScissor(getGlobalZOrder());
}

void EditBox::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    const auto* e = dynamic_cast<const EditBox*>(&source);
    if (!e) return;
    text_ = e->text_;
    placeholder_ = e->placeholder_;
    fontColour_ = e->fontColour_;
    placeholderColour_ = e->placeholderColour_;
    maxLength_ = e->maxLength_;
    inputMode_ = e->inputMode_;
    inputFlag_ = e->inputFlag_;
    returnType_ = e->returnType_;
    hAlign_ = e->hAlign_;
    delegate_ = e->delegate_;
    textRenderer_ = e->textRenderer_;
    placeholderRenderer_ = e->placeholderRenderer_;
    // Children are not cloned for this class (cloneChildren() is false), so the background is
    // copied here. The editing state is not copied, so a clone starts idle.
    if (e->background_) setBackground(e->background_->clone());
}

} // namespace e2d::ui
