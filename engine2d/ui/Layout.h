#pragma once
// A panel: a container widget with an optional background (a solid colour, a two-colour
// gradient, and/or a picture) and optional clipping of its children to its rectangle.
//
// Background colour: drawn under everything of the panel when the colour type is SOLID or
// GRADIENT, at the background opacity (times the panel's displayed opacity). The gradient
// runs from the start colour to the end colour along the colour vector (default (0, -1): top
// to bottom). The background picture is stretched (or nine-sliced) over the panel.
//
// Clipping: with clipping on, the panel's subtree is drawn through a scissor of the panel's
// world rectangle, and children only take touches that fall inside it.
//
// Layout type: ABSOLUTE leaves children where they are; VERTICAL and HORIZONTAL stack the
// children that are widgets (top down or left to right) with their linear layout parameter's
// margin and gravity, on requestDoLayout() / doLayout(). RELATIVE is kept as a value (layouts
// carry it) and, like ABSOLUTE, moves nothing.
//
// Threads: GL thread only.

#include "ui/NineSlice.h"
#include "ui/Widget.h"

#include <string>

namespace e2d::ui {

class Layout;
using LayoutPtr = std::shared_ptr<Layout>;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    // Both kinds clip through the renderer's scissor.
    enum class ClippingType { STENCIL, SCISSOR };

    static LayoutPtr create();
    Layout();

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& colour) { colour_ = colour; }
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return colour_; }
    const Color3B& getBackGroundStartColor() const { return startColour_; }
    const Color3B& getBackGroundEndColor() const { return endColour_; }
    void setBackGroundColorOpacity(uint8_t opacity) { colourOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return colourOpacity_; }
    void setBackGroundColorVector(const Vec2& vector) { colourVector_ = vector; }
    const Vec2& getBackGroundColorVector() const { return colourVector_; }

    bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage() { image_.clear(); }
    bool hasBackGroundImage() const { return image_.hasPicture(); }
    void setBackGroundImageScale9Enabled(bool enabled) { image_.setScale9Enabled(enabled); }
    bool isBackGroundImageScale9Enabled() const { return image_.isScale9Enabled(); }
    void setBackGroundImageCapInsets(const Rect& insets) { image_.setCapInsets(insets); }
    const Rect& getBackGroundImageCapInsets() const { return image_.getCapInsets(); }
    Size getBackGroundImageTextureSize() const { return image_.getOriginalSize(); }
    void setBackGroundImageOpacity(uint8_t opacity) { imageOpacity_ = opacity; }
    uint8_t getBackGroundImageOpacity() const { return imageOpacity_; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    void setClippingType(ClippingType type) { clippingType_ = type; }
    ClippingType getClippingType() const { return clippingType_; }
    bool isClippingChildren() const override { return clipping_; }

    void setLayoutType(Type type);
    Type getLayoutType() const { return layoutType_; }
    // Lays the children out at the next draw (or now, through doLayout()).
    void requestDoLayout() { layoutDirty_ = true; }
    virtual void doLayout();

    std::string getDescription() const override { return "Layout"; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Layout>(); }
    void copySpecialProperties(const Node& source) override;
    void onChildrenChanged() override;
    void onSizeChanged() override;
    void drawBackground(Renderer& renderer, const AffineTransform& world);

    // Places one widget of a linear flow inside a container of `container` size, honouring the
    // widget's anchor, scale and linear margin. `cursor` is where the flow stands (the bottom
    // of what is placed so far in a vertical flow, its right end in a horizontal one) and moves
    // past the widget. `gravity` places it across the flow; anything that does not apply to the
    // flow means LEFT (vertical) or TOP (horizontal).
    static void placeInFlow(Widget& widget, bool vertical, const Size& container,
                            LinearLayoutParameter::LinearGravity gravity, float& cursor);

private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B colour_ = Color3B::white();
    Color3B startColour_ = Color3B::white();
    Color3B endColour_ = Color3B::white();
    uint8_t colourOpacity_ = 255;
    Vec2 colourVector_{0.f, -1.f};
    NineSlice image_;
    uint8_t imageOpacity_ = 255;
    bool clipping_ = false;
    ClippingType clippingType_ = ClippingType::STENCIL;
    Type layoutType_ = Type::ABSOLUTE;
    bool layoutDirty_ = false;
};

} // namespace e2d::ui
