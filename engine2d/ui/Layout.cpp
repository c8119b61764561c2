/*
 * Draws a panel's background and, for the two linear types, stacks its child widgets. Changes to
 * type, children or size only set layoutDirty_; visit() then runs doLayout() once before drawing,
 * so several changes cost one pass. doLayout() hands each widget to placeInFlow() along with a
 * shared cursor, which makes child order the stacking order. visit() also wraps the whole subtree
 * in a scissor when clipping is on.
 */
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace e2d::ui {

LayoutPtr Layout::create() { return std::make_shared<Layout>(); }

Layout::Layout() { setAnchorPoint(Vec2(0.f, 0.f)); }

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    startColour_ = start;
    endColour_ = end;
}

bool Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    return loadPicture(image_, name, type);
}

void Layout::setLayoutType(Type type) {
    layoutType_ = type;
    requestDoLayout();
}

void Layout::onChildrenChanged() {
    Widget::onChildrenChanged();
    if (layoutType_ == Type::VERTICAL || layoutType_ == Type::HORIZONTAL) requestDoLayout();
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    // A vertical flow starts at the panel's height and right or centred gravity uses its width, so
    // a new size moves the children.
    if (layoutType_ == Type::VERTICAL || layoutType_ == Type::HORIZONTAL) requestDoLayout();
}

void Layout::doLayout() {
    // Cleared before placing, so a request made meanwhile survives to the next visit.
    layoutDirty_ = false;
    if (layoutType_ != Type::VERTICAL && layoutType_ != Type::HORIZONTAL) return;
    const bool vertical = layoutType_ == Type::VERTICAL;
    const Size size = getContentSize();
    // The y axis points up, so a vertical flow starts at the top edge and counts down.
    float cursor = vertical ? size.height : 0.f;
    for (const auto& node : getOwnChildren()) {
        auto* w = dynamic_cast<Widget*>(node.get());
        // Plain nodes keep their position and take no room. Visibility is not checked, so a hidden
        // widget still takes its place.
        if (!w) continue;
        auto gravity = LinearLayoutParameter::LinearGravity::NONE;
        if (auto* p = dynamic_cast<LinearLayoutParameter*>(w->getLayoutParameter()))
            gravity = p->getGravity();
        placeInFlow(*w, vertical, size, gravity, cursor);
    }
}

void Layout::placeInFlow(Widget& w, bool vertical, const Size& size,
                         LinearLayoutParameter::LinearGravity gravity, float& cursor) {
    using G = LinearLayoutParameter::LinearGravity;
    const Vec2 ap = w.getAnchorPoint();
    // The scaled size is used, so a widget 50 wide at scale 2 takes 100.
    const float cw = w.getContentSize().width * w.getScaleX();
    const float ch = w.getContentSize().height * w.getScaleY();
    Margin m;
    if (auto* p = dynamic_cast<LinearLayoutParameter*>(w.getLayoutParameter())) m = p->getMargin();
    if (vertical) {
        // Serves left gravity and any that does not apply here. Centring moves by the difference
        // of the margins: width 200, widget 40, anchor 0 and left margin 10 give 100 - 20 + 10 =
        // 90.
        float x = m.left + ap.x * cw;
        if (gravity == G::RIGHT)
            x = size.width - m.right - (1.f - ap.x) * cw;
        else if (gravity == G::CENTER_HORIZONTAL)
            x = size.width * 0.5f - (0.5f - ap.x) * cw + m.left - m.right;
        // From cursor 100, with top margin 5, height 20, anchor 0.5 and bottom margin 3: top is
        // 95, y is 85 and the cursor ends at 72.
        const float top = cursor - m.top;
        w.setPosition(x, top - (1.f - ap.y) * ch);
        cursor = top - ch - m.bottom;
    } else {
        float y = size.height - m.top - (1.f - ap.y) * ch;
        if (gravity == G::BOTTOM)
            y = m.bottom + ap.y * ch;
        else if (gravity == G::CENTER_VERTICAL)
            y = size.height * 0.5f - (0.5f - ap.y) * ch + m.bottom - m.top;
        // From cursor 0, with left margin 4, width 30, anchor 0.5 and right margin 2: x is 19 and
        // the cursor ends at 36.
        const float left = cursor + m.left;
        w.setPosition(left + ap.x * cw, y);
        cursor = left + cw + m.right;
    }
}

void Layout::drawBackground(Renderer& renderer, const AffineTransform& world) {
    const Rect rect(Vec2(), getContentSize());
    if (rect.size.width <= 0.f || rect.size.height <= 0.f) return;
    const float z = getGlobalZOrder();
    const uint8_t opacity = getDisplayedOpacity();
    if (colorType_ != BackGroundColorType::NONE) {
        // Both opacities multiply on a 0-255 scale: 128 and 128 give 64.
        const uint8_t a = static_cast<uint8_t>(unsigned(colourOpacity_) * opacity / 255u);
        const Color3B tint = getDisplayedColor();
        auto tinted = [&](const Color3B& c) {
            return Color4B(static_cast<uint8_t>(unsigned(c.r) * tint.r / 255u),
                           static_cast<uint8_t>(unsigned(c.g) * tint.g / 255u),
                           static_cast<uint8_t>(unsigned(c.b) * tint.b / 255u), a);
        };
        Quad q = makeColourQuad(world, rect, tinted(colour_));
        if (colorType_ == BackGroundColorType::GRADIENT) {
            // Each corner takes the colour of its place along the vector: the start colour at
            // the end the vector comes from, the end colour where it points to.
            Vec2 v = colourVector_;
            const float len = v.length();
            // A zero vector has no direction and would divide by zero, so it falls back to top to
            // bottom.
            v = len > 0.f ? v / len : Vec2(0.f, -1.f);
            // The largest value the corner product can reach, so t spans exactly 0 to 1. For (0,
            // -1) the top corners get 0 and the bottom ones 1; for a diagonal (1, -1) top left
            // gets 0, bottom right 1 and the other two 0.5.
            const float h = std::fabs(v.x) + std::fabs(v.y);
            auto at = [&](float cx, float cy) { // corner in [-1, 1]^2
                const float t = std::clamp(0.5f + 0.5f * (cx * v.x + cy * v.y) / h, 0.f, 1.f);
                auto mix = [&](uint8_t s, uint8_t e) {
                    return static_cast<uint8_t>(std::lround(s + (e - s) * t));
                };
                return tinted(Color3B(mix(startColour_.r, endColour_.r),
                                      mix(startColour_.g, endColour_.g),
                                      mix(startColour_.b, endColour_.b)));
            };
            q.bl.color = at(-1.f, -1.f);
            q.br.color = at(1.f, -1.f);
            q.tl.color = at(-1.f, 1.f);
            q.tr.color = at(1.f, 1.f);
        }
        renderer.drawQuads(nullptr, &q, 1, BlendFunc(), z);
    }
    // Drawn after the colour so that it lies over it, with its own opacity in place of the
    // colour's.
    if (image_.hasPicture()) {
        const uint8_t a = static_cast<uint8_t>(unsigned(imageOpacity_) * opacity / 255u);
        image_.draw(renderer, world, rect, Color4B(getDisplayedColor(), a), z);
    }
}

void Layout::draw(Renderer& renderer, const AffineTransform& world) { drawBackground(renderer, world); }

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // Must precede the drawing of the children, or they would show at their old places for a
    // frame. An invisible panel returned above and keeps its request pending.
    if (layoutDirty_) doLayout();
    if (!clipping_) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    const Rect clip = world.applyToRect(Rect(Vec2(), getContentSize()));
    renderer.pushScissor(clip, getGlobalZOrder());
    // Takes the parent's transform, not the world one computed for the clip, which would apply
    // this node's transform twice.
    Widget::visit(renderer, parentTransform);
    renderer.popScissor(getGlobalZOrder());
}

void Layout::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    if (const auto* l = dynamic_cast<const Layout*>(&source)) {
        colorType_ = l->colorType_;
        colour_ = l->colour_;
        startColour_ = l->startColour_;
        endColour_ = l->endColour_;
        colourOpacity_ = l->colourOpacity_;
        colourVector_ = l->colourVector_;
        image_ = l->image_;
        imageOpacity_ = l->imageOpacity_;
        clipping_ = l->clipping_;
        clippingType_ = l->clippingType_;
        layoutType_ = l->layoutType_;
        // The type is copied without setLayoutType(), so the flow is requested here for the
        // clone's own children.
        layoutDirty_ = true;
    }
}

} // namespace e2d::ui
