// A steady frame does no heap work: once the renderer's queue has grown to a screen's size,
// ticking the scheduler, visiting the screen and flushing the queue again allocate nothing.
// Heap use is counted by replacing the global allocation functions of this test program
// (AllocationHooks.h).

#include "base/ActionManager.h"
#include "base/Actions.h"
#include "base/Node.h"
#include "base/Renderer.h"
#include "base/Scheduler.h"
#include "render/Image.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Scale9Sprite.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationHooks.h"

using namespace e2d;

namespace {

Texture* const atlas = reinterpret_cast<Texture*>(0x1000);
Texture* const font = reinterpret_cast<Texture*>(0x2000);

// Draws as a label does: a run of glyph quads in one call.
class GlyphRun : public Node {
public:
    void draw(Renderer& renderer, const AffineTransform& world) override {
        Quad quads[8];
        for (int i = 0; i < 8; ++i) quads[i].bl.position = world.apply(Vec2(float(i) * 8, 0));
        renderer.drawQuads(font, quads, 8, BlendFunc(), getGlobalZOrder());
    }
};

// Draws as a sprite does: one quad.
class Icon : public Node {
public:
    void draw(Renderer& renderer, const AffineTransform& world) override {
        Quad q;
        q.bl.position = world.apply(Vec2());
        renderer.drawQuads(atlas, &q, 1, BlendFunc(), getGlobalZOrder());
    }
};

// Clips its children as a scroll view does, and runs a custom command as the game's world
// overlay does.
class ClipPanel : public Node {
public:
    int* customRuns = nullptr;
    void visit(Renderer& renderer, const AffineTransform& parent) override {
        renderer.pushScissor(Rect(0, 0, 100, 100), getGlobalZOrder());
        Node::visit(renderer, parent);
        renderer.popScissor(getGlobalZOrder());
        int* runs = customRuns;
        renderer.addCustomCommand(getGlobalZOrder(), [runs] { ++*runs; });
    }
};

class CountingBackend : public Renderer {
public:
    size_t draws = 0;

protected:
    void onBeginFrame() override { draws = 0; }
    void onEndFrame() override {}
    void onClear(const Color4F&, bool) override {}
    void onSetDepthTest(bool) override {}
    void onDrawQuads(Texture*, const Quad*, size_t, const BlendFunc&) override { ++draws; }
    void onSetScissor(const Rect*) override {}
};

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
    int customRuns = 0;
    auto root = Node::create();
    std::vector<Node*> panels;
    for (int p = 0; p < 20; ++p) {
        auto panel = std::make_shared<ClipPanel>();
        panel->customRuns = &customRuns;
        panel->setPosition(float(p) * 10, 0);
        // Some panels float above the rest, so the flush has to sort.
        if (p % 7 == 3) panel->setGlobalZOrder(2.f);
        for (int i = 0; i < 6; ++i) {
            auto icon = std::make_shared<Icon>();
            icon->setPosition(float(i), 0);
            icon->setRotation(float(i) * 15);
            if (i == 5) icon->setGlobalZOrder(1.f);
            panel->addChild(icon, i % 3); // out of arrival order: the children sort once
        }
        panel->addChild(std::make_shared<GlyphRun>());
        root->addChild(panel);
        panels.push_back(panel.get());
    }

    // Per-frame work of the kinds the screens schedule; the captures are too large to be kept
    // inside a std::function without the heap.
    Scheduler scheduler;
    int ticks = 0, fired = 0;
    double sums[4] = {};
    scheduler.scheduleUpdate([&ticks, &sums, &root](float dt) { ++ticks; sums[0] += dt; (void)root; },
                             &ticks, -100, false);
    scheduler.schedule([&fired, &sums, &root](float dt) { ++fired; sums[1] += dt; (void)root; }, &fired,
                       0.f, Scheduler::REPEAT_FOREVER, 0.f, false, "every_frame");

    // Panels that keep turning: their transforms change every frame.
    ActionManager actions;
    for (size_t i = 0; i < panels.size(); i += 4)
        actions.addAction(RepeatForever::create(RotateBy::create(1.f, 90.f)), panels[i], false);

    CountingBackend renderer;
    auto frame = [&] {
        scheduler.update(1.f / 30);
        actions.update(1.f / 30);
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
    };
    frame(); // grows the queue
    frame();
    const size_t drawsPerFrame = renderer.draws;
    customRuns = 0;

    vxtest::AllocationWatch watch;
    for (int i = 0; i < 3; ++i) frame();
    watch.stop();

    EXPECT_EQ(watch.count(), 0u);
    EXPECT_EQ(renderer.draws, drawsPerFrame);
    EXPECT_EQ(customRuns, 3 * 20);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(fired, 5);
    EXPECT_NEAR(panels[0]->getRotation(), 5 * 3.f, 1e-3);
}

} // namespace

namespace {

e2d::ui::LayoutPtr colourPanel(const e2d::Size& size, const e2d::Vec2& at) {
    auto p = e2d::ui::Layout::create();
    p->setContentSize(size);
    p->setPosition(at);
    p->setBackGroundColorType(e2d::ui::Layout::BackGroundColorType::SOLID);
    p->setBackGroundColor(e2d::Color3B(20, 40, 60));
    return p;
}

} // namespace

// The same for a screen of widgets: nine-sliced frames, texts, pictures, colour panels and a
// clipped list that scrolls every frame (so its texts' quads are rebuilt every frame, in the
// storage they had).
TEST(FrameAllocation, SteadyFramesOfWidgetsAllocateNothingEvenWhileAListScrolls) {
    using namespace e2d::ui;
    e2d::Image picture;
    picture.initWithColor(24, 24, e2d::Color4B(200, 100, 50, 255));
    auto texture = e2d::Texture::create();
    texture->initWithImage(picture);
    e2d::SpriteFrameCache::getInstance()->addSpriteFrame(e2d::SpriteFrame::create(texture, e2d::Rect(0, 0, 24, 24)),
                                                         "alloc_frame.png");

    auto root = Node::create();
    root->addChild(colourPanel(Size(1334, 750), Vec2()));
    auto frame = Scale9Sprite::createWithSpriteFrameName("alloc_frame.png", Rect(8, 8, 8, 8));
    frame->setPreferredSize(Size(600, 400));
    root->addChild(frame);
    auto title = Text::create("Steady frames", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 28);
    title->setPosition(Vec2(300, 700));
    root->addChild(title);
    auto list = ListView::create();
    list->setContentSize(Size(300, 300));
    list->setPosition(Vec2(100, 100));
    for (int i = 0; i < 12; ++i) {
        auto row = colourPanel(Size(280, 60), Vec2());
        auto icon = ImageView::create("alloc_frame.png", Widget::TextureResType::PLIST);
        icon->setPosition(Vec2(30, 30));
        row->addChild(icon);
        row->addChild(Text::create("Row " + std::to_string(i), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 20));
        list->pushBackCustomItem(row);
    }
    root->addChild(list);

    CountingBackend renderer;
    float offset = 0.f;
    auto frameOnce = [&] {
        offset += 1.f;
        list->getInnerContainer()->setPositionY(-offset);
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
    };
    frameOnce(); // glyphs rasterised, storage grown
    frameOnce();
    vxtest::AllocationWatch watch;
    for (int i = 0; i < 3; ++i) frameOnce();
    watch.stop();
    EXPECT_EQ(watch.count(), 0u);
    EXPECT_GT(renderer.draws, 0u);
    e2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
}
