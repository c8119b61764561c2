#pragma once
// A horizontal slider: a bar, a progress bar filled to the percent from the left, and a ball
// at the percent. The percent is a whole number from 0 to 100 (clamped). Touching the slider
// moves the ball to the touch's x and reports ON_SLIDEBALL_DOWN, ON_PERCENTAGE_CHANGED while
// the percent changes, and ON_SLIDEBALL_UP or ON_SLIDEBALL_CANCEL at the end. setPercent()
// reports nothing.
//
// The ball takes touches where it overhangs the bar (a round thumb is usually taller than
// the bar it runs on), as well as the bar itself.
//
// A drag holds the ball until the touch ends: the finger may leave the bar (past its ends or
// off its thin height) and letting go is still a release, so the touch callback hears ENDED
// and anything wired to the release (storing the chosen value) runs. The drag is the slider's
// own: a scroll view around the slider does not scroll with it.
//
// Touch is enabled from the start; the size follows the bar picture unless a custom size is
// used.
//
// Threads: GL thread only.

#include "ui/NineSlice.h"
#include "ui/Widget.h"

#include <functional>
#include <string>

namespace e2d::ui {

class Slider;
using SliderPtr = std::shared_ptr<Slider>;

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using EventCallback = std::function<void(Slider* sender, EventType type)>;

    static SliderPtr create();
    Slider();

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "",
                              TextureResType type = TextureResType::LOCAL);

    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return bar_.isScale9Enabled(); }
    void setCapInsets(const Rect& insets);

    // Where the ball's centre is, in content space.
    Vec2 getBallPosition() const;
    // The bar's rectangle or the ball's.
    bool hitTest(const Vec2& worldPoint) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool holdsPressWhileDragged() const override { return true; }

    Size getVirtualRendererSize() const override { return bar_.getOriginalSize(); }
    std::string getDescription() const override { return "Slider"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Slider>(); }
    void copySpecialProperties(const Node& source) override;

private:
    int percentAt(const Vec2& worldPoint) const;
    void report(EventType type);

    NineSlice bar_, progress_, ball_, ballPressed_, ballDisabled_;
    int percent_ = 0;
    int maxPercent_ = 100;
    EventCallback eventCallback_;
};

} // namespace e2d::ui
