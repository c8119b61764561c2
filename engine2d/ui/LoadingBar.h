#pragma once
// A bar filled to a percent (0 to 100, clamped) from the left or from the right. The picture
// (file or sprite frame) is cut, not squeezed: at p percent the bar draws the p percent of the
// picture nearest its start, over p percent of the content width. With nine-slice the whole
// nine-sliced picture is laid over the filled width instead. Tinted by the node colour.
//
// Threads: GL thread only.

#include "ui/NineSlice.h"
#include "ui/Widget.h"

#include <string>

namespace e2d::ui {

class LoadingBar;
using LoadingBarPtr = std::shared_ptr<LoadingBar>;

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBarPtr create();
    static LoadingBarPtr create(const std::string& name, TextureResType type = TextureResType::LOCAL,
                                float percent = 0.f);

    LoadingBar();

    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // Clamped to [0, 100]; a value that is not a number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return slice_.isScale9Enabled(); }
    void setCapInsets(const Rect& insets) { slice_.setCapInsets(insets); }
    const Rect& getCapInsets() const { return slice_.getCapInsets(); }

    // The filled part in content space.
    Rect getFilledRect() const;

    Size getVirtualRendererSize() const override { return slice_.getOriginalSize(); }
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override { return "LoadingBar"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<LoadingBar>(); }
    void copySpecialProperties(const Node& source) override;

private:
    NineSlice slice_;
    float percent_ = 0.f;
    Direction direction_ = Direction::LEFT;
};

} // namespace e2d::ui
