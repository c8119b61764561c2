/*
 * Draws a picture over the part of the content box that the percent covers. getFilledRect() turns
 * percent and direction into a rectangle, and draw() either cuts the picture to match it or lays
 * the nine-slice over it.
 */
#include "ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace e2d::ui {

LoadingBarPtr LoadingBar::create() { return std::make_shared<LoadingBar>(); }

LoadingBarPtr LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    // A failed load still returns a bar, with its percent set and nothing to draw.
    auto b = create();
    b->loadTexture(name, type);
    b->setPercent(percent);
    return b;
}

LoadingBar::LoadingBar() { ignoreContentAdaptWithSize(true); }

bool LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    const bool ok = loadPicture(slice_, name, type);
    // Done after a failure too, because the natural size comes from the slice.
    updateContentSizeWithRenderer();
    return ok;
}

void LoadingBar::setPercent(float percent) {
    // std::clamp would let a NaN through, and it would then spread into the filled width.
    if (std::isnan(percent)) percent = 0.f;
    percent_ = std::clamp(percent, 0.f, 100.f);
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (enabled == slice_.isScale9Enabled()) return;
    slice_.setScale9Enabled(enabled);
    applyScale9SizeRule(enabled);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdaptWithSizeUnlessScale9(ignore, slice_.isScale9Enabled());
}

Rect LoadingBar::getFilledRect() const {
    const Size size = getContentSize();
    // At 25 percent of a 200 wide bar, w is 50: x is 0 for LEFT and 150 for RIGHT.
    const float w = size.width * percent_ / 100.f;
    const float x = direction_ == Direction::LEFT ? 0.f : size.width - w;
    return Rect(x, 0.f, w, size.height);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& world) {
    const Rect filled = getFilledRect();
    if (filled.size.width <= 0.f || !slice_.hasPicture()) return;
    const Color4B colour(getDisplayedColor(), getDisplayedOpacity());
    if (slice_.isScale9Enabled()) {
        slice_.draw(renderer, world, filled, colour, getGlobalZOrder());
        return;
    }
    const float p = percent_ / 100.f;
    std::vector<Quad> quads;
    if (direction_ == Direction::LEFT)
        slice_.appendPartialQuad(quads, world, filled, 0.f, 0.f, p, 1.f, colour);
    else
        slice_.appendPartialQuad(quads, world, filled, 1.f - p, 0.f, 1.f, 1.f, colour);
    if (!quads.empty())
        renderer.drawQuads(slice_.getRegion().texture.get(), quads.data(), quads.size(), BlendFunc(),
                           getGlobalZOrder());
}

void LoadingBar::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    if (const auto* b = dynamic_cast<const LoadingBar*>(&source)) {
        slice_ = b->slice_;
        percent_ = b->percent_;
        direction_ = b->direction_;
    }
}

} // namespace e2d::ui
