#include "ui/TextField.h"

#include "text/Utf8.h"

namespace e2d::ui {

TextFieldPtr TextField::create() { return std::make_shared<TextField>(); }

TextFieldPtr TextField::create(const std::string& placeholder, const std::string& fontName,
                               float fontSize) {
    auto f = std::make_shared<TextField>();
    f->setFontName(fontName);
    f->setFontSize(fontSize);
    f->setPlaceHolder(placeholder);
    return f;
}

TextField::TextField() {
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
}

TextField::~TextField() { IMEDispatcher::instance().detach(this); }

size_t TextField::getStringLength() const { return utf8Length(text_); }

std::string TextField::limited(const std::string& text, size_t room) const {
    if (!maxLengthEnabled_) return text;
    return utf8Prefix(text, room);
}

void TextField::setString(const std::string& text) {
    size_t room = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : 0;
    text_ = maxLengthEnabled_ ? utf8Prefix(text, room) : text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setFontName(const std::string& name) {
    renderer_.setFontName(name);
    refresh();
}

void TextField::setFontSize(float size) {
    renderer_.setFontSize(size);
    refresh();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    if (enabled) setString(text_);
}

void TextField::setMaxLength(int length) {
    maxLength_ = std::max(0, length);
    if (maxLengthEnabled_) setString(text_);
}

void TextField::setPasswordEnabled(bool enabled) {
    passwordEnabled_ = enabled;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& style) {
    std::string first = utf8Prefix(style, 1);
    if (first.empty()) return;
    passwordChar_ = first;
    refresh();
}

void TextField::setTextAreaSize(const Size& size) {
    areaSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
    refresh();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    renderer_.setAlignment(alignment, renderer_.getVAlignment());
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    renderer_.setAlignment(renderer_.getHAlignment(), alignment);
}

std::string TextField::getDisplayedString() const {
    if (text_.empty()) return placeholder_;
    if (!passwordEnabled_) return text_;
    std::string mask;
    for (size_t i = 0, n = utf8Length(text_); i < n; ++i) mask += passwordChar_;
    return mask;
}

void TextField::refresh() {
    renderer_.setText(getDisplayedString());
    updateContentSizeWithRenderer();
}

float TextField::wrapWidth() const {
    if (areaSize_.width > 0.f) return areaSize_.width;
    if (!isIgnoreContentAdaptWithSize()) return getContentSize().width;
    return 0.f;
}

Size TextField::getVirtualRendererSize() const {
    float wrap = wrapWidth();
    Size text = renderer_.textSize(wrap);
    return Size(wrap > 0.f ? wrap : text.width,
                areaSize_.height > 0.f ? areaSize_.height : text.height);
}

void TextField::raise(EventType type) {
    if (!callback_) return;
    EventCallback cb = callback_; // the callback may replace itself
    cb(this, type);
}

void TextField::attachWithIME() {
    if (attached_) return;
    IMEDispatcher::instance().attach(this);
    attached_ = true;
    raise(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    IMEDispatcher::instance().detach(this);
    attached_ = false;
    raise(EventType::DETACH_WITH_IME);
}

void TextField::didDetachWithIME() {
    if (!attached_) return;
    attached_ = false;
    raise(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
    // A newline is the return key: what comes before it is typed, then editing ends.
    size_t nl = text.find('\n');
    std::string typed = nl == std::string::npos ? text : text.substr(0, nl);
    if (!typed.empty()) {
        size_t have = utf8Length(text_);
        size_t cap = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : 0;
        std::string add = maxLengthEnabled_ ? limited(typed, cap > have ? cap - have : 0) : typed;
        if (!add.empty()) {
            text_ += add;
            refresh();
            raise(EventType::INSERT_TEXT);
        }
    }
    if (nl != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    text_ = utf8RemoveLast(text_);
    refresh();
    raise(EventType::DELETE_BACKWARD);
}

void TextField::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::cleanup() {
    if (attached_) {
        IMEDispatcher::instance().detach(this);
        attached_ = false;
    }
    Widget::cleanup();
}

void TextField::draw(Renderer& renderer, const AffineTransform& world) {
    renderer_.setColor(text_.empty() ? placeholderColour_ : textColour_);
    Size box = isIgnoreContentAdaptWithSize() ? getVirtualRendererSize() : getContentSize();
    renderer_.draw(renderer, world, wrapWidth(), box, getDisplayedColor(), getDisplayedOpacity(),
                   getGlobalZOrder());
}

void TextField::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    const auto* f = dynamic_cast<const TextField*>(&source);
    if (!f) return;
    text_ = f->text_;
    placeholder_ = f->placeholder_;
    placeholderColour_ = f->placeholderColour_;
    textColour_ = f->textColour_;
    maxLengthEnabled_ = f->maxLengthEnabled_;
    maxLength_ = f->maxLength_;
    passwordEnabled_ = f->passwordEnabled_;
    passwordChar_ = f->passwordChar_;
    areaSize_ = f->areaSize_;
    callback_ = f->callback_;
    renderer_ = f->renderer_;
    refresh();
}

} // namespace e2d::ui
