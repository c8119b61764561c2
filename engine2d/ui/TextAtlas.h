#pragma once
// A label drawn from a character map image (a "label atlas"): the image is a grid of cells
// `itemWidth` x `itemHeight` pixels, read left to right and top to bottom, the first cell
// holding the start character and each next cell the next character code. Digits and a few
// signs drawn by an artist are the usual content.
//
// Each byte of the string picks the cell of its code; a byte before the start character or
// past the last cell leaves its cell blank (the width is kept). The content size is
// (characters x itemWidth, itemHeight). Quads are tinted by the displayed colour and opacity.
//
// Threads: GL thread only.

#include "render/Texture.h"
#include "ui/Widget.h"

#include <memory>
#include <string>

namespace e2d::ui {

class TextAtlas;
using TextAtlasPtr = std::shared_ptr<TextAtlas>;

class TextAtlas : public Widget {
public:
    static TextAtlasPtr create();
    // The map image through the texture cache; `startCharMap`'s first byte is the character
    // of the first cell. A map that cannot be loaded is logged and draws nothing.
    static TextAtlasPtr create(const std::string& stringValue, const std::string& charMapFile,
                               int itemWidth, int itemHeight, const std::string& startCharMap);

    TextAtlas();

    void setProperty(const std::string& stringValue, const std::string& charMapFile,
                     int itemWidth, int itemHeight, const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const { return string_; }
    size_t getStringLength() const { return string_.size(); }

    const std::string& getCharMapFile() const { return charMapFile_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    unsigned char getStartChar() const { return startChar_; }
    const TexturePtr& getTexture() const { return texture_; }

    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "LabelAtlas"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<TextAtlas>(); }
    void copySpecialProperties(const Node& source) override;

private:
    std::string string_;
    std::string charMapFile_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    unsigned char startChar_ = 0;
    TexturePtr texture_;
};

} // namespace e2d::ui
