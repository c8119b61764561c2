#pragma once
// Rich text: a sequence of elements (text runs with their own colour, opacity, font and size;
// images; any node; line breaks) laid out in lines.
//
// Layout (formatText, also run before drawing when the elements changed): elements flow left
// to right. While the widget ignores its custom size the text stays on one line per newline
// element (or "\n"); otherwise it wraps at the custom width: a run continues on the current
// line and breaks like Text (at spaces, between CJK characters, a word wider than a line cut
// between characters), and an image or node that does not fit moves to the next line. A line
// is as tall as its tallest element (an empty line as tall as the last text run's line), and
// lines are `verticalSpace` apart. Elements sit on the bottom of their line.
//
// Size: ignoring the custom size, the content size is the formatted size (widest line by total
// height); otherwise the content size stays the custom size and the lines start at its top.
// getFormattedSize() gives the formatted size in both cases.
//
// The laid-out pieces are child nodes made by formatText (Text widgets for runs, sprites for
// images, the custom nodes themselves); they tint and fade with the rich text.
//
// Threads: GL thread only.

#include "base/Color.h"
#include "ui/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace e2d::ui {

class RichElement {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };

    RichElement(Type type, int tag, const Color3B& colour, uint8_t opacity)
        : type_(type), tag_(tag), colour_(colour), opacity_(opacity) {}
    virtual ~RichElement() = default;

    Type getType() const { return type_; }
    int getTag() const { return tag_; }
    const Color3B& getColor() const { return colour_; }
    uint8_t getOpacity() const { return opacity_; }

private:
    Type type_;
    int tag_;
    Color3B colour_;
    uint8_t opacity_;
};
using RichElementPtr = std::shared_ptr<RichElement>;

class RichElementText : public RichElement {
public:
    static std::shared_ptr<RichElementText> create(int tag, const Color3B& colour, uint8_t opacity,
                                                   const std::string& text,
                                                   const std::string& fontName, float fontSize);
    RichElementText(int tag, const Color3B& colour, uint8_t opacity, const std::string& text,
                    const std::string& fontName, float fontSize)
        : RichElement(Type::TEXT, tag, colour, opacity), text_(text), fontName_(fontName),
          fontSize_(fontSize) {}

    const std::string& getText() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

private:
    std::string text_;
    std::string fontName_;
    float fontSize_;
};

class RichElementImage : public RichElement {
public:
    // An image file through the texture cache, or, when no such file loads, a sprite frame of
    // that name. A zero width or height keeps the picture's own.
    static std::shared_ptr<RichElementImage> create(int tag, const Color3B& colour,
                                                    uint8_t opacity, const std::string& filePath);
    RichElementImage(int tag, const Color3B& colour, uint8_t opacity, const std::string& filePath)
        : RichElement(Type::IMAGE, tag, colour, opacity), filePath_(filePath) {}

    const std::string& getFilePath() const { return filePath_; }
    void setWidth(float w) { width_ = w; }
    void setHeight(float h) { height_ = h; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

private:
    std::string filePath_;
    float width_ = 0.f;
    float height_ = 0.f;
};

class RichElementCustomNode : public RichElement {
public:
    static std::shared_ptr<RichElementCustomNode> create(int tag, const Color3B& colour,
                                                         uint8_t opacity, const NodePtr& node);
    RichElementCustomNode(int tag, const Color3B& colour, uint8_t opacity, const NodePtr& node)
        : RichElement(Type::CUSTOM, tag, colour, opacity), node_(node) {}
    const NodePtr& getCustomNode() const { return node_; }

private:
    NodePtr node_;
};

class RichElementNewLine : public RichElement {
public:
    static std::shared_ptr<RichElementNewLine> create(int tag, const Color3B& colour,
                                                      uint8_t opacity);
    RichElementNewLine(int tag, const Color3B& colour, uint8_t opacity)
        : RichElement(Type::NEWLINE, tag, colour, opacity) {}
};

class RichText;
using RichTextPtr = std::shared_ptr<RichText>;

class RichText : public Widget {
public:
    // One laid-out line: its pieces (children of the rich text) and its size.
    struct Line {
        std::vector<Node*> pieces;
        float width = 0.f;
        float height = 0.f;
    };

    static RichTextPtr create();
    RichText();

    void pushBackElement(const RichElementPtr& element);
    // At `index` (clamped to the end); a null element is ignored.
    void insertElement(const RichElementPtr& element, int index);
    // Out-of-range indices and unknown elements are ignored.
    void removeElement(int index);
    void removeElement(const RichElementPtr& element);
    void removeAllElements();
    const std::vector<RichElementPtr>& getElements() const { return elements_; }

    void setVerticalSpace(float space);
    float getVerticalSpace() const { return verticalSpace_; }

    // Lays the elements out now (child pieces rebuilt, sizes updated).
    void formatText();
    const std::vector<Line>& getLines() const { return lines_; }
    const Size& getFormattedSize() const { return formattedSize_; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return formattedSize_; }
    std::string getDescription() const override { return "RichText"; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<RichText>(); }
    void copySpecialProperties(const Node& source) override;
    bool cloneChildren() const override { return false; }
    void onSizeChanged() override;

private:
    void clearPieces();

    std::vector<RichElementPtr> elements_;
    float verticalSpace_ = 0.f;
    bool dirty_ = true;
    bool formatting_ = false;
    std::vector<Line> lines_;
    std::vector<NodePtr> pieces_;
    Size formattedSize_;
};

} // namespace e2d::ui
