/*
 * Draws a two-state box as a background picture with a cross over it, and flips the state when a
 * touch is released on it. The pictures are chosen anew at each draw from the bright, highlighted
 * and selected flags, so a state change needs no picture update.
 */
#include "ui/CheckBox.h"

namespace e2d::ui {

CheckBoxPtr CheckBox::create() { return std::make_shared<CheckBox>(); }

CheckBoxPtr CheckBox::create(const std::string& background, const std::string& cross,
                             TextureResType type) {
    auto c = create();
    // The empty names leave the selected and disabled looks without pictures, so the plain
    // background and cross serve there too.
    c->loadTextures(background, "", cross, "", "", type);
    return c;
}

CheckBox::CheckBox() {
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

// The background alone triggers a size update; the other pictures are stretched to the resulting
// content size.
void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    loadPicture(background_, name, type);
    updateContentSizeWithRenderer();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    loadPicture(backgroundSelected_, name, type);
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    loadPicture(cross_, name, type);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    loadPicture(backgroundDisabled_, name, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    loadPicture(crossDisabled_, name, type);
}

// A state picture is used only if loaded, else the plain background. The highlighted one also
// requires the box to be bright. Null tells draw to skip this layer.
const NineSlice* CheckBox::getCurrentBackground() const {
    if (!isBright() && backgroundDisabled_.hasPicture()) return &backgroundDisabled_;
    if (isBright() && isHighlighted() && backgroundSelected_.hasPicture()) return &backgroundSelected_;
    return background_.hasPicture() ? &background_ : nullptr;
}

// An unselected box has no cross in any state, even when a disabled cross is loaded.
const NineSlice* CheckBox::getCurrentCross() const {
    if (!selected_) return nullptr;
    if (!isBright() && crossDisabled_.hasPicture()) return &crossDisabled_;
    return cross_.hasPicture() ? &cross_ : nullptr;
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& world) {
    const Rect dest(Vec2(), getContentSize());
    const Color4B colour(getDisplayedColor(), getDisplayedOpacity());
    if (const NineSlice* bg = getCurrentBackground())
        bg->draw(renderer, world, dest, colour, getGlobalZOrder());
    // The cross comes second so that it lies on top; it fills the same rectangle in the same
    // colour.
    if (const NineSlice* cross = getCurrentCross())
        cross->draw(renderer, world, dest, colour, getGlobalZOrder());
}

void CheckBox::releaseUpEvent() {
    // Holds a reference for the whole call: a handler may drop the last outside one, and selected_
    // and eventCallback_ are still used after the base call.
    auto self = weak_from_this().lock();
    Widget::releaseUpEvent();
    // The flip comes after the base handling, which therefore still sees the old state, and before
    // the callback, which sees the new one: an unselected box reports SELECTED.
    selected_ = !selected_;
    if (eventCallback_) {
        // Calling a copy lets the handler replace eventCallback_ without destroying the function
        // that is running.
        EventCallback cb = eventCallback_;
        cb(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    if (const auto* c = dynamic_cast<const CheckBox*>(&source)) {
        background_ = c->background_;
        backgroundSelected_ = c->backgroundSelected_;
        backgroundDisabled_ = c->backgroundDisabled_;
        cross_ = c->cross_;
        crossDisabled_ = c->crossDisabled_;
        selected_ = c->selected_;
        // The copy reports to the same handler but passes itself as the sender, because
        // releaseUpEvent hands over this.
        eventCallback_ = c->eventCallback_;
    }
}

} // namespace e2d::ui
