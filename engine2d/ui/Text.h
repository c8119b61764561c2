#pragma once
// A text label widget: a UTF-8 string in one font, size and colour, optionally outlined,
// drawn as glyph quads from the font's atlas.
//
// Size: by default the label ignores the custom size and its content size is what it renders
// (getVirtualRendererSize). setTextAreaSize(w, h) gives it a box: with w > 0 the text wraps
// at w and the rendered width is w; with h > 0 the rendered height is h, otherwise it is the
// wrapped text's height (lines x line height). With ignoreContentAdaptWithSize(false) the
// content size is the custom size, and the text wraps at the content width unless a text
// area width is set. getAutoRenderSize() is the natural, unwrapped size of the string.
//
// Colour: the text colour, multiplied by the node's displayed colour and opacity. Alignment
// places the lines inside the box (left/top by default).
//
// Threads: GL thread only.

#include "ui/TextRenderer.h"
#include "ui/Widget.h"

#include <memory>
#include <string>

namespace e2d::ui {

class Text;
using TextPtr = std::shared_ptr<Text>;

class Text : public Widget {
public:
    static TextPtr create();
    static TextPtr create(const std::string& text, const std::string& fontName, float fontSize);

    Text();

    void setString(const std::string& text);
    const std::string& getString() const { return renderer_.getText(); }
    // In characters (UTF-8 code points).
    size_t getStringLength() const;

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return renderer_.getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return renderer_.getFontSize(); }

    void setTextColor(const Color4B& colour) { renderer_.setColor(colour); }
    const Color4B& getTextColor() const { return renderer_.getColor(); }

    void enableOutline(const Color4B& colour, int outlineSize = 1);
    // Removes the outline.
    void disableEffect();
    bool isOutlineEnabled() const { return renderer_.isOutlineEnabled(); }
    const Color4B& getEffectColor() const { return renderer_.getOutlineColor(); }
    int getOutlineSize() const { return renderer_.getOutlineSize(); }

    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return renderer_.getHAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return renderer_.getVAlignment(); }

    // The unwrapped size of the string.
    Size getAutoRenderSize() const { return renderer_.naturalSize(); }
    // The rendered size (see the class comment).
    Size getVirtualRendererSize() const override;
    float getLineHeight() const { return renderer_.lineHeight(); }
    // The laid-out lines and glyphs as drawn now.
    const TextLayoutResult& getLayout() const;

    std::string getDescription() const override { return "Label"; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Text>(); }
    void copySpecialProperties(const Node& source) override;

private:
    float wrapWidth() const;
    Size box() const;

    TextRenderer renderer_;
    Size areaSize_;
};

} // namespace e2d::ui
