// Cost and draw calls of the 2D draw path on a real screen, through the Irrlicht backend on the
// null driver.
//
// The screen is a bag-like window at the design size (1334 x 750): a dimmed full-screen
// colour panel; a nine-sliced window frame with a title in a bold face; four nine-sliced tab
// buttons with titles; a clipped scroll list of 20 rows, each a nine-sliced cell with an icon,
// a name in the regular face, a count in the bold face and a colour bar; a grid of 24
// nine-sliced slots, each with an icon and a count; a status line and two colour bars. The
// window pictures come from one sprite sheet; the icons are packed at run time into the shared
// atlas, which also holds the glyphs of both faces and the white block of the colour quads.
//
// BM_ScreenBatched draws one frame the way the program does: visit the tree, queue, order by
// global z, merge into batches, hand them to the backend. BM_ScreenNodeByNode draws the same
// tree in immediate mode with the backend's state caching off: every drawing node goes to the
// driver at once, setting its material, viewport and transforms, as drawing node by node
// does. BM_BatchedOverNodeByNode runs both on the same tree and reports the ratio of their
// times as "ratio" (the goal: at most 1) and the draw calls per frame as "draws_batched" and
// "draws_node_by_node" (the goal: at least 10 times fewer, "draws_fewer_x").
//
// BM_SpriteGrid and BM_SpriteGridMixedZ draw another kind of tree through the same backend:
// 2,000 sprites and 200 glyph runs of two textures in turn, all at one z or with every fifth
// panel raised, so the flush has to sort.
#include "base/Director.h"
#include "base/Node.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/IrrlichtRenderer.h"
#include "render/SharedAtlas.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Scale9Sprite.h"
#include "ui/Text.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace e2d;
using namespace e2d::ui;

namespace {

const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A sheet of `frames` pictures, each `w` x `h`, in rows; frame i is registered as name(i).
template <class Name>
void addSheet(int frames, int w, int h, int perRow, Name name) {
    const int rows = (frames + perRow - 1) / perRow;
    Image sheet;
    sheet.initWithColor(perRow * w, rows * h, Color4B(0, 0, 0, 0));
    for (int i = 0; i < frames; ++i) {
        const int x0 = (i % perRow) * w, y0 = (i / perRow) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool border = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
                sheet.setPixel(x0 + x, y0 + y,
                               border ? Color4B(uint8_t(40 * i), 90, 160, 255)
                                      : Color4B(200, uint8_t(10 * i), uint8_t(255 - 10 * i), 230));
            }
    }
    auto texture = Texture::create();
    texture->initWithImage(sheet);
    for (int i = 0; i < frames; ++i)
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(texture, Rect(float((i % perRow) * w), float((i / perRow) * h), float(w), float(h))),
            name(i));
}

std::string iconName(int i) { return "icon_" + std::to_string(i) + ".png"; }

LayoutPtr colourPanel(const Size& size, const Vec2& at, const Color3B& colour, uint8_t opacity = 255) {
    auto p = Layout::create();
    p->setContentSize(size);
    p->setPosition(at);
    p->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    p->setBackGroundColor(colour);
    p->setBackGroundColorOpacity(opacity);
    return p;
}

Scale9SpritePtr frame(const std::string& name, const Size& size, const Vec2& at) {
    auto s = Scale9Sprite::createWithSpriteFrameName(name, Rect(8, 8, 16, 16));
    s->setAnchorPoint(Vec2());
    s->setPreferredSize(size);
    s->setPosition(at);
    return s;
}

TextPtr label(const std::string& text, const char* font, float size, const Vec2& at) {
    auto t = Text::create(text, font, size);
    t->setAnchorPoint(Vec2());
    t->setPosition(at);
    return t;
}

ImageViewPtr icon(int i, const Vec2& at) {
    auto v = ImageView::create(iconName(i % 24), Widget::TextureResType::PLIST);
    v->setAnchorPoint(Vec2());
    v->setPosition(at);
    return v;
}

NodePtr buildScreen() {
    addSheet(4, 32, 32, 4, [](int i) {
        static const char* names[] = {"frame.png", "cell.png", "slot.png", "tab.png"};
        return std::string(names[i]);
    });
    // Icons packed at run time go to the shared atlas, beside the glyphs.
    for (int i = 0; i < 24; ++i) {
        Image image;
        image.initWithColor(32, 32, Color4B(uint8_t(10 * i), 120, uint8_t(250 - 10 * i), 255));
        SharedAtlas::getInstance().addSpriteFrame(iconName(i), image);
    }

    auto root = Node::create();
    root->addChild(colourPanel(Size(1334, 750), Vec2(), Color3B(0, 0, 0), 160));
    root->addChild(frame("frame.png", Size(1100, 660), Vec2(117, 45)));
    root->addChild(label("Bag", kBold, 32, Vec2(620, 650)));
    for (int t = 0; t < 4; ++t) {
        auto tab = Button::create("tab.png", "", "", Widget::TextureResType::PLIST);
        tab->setScale9Enabled(true);
        tab->setCapInsets(Rect(8, 8, 16, 16));
        tab->setContentSize(Size(140, 48));
        tab->setPosition(Vec2(250.f + 160.f * t, 600));
        tab->setTitleText(t == 0 ? "Items" : t == 1 ? "Gear" : t == 2 ? "Tools" : "Quests");
        tab->setTitleFontName(kBold);
        tab->setTitleFontSize(20);
        root->addChild(tab);
    }

    // The scroll list: 20 rows of 90 points in a 420 x 470 view.
    auto list = ListView::create();
    list->setContentSize(Size(420, 470));
    list->setPosition(Vec2(150, 90));
    list->setItemsMargin(4);
    for (int r = 0; r < 20; ++r) {
        auto row = Layout::create();
        row->setContentSize(Size(400, 86));
        auto cell = frame("cell.png", Size(400, 86), Vec2());
        row->addChild(cell);
        row->addChild(icon(r, Vec2(12, 11)));
        row->addChild(label("Item number " + std::to_string(r), kRegular, 22, Vec2(90, 46)));
        row->addChild(label("x" + std::to_string(r * 7 % 99), kBold, 18, Vec2(90, 14)));
        row->addChild(colourPanel(Size(float(40 + 11 * r), 10), Vec2(200, 18), Color3B(60, 200, 80)));
        list->pushBackCustomItem(row);
    }
    root->addChild(list);

    // The grid of slots: 6 x 4.
    for (int s = 0; s < 24; ++s) {
        const Vec2 at(640.f + 90.f * (s % 6), 150.f + 100.f * (s / 6));
        root->addChild(frame("slot.png", Size(84, 84), at));
        root->addChild(icon(s, at + Vec2(10, 14)));
        root->addChild(label(std::to_string(s * 3 + 1), kRegular, 16, at + Vec2(56, 4)));
    }

    root->addChild(label("Capacity 44 / 60   Gold 12,345", kRegular, 20, Vec2(640, 100)));
    root->addChild(colourPanel(Size(400, 12), Vec2(640, 80), Color3B(40, 40, 40)));
    root->addChild(colourPanel(Size(290, 12), Vec2(640, 80), Color3B(230, 180, 40)));
    return root;
}

struct ScreenBench {
    std::unique_ptr<GLView> view;
    std::unique_ptr<IrrlichtRenderer> renderer;
    NodePtr root;

    ScreenBench() {
        Director::getInstance()->reset();
        GLView::Options o;
        o.driver = GLView::DriverKind::Null;
        o.frameWidth = 1334;
        o.frameHeight = 750;
        view = GLView::create(o);
        renderer = std::make_unique<IrrlichtRenderer>(*view);
        root = buildScreen();
        frame(true);
        frame(false); // glyphs rasterised, queues grown
    }
    void frame(bool nodeByNode) {
        renderer->setImmediate(nodeByNode);
        renderer->setStateCaching(!nodeByNode);
        renderer->beginFrame();
        renderer->clear(Color4F(0, 0, 0, 1));
        root->visit(*renderer, AffineTransform::identity());
        renderer->endFrame();
    }
};

ScreenBench& screen() {
    static ScreenBench s;
    return s;
}

void screenFrames(benchmark::State& state, bool nodeByNode) {
    ScreenBench& s = screen();
    for (auto _ : state) s.frame(nodeByNode);
    state.counters["draws"] = static_cast<double>(s.renderer->lastFlushStats().drawCalls);
    state.counters["quads"] = static_cast<double>(s.renderer->lastFlushStats().quads);
}

void BM_ScreenBatched(benchmark::State& state) { screenFrames(state, false); }
BENCHMARK(BM_ScreenBatched)->Unit(benchmark::kMicrosecond);
void BM_ScreenNodeByNode(benchmark::State& state) { screenFrames(state, true); }
BENCHMARK(BM_ScreenNodeByNode)->Unit(benchmark::kMicrosecond);

void BM_BatchedOverNodeByNode(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    ScreenBench& s = screen();
    double batchedSeconds = 0, nodeSeconds = 0;
    size_t batchedDraws = 0, nodeDraws = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.frame(false);
        batchedDraws = s.renderer->lastFlushStats().drawCalls;
        auto t1 = Clock::now();
        s.frame(true);
        nodeDraws = s.renderer->lastFlushStats().drawCalls;
        auto t2 = Clock::now();
        batchedSeconds += std::chrono::duration<double>(t1 - t0).count();
        nodeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = nodeSeconds > 0 ? batchedSeconds / nodeSeconds : 0.0;
    state.counters["draws_batched"] = static_cast<double>(batchedDraws);
    state.counters["draws_node_by_node"] = static_cast<double>(nodeDraws);
    state.counters["draws_fewer_x"] = batchedDraws ? double(nodeDraws) / double(batchedDraws) : 0.0;
    // The goals: a tenth of the draw calls at no more cost.
    if (batchedDraws * 10 > nodeDraws) state.SkipWithError("batching saves fewer than 9 in 10 draw calls");
}
BENCHMARK(BM_BatchedOverNodeByNode)->Unit(benchmark::kMicrosecond);

// ----- a sprite grid -----

// A text label's stand-in: ten glyph quads from a font page, queued in one call.
class GlyphRun : public Node {
public:
    explicit GlyphRun(Texture* font) : font_(font) { setContentSize(Size(100, 16)); }
    void draw(Renderer& renderer, const AffineTransform& world) override {
        Quad quads[10];
        for (int i = 0; i < 10; ++i) {
            const float x = static_cast<float>(i) * 10.f;
            Quad& q = quads[i];
            q.bl.position = world.apply(Vec2(x, 0));
            q.br.position = world.apply(Vec2(x + 9, 0));
            q.tl.position = world.apply(Vec2(x, 16));
            q.tr.position = world.apply(Vec2(x + 9, 16));
        }
        renderer.drawQuads(font_, quads, 10, BlendFunc(), getGlobalZOrder());
    }

private:
    Texture* font_;
};

// 200 panels of 10 sprites from one texture and a glyph run from another, all at one z or
// with every fifth panel raised: many small draws of two textures in turn.
struct SpriteGrid {
    TexturePtr icons = Texture::create();
    TexturePtr font = Texture::create();
    NodePtr root = Node::create();
    explicit SpriteGrid(bool mixedZ) {
        std::vector<uint8_t> px(256 * 256 * 4, 255);
        icons->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 256, 256);
        font->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 256, 256);
        for (int p = 0; p < 200; ++p) {
            auto panel = Node::create();
            panel->setPosition(static_cast<float>(p % 20) * 60.f, static_cast<float>(p / 20) * 70.f);
            const float z = mixedZ && p % 5 == 0 ? 1.f : 0.f;
            for (int i = 0; i < 10; ++i) {
                auto s = Sprite::createWithTexture(icons, Rect(static_cast<float>(i % 8) * 32.f, 0, 32, 32));
                s->setPosition(static_cast<float>(i) * 5.f, 20.f);
                s->setScale(0.5f);
                s->setGlobalZOrder(z);
                panel->addChild(s);
            }
            auto run = std::make_shared<GlyphRun>(font.get());
            run->setGlobalZOrder(z);
            panel->addChild(run);
            root->addChild(panel);
        }
    }
};

void gridFrames(benchmark::State& state, bool mixedZ) {
    static SpriteGrid flat(false), mixed(true);
    SpriteGrid& grid = mixedZ ? mixed : flat;
    ScreenBench& s = screen(); // its device and renderer
    for (auto _ : state) {
        s.renderer->setImmediate(false);
        s.renderer->setStateCaching(true);
        s.renderer->beginFrame();
        grid.root->visit(*s.renderer, AffineTransform::identity());
        s.renderer->endFrame();
    }
    state.counters["draws"] = static_cast<double>(s.renderer->lastFlushStats().drawCalls);
    state.counters["quads"] = static_cast<double>(s.renderer->lastFlushStats().quads);
}

void BM_SpriteGrid(benchmark::State& state) { gridFrames(state, false); }
BENCHMARK(BM_SpriteGrid)->Unit(benchmark::kMicrosecond);
void BM_SpriteGridMixedZ(benchmark::State& state) { gridFrames(state, true); }
BENCHMARK(BM_SpriteGridMixedZ)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
