/*
 * Draws a push button by choosing one of three nine-slice pictures from the widget's bright and
 * highlighted state, then placing the title over it. Both go through the same zoom transform,
 * computed at draw time and never stored in the node. The normal picture also supplies the natural
 * size and stands in for a missing pressed or disabled one.
 */
#include "ui/Button.h"

namespace e2d::ui {

ButtonPtr Button::create() { return std::make_shared<Button>(); }

ButtonPtr Button::create(const std::string& normal, const std::string& pressed,
                         const std::string& disabled, TextureResType type) {
    auto b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

// The virtual call resolves to Button's own override here; scale9_ already has its false initial
// value by then.
Button::Button() {
    title_.setFontSize(14.f);
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Only the normal picture defines the natural size, so only this load refreshes the content size.
void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadPicture(normal_, name, type);
    updateContentSizeWithRenderer();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadPicture(pressed_, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadPicture(disabled_, name, type);
}

// A repeated value returns early, so the size rule is applied only on a real change.
void Button::setScale9Enabled(bool enabled) {
    if (enabled == scale9_) return;
    scale9_ = enabled;
    normal_.setScale9Enabled(enabled);
    pressed_.setScale9Enabled(enabled);
    disabled_.setScale9Enabled(enabled);
    // A stretched button needs its custom size; turning nine-slice off brings back the choice
    // made before.
    applyScale9SizeRule(enabled);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdaptWithSizeUnlessScale9(ignore, scale9_);
}

void Button::setCapInsets(const Rect& insets) {
    normal_.setCapInsets(insets);
    pressed_.setCapInsets(insets);
    disabled_.setCapInsets(insets);
}

Size Button::getVirtualRendererSize() const {
    if (normal_.hasPicture()) return normal_.getOriginalSize();
    return Size();
}

// The disabled state is tested first and wins over highlighting. The result may be a slice without
// a picture when normal_ has none.
const NineSlice& Button::getCurrentSlice() const {
    if (!isBright()) return disabled_.hasPicture() ? disabled_ : normal_;
    if (isHighlighted()) return pressed_.hasPicture() ? pressed_ : normal_;
    return normal_;
}

// With a zoom scale of 0.1, a pressed button without a pressed picture gets 1.1; with one, it
// stays at 1 unless the pressed action is enabled.
float Button::getRendererScale() const {
    if (!isBright() || !isHighlighted()) return 1.f;
    if (pressed_.hasPicture() && !pressedActionEnabled_) return 1.f;
    return 1.f + zoomScale_;
}

AffineTransform Button::zoomTransform() const {
    const float s = getRendererScale();
    const Size size = getContentSize();
    // Scale about the centre of the content.
    AffineTransform t;
    t.a = s;
    t.d = s;
    // The shift keeps the centre fixed: for width 100 and s 1.1, tx is -5, so the content spans -5
    // to 105 around 50.
    t.tx = size.width * 0.5f * (1.f - s);
    t.ty = size.height * 0.5f * (1.f - s);
    return t;
}

void Button::draw(Renderer& renderer, const AffineTransform& world) {
    const AffineTransform zoomed = world * zoomTransform();
    const Size size = getContentSize();
    getCurrentSlice().draw(renderer, zoomed, Rect(Vec2(), size),
                           Color4B(getDisplayedColor(), getDisplayedOpacity()), getGlobalZOrder());
    if (title_.getText().empty()) return;
    // A width of 0 means no wrapping, so a title wider than the button gets a negative offset and
    // sticks out equally on both sides.
    const Size text = title_.textSize(0.f);
    const AffineTransform centred =
        zoomed * AffineTransform::translation((size.width - text.width) * 0.5f,
                                              (size.height - text.height) * 0.5f);
    title_.draw(renderer, centred, 0.f, Size(), getDisplayedColor(), getDisplayedOpacity(),
                getGlobalZOrder());
}

Size Button::getTitleSize() const {
    return title_.getText().empty() ? Size() : title_.textSize(0.f);
}

void Button::setTitleText(const std::string& text) { title_.setText(text); }

void Button::setTitleColor(const Color3B& colour) {
    // Kept as well because getTitleColor returns a Color3B by reference, while title_ is given a
    // Color4B.
    titleColor_ = colour;
    title_.setColor(Color4B(colour, 255));
}

void Button::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    const auto* b = dynamic_cast<const Button*>(&source);
    // A source that is not a Button contributes only the Widget properties.
    if (!b) return;
    normal_ = b->normal_;
    pressed_ = b->pressed_;
    disabled_ = b->disabled_;
    // The flag is assigned directly, since going through setScale9Enabled would also run the size
    // rule.
    scale9_ = b->scale9_;
    pressedActionEnabled_ = b->pressedActionEnabled_;
    zoomScale_ = b->zoomScale_;
    title_ = b->title_;
    titleColor_ = b->titleColor_;
}

} // namespace e2d::ui
