#include "ui/Slider.h"

#include "base/Event.h"

#include <algorithm>
#include <cmath>

namespace e2d::ui {

SliderPtr Slider::create() { return std::make_shared<Slider>(); }

Slider::Slider() {
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    loadPicture(bar_, name, type);
    updateContentSizeWithRenderer();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    loadPicture(progress_, name, type);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    loadPicture(ball_, normal, type);
    loadPicture(ballPressed_, pressed, type);
    loadPicture(ballDisabled_, disabled, type);
}

void Slider::setMaxPercent(int maxPercent) {
    maxPercent_ = std::max(1, maxPercent);
    percent_ = std::min(percent_, maxPercent_);
}

void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, maxPercent_); }

void Slider::setScale9Enabled(bool enabled) {
    bar_.setScale9Enabled(enabled);
    progress_.setScale9Enabled(enabled);
    if (enabled) ignoreContentAdaptWithSize(false);
}

void Slider::setCapInsets(const Rect& insets) {
    bar_.setCapInsets(insets);
    progress_.setCapInsets(insets);
}

Vec2 Slider::getBallPosition() const {
    const Size s = getContentSize();
    return Vec2(s.width * static_cast<float>(percent_) / static_cast<float>(maxPercent_),
                s.height * 0.5f);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    if (!ball_.hasPicture()) return false;
    const AffineTransform t = getNodeToWorldTransform();
    if (t.a * t.d - t.b * t.c == 0.f) return false; // scaled to nothing
    const Size b = ball_.getOriginalSize();
    const Vec2 c = getBallPosition();
    return Rect(c.x - b.width * 0.5f, c.y - b.height * 0.5f, b.width, b.height)
        .containsPoint(convertToNodeSpace(worldPoint));
}

int Slider::percentAt(const Vec2& worldPoint) const {
    const float w = getContentSize().width;
    if (w <= 0.f) return percent_;
    const float x = convertToNodeSpace(worldPoint).x;
    const float p = std::round(x / w * static_cast<float>(maxPercent_));
    return static_cast<int>(std::clamp(p, 0.f, static_cast<float>(maxPercent_)));
}

void Slider::report(EventType type) {
    if (eventCallback_) {
        EventCallback cb = eventCallback_;
        cb(this, type);
    }
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    auto self = weak_from_this().lock();
    report(EventType::ON_SLIDEBALL_DOWN);
    const int p = percentAt(touch->getLocation());
    if (p != percent_) {
        percent_ = p;
        report(EventType::ON_PERCENTAGE_CHANGED);
    }
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    auto self = weak_from_this().lock();
    Widget::onTouchMoved(touch, event);
    if (!touch) return;
    const int p = percentAt(touch->getLocation());
    if (p != percent_) {
        percent_ = p;
        report(EventType::ON_PERCENTAGE_CHANGED);
    }
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    auto self = weak_from_this().lock();
    Widget::onTouchEnded(touch, event);
    report(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    auto self = weak_from_this().lock();
    Widget::onTouchCancelled(touch, event);
    report(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::draw(Renderer& renderer, const AffineTransform& world) {
    const Size s = getContentSize();
    const Color4B colour(getDisplayedColor(), getDisplayedOpacity());
    const float z = getGlobalZOrder();
    bar_.draw(renderer, world, Rect(Vec2(), s), colour, z);
    const float p = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    if (progress_.hasPicture() && p > 0.f) {
        const Rect filled(0.f, 0.f, s.width * p, s.height);
        if (progress_.isScale9Enabled()) {
            progress_.draw(renderer, world, filled, colour, z);
        } else {
            std::vector<Quad> quads;
            progress_.appendPartialQuad(quads, world, filled, 0.f, 0.f, p, 1.f, colour);
            renderer.drawQuads(progress_.getRegion().texture.get(), quads.data(), quads.size(),
                               BlendFunc(), z);
        }
    }
    const NineSlice* ball = &ball_;
    if (!isBright() && ballDisabled_.hasPicture())
        ball = &ballDisabled_;
    else if (isHighlighted() && ballPressed_.hasPicture())
        ball = &ballPressed_;
    if (ball->hasPicture()) {
        const Size b = ball->getOriginalSize();
        const Vec2 c = getBallPosition();
        ball->draw(renderer, world,
                   Rect(c.x - b.width * 0.5f, c.y - b.height * 0.5f, b.width, b.height), colour, z);
    }
}

void Slider::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    if (const auto* s = dynamic_cast<const Slider*>(&source)) {
        bar_ = s->bar_;
        progress_ = s->progress_;
        ball_ = s->ball_;
        ballPressed_ = s->ballPressed_;
        ballDisabled_ = s->ballDisabled_;
        percent_ = s->percent_;
        maxPercent_ = s->maxPercent_;
        eventCallback_ = s->eventCallback_;
    }
}

} // namespace e2d::ui
