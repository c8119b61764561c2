/*
 * Checks how a RichText turns its list of elements into lines of positioned child nodes. The tests
 * push text, image, newline or custom node elements, call formatText, and then read back the
 * lines, the sizes and in places the drawn quads. Expected sizes are computed from the advance and
 * line height measured in SetUp, so they follow the font and not fixed pixel counts. Two layouts
 * are covered: content that sizes itself to one line, and content wrapped at a given width. The
 * font and texture caches are shared by the whole program and are emptied after each test.
 */
#include "TextFonts.h"
#include "TempDir.h"

#include "render/Image.h"
#include "render/NullRenderer.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "text/FontCache.h"
#include "ui/RichText.h"
#include "ui/Text.h"

#include <gtest/gtest.h>


using namespace e2d;
using namespace e2d::ui;
using namespace texttest;

namespace {

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontCache::reset();
        auto atlas = FontCache::getFontAtlas(MONO, 20);
        adv = atlas->getAdvance(U'a');
        lh = atlas->getLineHeight();
        Image img;
        // Taller than a line of 20 px text, so an image raises the height of the line it stands
        // in, and narrow enough to fit beside a few characters.
        img.initWithColor(16, 40, Color4B(255, 255, 255, 255));
        icon = dir.file("icon.png");
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its icon.
        ASSERT_TRUE(img.saveToFile(icon));
        rich = RichText::create();
    }
    void TearDown() override {
        // The icon was loaded through the shared texture cache, so it is dropped here and not
        // carried into the next test.
        TextureCache::getInstance()->removeAllTextures();
        FontCache::reset();
    }

    // Makes a text element in the font and size that adv and lh were measured with; another font
    // or size would break the width sums below.
    RichElementPtr text(int tag, const std::string& s, Color3B c = Color3B::white(),
                        uint8_t opacity = 255) {
        return RichElementText::create(tag, c, opacity, s, MONO, 20);
    }
    // The pieces of each line as strings (images as "[img]").
    std::vector<std::vector<std::string>> lineTexts() {
        std::vector<std::vector<std::string>> out;
        for (const auto& l : rich->getLines()) {
            out.emplace_back();
            for (Node* p : l.pieces) {
                // Whatever is not a Text is reported as "[img]", a custom node included.
                auto* t = dynamic_cast<Text*>(p);
                out.back().push_back(t ? t->getString() : "[img]");
            }
        }
        return out;
    }
    void wrapAt(float width) {
        // Fitting to the content has to be off for the width to act as a wrapping limit. The
        // height is given as 0, so the tests read the laid-out height from getFormattedSize.
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(width, 0));
    }

    // Advance of one character and height of one line in the monospaced font at 20 px; a run of n
    // characters is n * adv wide.
    float adv = 0.f, lh = 0.f;
    vxtest::TempDir dir{"richtext-"};
    std::string icon;
    RichTextPtr rich;
};

TEST_F(RichTextTest, RunsKeepTheirColoursOnOneLine) {
    rich->ignoreContentAdaptWithSize(true);
    rich->pushBackElement(text(1, "a"));
    rich->pushBackElement(text(2, "red", Color3B(255, 0, 0)));
    rich->pushBackElement(text(3, "b", Color3B::white(), 128));
    rich->formatText();
    EXPECT_EQ(lineTexts(), (std::vector<std::vector<std::string>>{{"a", "red", "b"}}));
    // One, three and one characters make five advances, and the content size follows the text in
    // this mode.
    EXPECT_EQ(rich->getContentSize(), Size(5 * adv, lh));

    NullRenderer r;
    r.beginFrame();
    rich->visit(r, AffineTransform::identity());
    r.endFrame();
    std::vector<Color4B> colours;
    std::vector<float> xs;
    for (const auto& d : r.draws())
        for (const Quad& q : d.quads) {
            colours.push_back(q.tl.color);
            xs.push_back(q.bl.position.x);
        }
    const Color4B W(255, 255, 255, 255), R(255, 0, 0, 255), H(255, 255, 255, 128);
    // One entry per glyph: a white "a", three red letters, then "b" with the element's opacity of
    // 128 as its alpha.
    EXPECT_EQ(colours, (std::vector<Color4B>{W, R, R, R, H}));
    // Rising x positions show that the runs follow one another and do not all start at the left
    // edge.
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST_F(RichTextTest, ImageElementSitsInTheLineAndSetsItsHeight) {
    rich->ignoreContentAdaptWithSize(true);
    rich->pushBackElement(text(1, "ab"));
    rich->pushBackElement(RichElementImage::create(2, Color3B::white(), 255, icon));
    rich->pushBackElement(text(3, "c"));
    rich->formatText();
    EXPECT_EQ(lineTexts(), (std::vector<std::vector<std::string>>{{"ab", "[img]", "c"}}));
    // Three characters and the 16 px icon add up to the width; the height is that of the tallest
    // piece, not a sum.
    EXPECT_EQ(rich->getFormattedSize(), Size(3 * adv + 16, std::max(40.f, lh)));
    const auto& pieces = rich->getLines()[0].pieces;
    EXPECT_EQ(pieces[1]->getPositionX(), 2 * adv);
    EXPECT_EQ(pieces[2]->getPositionX(), 2 * adv + 16);
    // Everything sits on the bottom of the line.
    for (Node* p : pieces) EXPECT_EQ(p->getPositionY(), 0.f);
    // A scaled image takes its given size; a missing one is skipped.
    auto sized = RichElementImage::create(4, Color3B::white(), 255, icon);
    sized->setWidth(8);
    sized->setHeight(10);
    rich->removeAllElements();
    rich->pushBackElement(sized);
    // The missing file adds neither width nor height, so the formatted size is that of the 8 by 10
    // image alone.
    rich->pushBackElement(RichElementImage::create(5, Color3B::white(), 255, "none.png"));
    rich->formatText();
    EXPECT_EQ(rich->getFormattedSize(), Size(8, 10));
}

TEST_F(RichTextTest, WrappedHeightIsTheSumOfLineHeightsAndSpacing) {
    // Room for seven characters, with half a pixel of slack against rounding. "aaaa" and "bb" take
    // six; " cc" would make nine, so "cc dd" starts the next line.
    wrapAt(7 * adv + 0.5f);
    rich->pushBackElement(text(1, "aaaa"));
    rich->pushBackElement(text(2, "bb cc dd", Color3B(0, 255, 0)));
    rich->formatText();
    // The second run fills the first line, then wraps at its spaces.
    EXPECT_EQ(lineTexts(), (std::vector<std::vector<std::string>>{{"aaaa", "bb"}, {"cc dd"}}));
    EXPECT_EQ(rich->getFormattedSize().height, 2 * lh);
    // The custom size stays; lines start at its top.
    EXPECT_EQ(rich->getContentSize().width, 7 * adv + 0.5f);

    rich->setVerticalSpace(5);
    // The newline element ends the second line without becoming a line of its own, so "ee" is the
    // third.
    rich->pushBackElement(RichElementNewLine::create(3, Color3B::white(), 255));
    rich->pushBackElement(text(4, "ee"));
    rich->formatText();
    EXPECT_EQ(rich->getLines().size(), 3u);
    // Spacing goes between lines and not after the last: three lines have two gaps of 5.
    EXPECT_EQ(rich->getFormattedSize().height, 3 * lh + 2 * 5);
}

TEST_F(RichTextTest, WideElementsMoveToTheNextLine) {
    // Four characters fit on a line. "aaa" leaves too little room for the 16 px image, so the
    // image moves down whole. The nine letters cannot fit on any line; they start on a fresh one
    // and are cut into 4, 4 and 1.
    wrapAt(4 * adv + 0.5f);
    rich->pushBackElement(text(1, "aaa"));
    rich->pushBackElement(RichElementImage::create(2, Color3B::white(), 255, icon)); // 16 wide
    rich->pushBackElement(text(3, "bbbbbbbbb")); // wider than a line: cut
    rich->formatText();
    EXPECT_EQ(lineTexts(), (std::vector<std::vector<std::string>>{
                               {"aaa"}, {"[img]"}, {"bbbb"}, {"bbbb"}, {"b"}}));
    // The image's line is 40 high, the other four are text lines.
    EXPECT_EQ(rich->getFormattedSize().height, lh + 40 + 3 * lh);
}

TEST_F(RichTextTest, CjkRunsBreakBetweenCharacters) {
    auto cjk = FontCache::getFontAtlas(CJK, 20);
    float w = cjk->getAdvance(U'\u4F60');
    // Two characters fit and a third does not, so the run without any spaces has to break in its
    // middle.
    wrapAt(2.5f * w);
    rich->pushBackElement(RichElementText::create(1, Color3B::white(), 255, "你好世界", CJK, 20));
    rich->formatText();
    EXPECT_EQ(lineTexts(), (std::vector<std::vector<std::string>>{{"你好"}, {"世界"}}));
}

TEST_F(RichTextTest, ElementsInsertAndRemoveInOrder) {
    auto a = text(1, "a"), b = text(2, "b"), c = text(3, "c");
    rich->pushBackElement(a);
    rich->pushBackElement(c);
    rich->insertElement(b, 1);
    // A null element is ignored; the count of four below covers just a, b, c and z.
    rich->insertElement(nullptr, 0);
    rich->insertElement(text(9, "z"), 99); // past the end: appended
    ASSERT_EQ(rich->getElements().size(), 4u);
    EXPECT_EQ(rich->getElements()[1], b);
    // Removal by index takes "z", the last of four; removal by pointer then takes "a"; index 7 is
    // out of range and changes nothing. Tags 2 and 3 are left, in order.
    rich->removeElement(3);
    rich->removeElement(a);
    rich->removeElement(7);
    std::vector<int> tags;
    for (const auto& e : rich->getElements()) tags.push_back(e->getTag());
    EXPECT_EQ(tags, (std::vector<int>{2, 3}));
    rich->ignoreContentAdaptWithSize(true);
    rich->formatText();
    EXPECT_EQ(lineTexts(), (std::vector<std::vector<std::string>>{{"b", "c"}}));
    // Formatting again rebuilds the pieces instead of adding more.
    rich->formatText();
    // Two children for two elements: a second formatting that kept the old pieces would leave
    // four.
    EXPECT_EQ(rich->getChildrenCount(), 2u);
}

TEST_F(RichTextTest, CustomNodeAndCloneKeepElements) {
    auto node = Node::create();
    node->setContentSize(Size(30, 10));
    rich->ignoreContentAdaptWithSize(true);
    rich->pushBackElement(text(1, "a"));
    rich->pushBackElement(RichElementCustomNode::create(2, Color3B::white(), 255, node));
    rich->formatText();
    // Formatting makes the custom node a child of the rich text, placed directly after the one
    // character before it.
    EXPECT_EQ(node->getParent(), rich.get());
    EXPECT_EQ(node->getPositionX(), adv);
    EXPECT_EQ(rich->getFormattedSize().width, adv + 30);

    rich->setName("Text_1_richText");
    auto copy = std::dynamic_pointer_cast<RichText>(rich->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Text_1_richText");
    ASSERT_EQ(copy->getElements().size(), 2u);
    // The copy lays out its own copy of the custom node; the original keeps its node.
    copy->formatText();
    // A node has one parent, so a clone that shared the element's node would compete with the
    // original for it.
    EXPECT_EQ(node->getParent(), rich.get());
    // The static cast relies on the clone keeping the element order, with the custom node second.
    auto* copied = static_cast<RichElementCustomNode*>(copy->getElements()[1].get());
    EXPECT_NE(copied->getCustomNode(), node);
    EXPECT_EQ(copied->getCustomNode()->getParent(), copy.get());
}

} // namespace
