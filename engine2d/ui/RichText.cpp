/*
 * Lays out a list of elements as lines of child nodes. Changes to the elements, spacing or size
 * just set dirty_, and visit runs formatText before drawing if it is set. formatText first places
 * pieces from left to right, breaking lines as it goes, and then sets their heights from the top
 * line down, once each line's height is known. pieces_ shares ownership of the laid-out nodes,
 * while lines_ refers to the same nodes by raw pointer, so the two are rebuilt and cleared
 * together.
 */
#include "ui/RichText.h"

#include "platform/FileUtils.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "services/Log.h"
#include "text/FontCache.h"
#include "text/TextLayout.h"
#include "text/Utf8.h"
#include "ui/Text.h"

#include <algorithm>

namespace e2d::ui {

std::shared_ptr<RichElementText> RichElementText::create(int tag, const Color3B& colour,
                                                         uint8_t opacity, const std::string& text,
                                                         const std::string& fontName,
                                                         float fontSize) {
    return std::make_shared<RichElementText>(tag, colour, opacity, text, fontName, fontSize);
}

std::shared_ptr<RichElementImage> RichElementImage::create(int tag, const Color3B& colour,
                                                           uint8_t opacity,
                                                           const std::string& filePath) {
    return std::make_shared<RichElementImage>(tag, colour, opacity, filePath);
}

std::shared_ptr<RichElementCustomNode> RichElementCustomNode::create(int tag, const Color3B& colour,
                                                                     uint8_t opacity,
                                                                     const NodePtr& node) {
    return std::make_shared<RichElementCustomNode>(tag, colour, opacity, node);
}

std::shared_ptr<RichElementNewLine> RichElementNewLine::create(int tag, const Color3B& colour,
                                                               uint8_t opacity) {
    return std::make_shared<RichElementNewLine>(tag, colour, opacity);
}

RichTextPtr RichText::create() { return std::make_shared<RichText>(); }

RichText::RichText() = default;

void RichText::pushBackElement(const RichElementPtr& element) {
    if (!element) return;
    elements_.push_back(element);
    // Nothing is laid out yet: getLines and getFormattedSize keep giving the previous layout until
    // formatText runs, directly or from visit.
    dirty_ = true;
}

void RichText::insertElement(const RichElementPtr& element, int index) {
    if (!element) return;
    // A negative index inserts at the front.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), elements_.size());
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), element);
    dirty_ = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<size_t>(index) >= elements_.size()) return;
    elements_.erase(elements_.begin() + index);
    dirty_ = true;
}

void RichText::removeElement(const RichElementPtr& element) {
    // Compares pointers, not contents, and removes the first match, so an element that was added
    // twice stays in once.
    auto it = std::find(elements_.begin(), elements_.end(), element);
    if (it == elements_.end()) return;
    elements_.erase(it);
    dirty_ = true;
}

void RichText::removeAllElements() {
    elements_.clear();
    dirty_ = true;
}

void RichText::setVerticalSpace(float space) {
    verticalSpace_ = space;
    dirty_ = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    // The mode decides both whether lines wrap and where the top line starts, so the old layout no
    // longer holds.
    dirty_ = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::onSizeChanged() {
    // formatText updates the content size itself after clearing dirty_. Without this check, that
    // resize would mark the fresh layout as stale again.
    if (!formatting_) dirty_ = true;
    Widget::onSizeChanged();
}

void RichText::clearPieces() {
    // A custom node may have been given another parent since the last layout; it is then left
    // where it is.
    for (const NodePtr& p : pieces_)
        if (p->getParent() == this) removeChild(p.get(), false); // custom nodes keep running
    pieces_.clear();
    lines_.clear();
}

void RichText::formatText() {
    formatting_ = true;
    clearPieces();
    // Wrapping needs a positive custom width. Otherwise maxWidth is 0 and the overflow tests below
    // are switched off by wrap.
    const bool wrap = !isIgnoreContentAdaptWithSize() && getCustomSize().width > 0.f;
    const float maxWidth = wrap ? getCustomSize().width : 0.f;

    // There is a current line from here on, so lines_.back() is valid throughout the loop.
    lines_.push_back(Line());
    float lastTextHeight = 0.f;
    // Closes the current line. One that holds no pieces takes the line height of the last text
    // run, or 0 if no run has come before it.
    const auto newLine = [&]() {
        Line& l = lines_.back();
        if (l.pieces.empty()) l.height = lastTextHeight;
        lines_.push_back(Line());
    };
    // The line's width so far doubles as the x position for the next piece.
    const auto place = [&](const NodePtr& node, float width, float height) {
        Line& l = lines_.back();
        // The lower-left anchor makes the position the piece's left bottom corner. This also
        // overwrites the anchor and position a custom node came with.
        node->setAnchorPoint(Vec2(0.f, 0.f));
        node->setIgnoreAnchorPointForPosition(false);
        node->setPosition(l.width, 0.f); // y is set once the line heights are known
        addChild(node);
        pieces_.push_back(node);
        l.pieces.push_back(node.get());
        l.width += width;
        l.height = std::max(l.height, height);
    };

    for (const RichElementPtr& el : elements_) {
        switch (el->getType()) {
        case RichElement::Type::TEXT: {
            auto* t = static_cast<RichElementText*>(el.get());
            FontAtlasPtr atlas = FontCache::getFontAtlas(t->getFontName(), t->getFontSize());
            // A run whose font gives no atlas is left out, along with any line breaks in its text.
            if (!atlas) break;
            // Recorded even if the run turns out to be empty, so an empty run can still set the
            // height of blank lines after it.
            lastTextHeight = atlas->getLineHeight();
            std::u32string text = utf8ToUtf32(t->getText());
            // What is left of the current line: 50 if 150 of 200 is used. An overfull line gives
            // 0, not a negative width.
            float first = wrap ? std::max(0.f, maxWidth - lines_.back().width) : 0.f;
            bool continuing = !lines_.back().pieces.empty();
            if (wrap && first <= 0.f) {
                // The current line is full: start the run on a fresh one.
                newLine();
                first = maxWidth;
                continuing = false;
            }
            auto ranges = breakLines(*atlas, text, first, maxWidth, continuing);
            for (size_t i = 0; i < ranges.size(); ++i) {
                // The first range goes on the current line; each later one opens its own.
                if (i > 0) newLine();
                const LineRange& r = ranges[i];
                // The line for this range is already open, so a blank line in the text stays as a
                // line without pieces.
                if (r.end <= r.begin) continue;
                // Ranges index UTF-32 code points, so cutting here cannot split a character's
                // UTF-8 bytes.
                auto piece = Text::create(utf32ToUtf8(text.substr(r.begin, r.end - r.begin)),
                                          t->getFontName(), t->getFontSize());
                piece->setTextColor(Color4B(t->getColor(), t->getOpacity()));
                // The height comes from the font, not the piece, so runs in the same font and size
                // give equal line heights whatever letters they hold.
                place(piece, piece->getContentSize().width, atlas->getLineHeight());
            }
            break;
        }
        case RichElement::Type::IMAGE: {
            auto* im = static_cast<RichElementImage*>(el.get());
            SpritePtr sprite;
            // The path is tried as a file only if that file exists. If there is none, or it does
            // not load, the same string is looked up as a sprite frame name.
            if (FileUtils::getInstance()->isFileExist(im->getFilePath()))
                sprite = Sprite::create(im->getFilePath());
            if (!sprite) sprite = Sprite::createWithSpriteFrameName(im->getFilePath());
            if (!sprite) {
                log("RichText: cannot load the image \"%s\"", im->getFilePath().c_str());
                break;
            }
            sprite->setColor(im->getColor());
            sprite->setOpacity(im->getOpacity());
            Size s = sprite->getContentSize();
            // A requested width of 50 for a picture 100 wide gives scale 0.5. The test on s.width
            // avoids dividing by zero. Each axis is scaled separately, so setting just one changes
            // the proportions.
            if (im->getWidth() > 0.f && s.width > 0.f) sprite->setScaleX(im->getWidth() / s.width);
            if (im->getHeight() > 0.f && s.height > 0.f)
                sprite->setScaleY(im->getHeight() / s.height);
            float w = s.width * sprite->getScaleX(), h = s.height * sprite->getScaleY();
            // With 150 of 200 used, an image 60 wide would reach 210 and moves to a new line. On
            // an empty line it is placed even if too wide, since a break would only leave a blank
            // line above it.
            if (wrap && !lines_.back().pieces.empty() && lines_.back().width + w > maxWidth)
                newLine();
            place(sprite, w, h);
            break;
        }
        case RichElement::Type::CUSTOM: {
            auto* c = static_cast<RichElementCustomNode*>(el.get());
            NodePtr node = c->getCustomNode();
            if (!node) break;
            // The node may still be a child elsewhere, and it must be free before place adds it
            // here. Passing false matches how clearPieces detaches pieces.
            if (node->getParent()) node->removeFromParent(false);
            Size s = node->getContentSize();
            // The room reserved allows for the node's scale but not for any rotation.
            float w = s.width * node->getScaleX(), h = s.height * node->getScaleY();
            if (wrap && !lines_.back().pieces.empty() && lines_.back().width + w > maxWidth)
                newLine();
            place(node, w, h);
            break;
        }
        case RichElement::Type::NEWLINE:
            newLine();
            break;
        }
    }
    // A line's height is set when it gets a piece or is closed, so an open empty line still has 0.
    // A run followed by one line break therefore gives one line, and by two breaks gives two, the
    // second blank.
    if (lines_.back().pieces.empty() && lines_.size() > 1 && lines_.back().height == 0.f)
        lines_.pop_back(); // nothing after the last break

    float total = 0.f, widest = 0.f;
    for (size_t i = 0; i < lines_.size(); ++i) {
        total += lines_[i].height;
        widest = std::max(widest, lines_[i].width);
    }
    // Spacing goes between lines only: three lines of 20 with a space of 5 make 70.
    if (lines_.size() > 1) total += verticalSpace_ * static_cast<float>(lines_.size() - 1);
    if (lines_.size() == 1 && lines_[0].pieces.empty()) total = 0.f;
    // Must be stored before the size update below, because getVirtualRendererSize returns it.
    formattedSize_ = Size(widest, total);
    dirty_ = false;
    updateContentSizeWithRenderer();

    // Positions count up from the bottom. With a custom height of 100, two lines of 20 and a space
    // of 5, the lines land at y = 80 and y = 55. Lines that do not fit run on below 0.
    float top = isIgnoreContentAdaptWithSize() ? total : getContentSize().height;
    float y = top;
    for (Line& l : lines_) {
        y -= l.height;
        for (Node* p : l.pieces) p->setPositionY(y);
        y -= verticalSpace_;
    }
    // Cleared last, so that resizes caused by the layout are ignored up to this point. An early
    // return added above would leave it set, and later size changes would no longer trigger a
    // layout.
    formatting_ = false;
}

void RichText::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Formatting adds and removes children, so it has to be finished before the base class visits
    // them.
    if (dirty_) formatText();
    Widget::visit(renderer, parentTransform);
}

void RichText::copySpecialProperties(const Node& source) {
    Widget::copySpecialProperties(source);
    const auto* r = dynamic_cast<const RichText*>(&source);
    if (!r) return;
    // Elements are shared, except custom nodes: a node has one parent, so the copy gets its own.
    elements_.clear();
    for (const RichElementPtr& e : r->elements_) {
        auto* c = e->getType() == RichElement::Type::CUSTOM
                      ? static_cast<RichElementCustomNode*>(e.get())
                      : nullptr;
        // A custom element without a node has nothing to clone and is shared like the rest.
        // Sharing means that setWidth or setHeight on an image element affects both rich texts,
        // each at its next layout.
        if (c && c->getCustomNode())
            elements_.push_back(RichElementCustomNode::create(
                c->getTag(), c->getColor(), c->getOpacity(), c->getCustomNode()->clone()));
        else
            elements_.push_back(e);
    }
    verticalSpace_ = r->verticalSpace_;
    // The laid-out children are not cloned, as cloneChildren returns false; the copy builds its
    // own pieces when it is first formatted.
    dirty_ = true;
}

} // namespace e2d::ui
