#pragma once
// A sprite stretched by nine-slice: the corners keep their size, the edges stretch along one
// axis and the centre along both. The preferred size is the content size; a new sprite takes
// its picture's natural size. Cap insets as in NineSlice (zero = the middle third). With
// nine-slice off the picture is simply stretched. A sprite without a picture draws nothing
// (edit boxes use one as an empty background).
//
// Threads: GL thread only.

#include "base/Node.h"
#include "ui/NineSlice.h"

#include <memory>
#include <string>

namespace e2d::ui {

class Scale9Sprite;
using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

class Scale9Sprite : public Node {
public:
    static Scale9SpritePtr create();
    // Null (logged) when the picture cannot be found.
    static Scale9SpritePtr create(const std::string& file, const Rect& capInsets = Rect());
    static Scale9SpritePtr createWithSpriteFrameName(const std::string& name,
                                                     const Rect& capInsets = Rect());
    static Scale9SpritePtr createWithSpriteFrame(const SpriteFramePtr& frame,
                                                 const Rect& capInsets = Rect());

    Scale9Sprite();

    // Replace the picture; the preferred size becomes its natural size. False when missing.
    bool initWithFile(const std::string& file, const Rect& capInsets = Rect());
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    void setSpriteFrame(const SpriteFramePtr& frame, const Rect& capInsets = Rect());

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return slice_.getOriginalSize(); }

    void setCapInsets(const Rect& insets) { slice_.setCapInsets(insets); }
    const Rect& getCapInsets() const { return slice_.getCapInsets(); }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);

    void setScale9Enabled(bool on) { slice_.setScale9Enabled(on); }
    bool isScale9Enabled() const { return slice_.isScale9Enabled(); }
    void setFlippedX(bool on) { flippedX_ = on; }
    void setFlippedY(bool on) { flippedY_ = on; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    const NineSlice& getSlice() const { return slice_; }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Scale9Sprite>(); }
    void copySpecialProperties(const Node& source) override;

private:
    void setRegion(const TextureRegion& region, const Rect& capInsets);

    NineSlice slice_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_;
};

} // namespace e2d::ui
