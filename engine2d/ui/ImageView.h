#pragma once
// A picture from an image file or a sprite frame, optionally nine-sliced, optionally mirrored.
// By default it takes the picture's size ("size to image"); with a custom size (or nine-slice)
// the picture stretches to the content size. Flips mirror the drawing only.
//
// Threads: GL thread only.

#include "ui/NineSlice.h"
#include "ui/Widget.h"

#include <string>

namespace e2d::ui {

class ImageView;
using ImageViewPtr = std::shared_ptr<ImageView>;

class ImageView : public Widget {
public:
    static ImageViewPtr create();
    static ImageViewPtr create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    ImageView();

    // Replaces the picture; false (the view then shows nothing) when it is missing.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return textureFile_; }
    TextureResType getTextureResType() const { return resType_; }
    bool hasPicture() const { return slice_.hasPicture(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return slice_.isScale9Enabled(); }
    void setCapInsets(const Rect& insets) { slice_.setCapInsets(insets); }
    const Rect& getCapInsets() const { return slice_.getCapInsets(); }

    const NineSlice& getSlice() const { return slice_; }
    Size getVirtualRendererSize() const override { return slice_.getOriginalSize(); }
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override { return "ImageView"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<ImageView>(); }
    void copySpecialProperties(const Node& source) override;

private:
    NineSlice slice_;
    std::string textureFile_;
    TextureResType resType_ = TextureResType::LOCAL;
};

} // namespace e2d::ui
