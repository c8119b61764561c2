#include "ui/Text.h"

#include "text/Utf8.h"

namespace e2d::ui {

TextPtr Text::create() { return std::make_shared<Text>(); }

TextPtr Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto t = std::make_shared<Text>();
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

Text::Text() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
}

void Text::setString(const std::string& text) {
    if (text == renderer_.getText()) return;
    renderer_.setText(text);
    updateContentSizeWithRenderer();
}

size_t Text::getStringLength() const { return utf8Length(renderer_.getText()); }

void Text::setFontName(const std::string& name) {
    renderer_.setFontName(name);
    updateContentSizeWithRenderer();
}

void Text::setFontSize(float size) {
    renderer_.setFontSize(size);
    updateContentSizeWithRenderer();
}

void Text::enableOutline(const Color4B& colour, int outlineSize) {
    renderer_.enableOutline(colour, outlineSize);
    updateContentSizeWithRenderer();
}

void Text::disableEffect() {
    renderer_.disableOutline();
    updateContentSizeWithRenderer();
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
    updateContentSizeWithRenderer();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    renderer_.setAlignment(alignment, renderer_.getVAlignment());
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    renderer_.setAlignment(renderer_.getHAlignment(), alignment);
}

float Text::wrapWidth() const {
    if (areaSize_.width > 0.f) return areaSize_.width;
    if (!isIgnoreContentAdaptWithSize()) return getContentSize().width;
    return 0.f;
}

Size Text::getVirtualRendererSize() const {
    float wrap = wrapWidth();
    Size text = renderer_.textSize(wrap);
    return Size(wrap > 0.f ? wrap : text.width,
                areaSize_.height > 0.f ? areaSize_.height : text.height);
}

Size Text::box() const {
    if (isIgnoreContentAdaptWithSize()) return getVirtualRendererSize();
    return getContentSize();
}

const TextLayoutResult& Text::getLayout() const { return renderer_.layout(wrapWidth(), box()); }

void Text::draw(Renderer& renderer, const AffineTransform& world) {
    renderer_.draw(renderer, world, wrapWidth(), box(), getDisplayedColor(), getDisplayedOpacity(),
                   getGlobalZOrder());
}

void Text::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    const auto* t = dynamic_cast<const Text*>(&source);
    if (!t) return;
    renderer_ = t->renderer_;
    areaSize_ = t->areaSize_;
    updateContentSizeWithRenderer();
}

} // namespace e2d::ui
