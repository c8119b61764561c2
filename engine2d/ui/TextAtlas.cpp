#include "ui/TextAtlas.h"

#include "base/Renderer.h"
#include "render/TextureCache.h"
#include "services/Log.h"

#include <vector>

namespace e2d::ui {

TextAtlasPtr TextAtlas::create() { return std::make_shared<TextAtlas>(); }

TextAtlasPtr TextAtlas::create(const std::string& stringValue, const std::string& charMapFile,
                               int itemWidth, int itemHeight, const std::string& startCharMap) {
    auto a = std::make_shared<TextAtlas>();
    a->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return a;
}

TextAtlas::TextAtlas() { ignoreContentAdaptWithSize(true); }

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile,
                            int itemWidth, int itemHeight, const std::string& startCharMap) {
    charMapFile_ = charMapFile;
    itemWidth_ = std::max(0, itemWidth);
    itemHeight_ = std::max(0, itemHeight);
    startChar_ = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    texture_ = charMapFile.empty() ? nullptr : TextureCache::getInstance()->addImage(charMapFile);
    if (!charMapFile.empty() && !texture_)
        log("TextAtlas: cannot load the character map \"%s\"", charMapFile.c_str());
    if (itemWidth <= 0 || itemHeight <= 0)
        log("TextAtlas: bad cell size %d x %d for \"%s\"", itemWidth, itemHeight,
            charMapFile.c_str());
    string_ = stringValue;
    updateContentSizeWithRenderer();
}

void TextAtlas::setString(const std::string& value) {
    string_ = value;
    updateContentSizeWithRenderer();
}

Size TextAtlas::getVirtualRendererSize() const {
    if (string_.empty()) return Size();
    return Size(static_cast<float>(itemWidth_) * static_cast<float>(string_.size()),
                static_cast<float>(itemHeight_));
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || !texture_->isValid() || itemWidth_ <= 0 || itemHeight_ <= 0) return;
    int columns = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    if (columns <= 0 || rows <= 0) return;
    float tw = static_cast<float>(texture_->getPixelsWide());
    float th = static_cast<float>(texture_->getPixelsHigh());
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    // Drawn in the content box: the cells from its left edge, bottom-aligned.
    std::vector<Quad> quads;
    for (size_t i = 0; i < string_.size(); ++i) {
        int index = static_cast<int>(static_cast<unsigned char>(string_[i])) - startChar_;
        if (index < 0 || index >= columns * rows) continue;
        float u0 = static_cast<float>(index % columns) * w / tw;
        float v0 = static_cast<float>(index / columns) * h / th;
        float u1 = u0 + w / tw, v1 = v0 + h / th;
        float x = static_cast<float>(i) * w;
        Quad q;
        q.bl = {world.apply({x, 0.f}), {u0, v1}, c};
        q.br = {world.apply({x + w, 0.f}), {u1, v1}, c};
        q.tl = {world.apply({x, h}), {u0, v0}, c};
        q.tr = {world.apply({x + w, h}), {u1, v0}, c};
        quads.push_back(q);
    }
    if (!quads.empty())
        renderer.drawQuads(texture_.get(), quads.data(), quads.size(),
                           BlendFunc::alphaNonPremultiplied(), getGlobalZOrder());
}

void TextAtlas::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    const auto* a = dynamic_cast<const TextAtlas*>(&source);
    if (!a) return;
    string_ = a->string_;
    charMapFile_ = a->charMapFile_;
    itemWidth_ = a->itemWidth_;
    itemHeight_ = a->itemHeight_;
    startChar_ = a->startChar_;
    texture_ = a->texture_;
    updateContentSizeWithRenderer();
}

} // namespace e2d::ui
