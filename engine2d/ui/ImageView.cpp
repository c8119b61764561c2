/*
 * Shows one picture through a NineSlice, which holds the image and does the drawing, while this
 * class keeps the requested name and type and ties the widget's size to the picture. Loading and
 * switching nine-slice mode both go on to update the size.
 */
#include "ui/ImageView.h"

namespace e2d::ui {

ImageViewPtr ImageView::create() { return std::make_shared<ImageView>(); }

ImageViewPtr ImageView::create(const std::string& name, TextureResType type) {
    auto v = create();
    v->loadTexture(name, type);
    return v;
}

ImageView::ImageView() { ignoreContentAdaptWithSize(true); }

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    // Stored before loading, so getTextureFile() returns the requested name even when the picture
    // is missing.
    textureFile_ = name;
    resType_ = type;
    const bool ok = loadPicture(slice_, name, type);
    updateContentSizeWithRenderer();
    return ok;
}

void ImageView::setScale9Enabled(bool enabled) {
    // An unchanged mode must not run the size rule again.
    if (enabled == slice_.isScale9Enabled()) return;
    slice_.setScale9Enabled(enabled);
    applyScale9SizeRule(enabled);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdaptWithSizeUnlessScale9(ignore, slice_.isScale9Enabled());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& world) {
    slice_.draw(renderer, world, Rect(Vec2(), getContentSize()),
                Color4B(getDisplayedColor(), getDisplayedOpacity()), getGlobalZOrder(),
                isFlippedX(), isFlippedY());
}

void ImageView::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    if (const auto* v = dynamic_cast<const ImageView*>(&source)) {
        slice_ = v->slice_;
        textureFile_ = v->textureFile_;
        resType_ = v->resType_;
    }
}

} // namespace e2d::ui
