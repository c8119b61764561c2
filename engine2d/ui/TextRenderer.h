#pragma once
// What the text widgets (Text, TextField, EditBox, the runs of RichText) draw their string
// with: font name and size, text colour, optional outline and alignment, a cached layout, and
// the quads it queues. Not a node: each widget owns one and decides the box it draws into.
//
// Threads: GL thread only.

#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Renderer.h"
#include "text/FontAtlas.h"
#include "text/TextLayout.h"

#include <string>

namespace e2d::ui {

class TextRenderer {
public:
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setColor(const Color4B& colour) { colour_ = colour; }
    const Color4B& getColor() const { return colour_; }
    void enableOutline(const Color4B& colour, int size);
    void disableOutline();
    bool isOutlineEnabled() const { return outlineSize_ > 0; }
    const Color4B& getOutlineColor() const { return outlineColour_; }
    int getOutlineSize() const { return outlineSize_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHAlignment() const { return hAlign_; }
    TextVAlignment getVAlignment() const { return vAlign_; }

    // The atlas of the current font (the default font when the name does not resolve).
    FontAtlas* atlas() const;
    float lineHeight() const;
    // The unwrapped size: the widest line (split at "\n" only) by lines x line height.
    Size naturalSize() const;
    // The size of the text wrapped at `wrapWidth` (0: no wrap): the widest line by lines x line
    // height. Measured without rasterising, cached apart from the layout.
    Size textSize(float wrapWidth) const;
    // The layout wrapped at `wrapWidth` (0: no wrap) in `box` (a zero side takes the text's).
    const TextLayoutResult& layout(float wrapWidth, const Size& box) const;
    // Queues the quads of layout(wrapWidth, box), tinted by `tint` and `opacity` (the
    // widget's displayed colour and opacity) at global z `z`.
    void draw(Renderer& renderer, const AffineTransform& world, float wrapWidth, const Size& box,
              const Color3B& tint, uint8_t opacity, float z) const;

private:
    void invalidate() {
        cached_ = false;
        sizeCached_ = false;
        atlasDirty_ = true;
    }

    std::string text_;
    std::string fontName_;
    float fontSize_ = 20.f;
    Color4B colour_{255, 255, 255, 255};
    Color4B outlineColour_{0, 0, 0, 255};
    int outlineSize_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;

    mutable FontAtlasPtr atlas_;
    mutable bool atlasDirty_ = true;
    mutable bool cached_ = false;
    mutable float cachedWrap_ = 0.f;
    mutable Size cachedBox_;
    mutable TextLayoutResult layout_;
    mutable bool sizeCached_ = false;
    mutable float sizeWrap_ = 0.f;
    mutable Size size_;
    mutable unsigned layoutGeneration_ = 0; // counts layouts made

    // The quads of the last draw and what they were built from.
    mutable std::vector<QuadBatch> quads_;
    mutable std::vector<Rect> quadsBounds_; // the box around each batch's quads
    mutable bool quadsValid_ = false;
    mutable unsigned quadsGeneration_ = 0;
    mutable AffineTransform quadsWorld_;
    mutable Color4B quadsFill_, quadsOutline_;
};

} // namespace e2d::ui
