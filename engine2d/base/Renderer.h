#pragma once
// The one renderer interface the scene graph draws through.
//
// A frame is: beginFrame(), immediate clear(), then nodes queue work (textured coloured quads,
// scissor push/pop, custom commands), and endFrame() flushes the queue. Every queued command
// carries a global z-order (NaN counts as 0); the flush runs the commands sorted by it,
// stably, so commands with equal z keep the order in which they were queued (the scene-graph
// visit order). Quad commands with the same texture, blend function and clip are merged into
// one backend draw when they are neighbours in that order, and also when a command at the same
// z overlaps none of the draws it would be moved in front of (so a list of rows, each a
// picture with a label on it, draws all its pictures and then all its labels).
//
// Clipping: pushScissor/popScissor bracket the commands queued between them, which then carry
// that clip (intersected with the clips around it) wherever their z puts them in the flush: a
// child with its own global z stays inside its clipping parent. The backend hears a clip
// change only when the next command's clip differs from the one in force.
// The queue's storage is kept from frame to frame, so a steady frame does no heap work.
//
// Backends (a recording null backend for tests, the Irrlicht backend for the program) implement
// the protected on*() hooks; a backend draws synchronously inside onDrawQuads().
//
// Threads: GL thread only.

#include "base/Color.h"
#include "base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace e2d {

class Texture; // defined by the render layer (render/Texture.h); null means untextured

// One corner of a quad. `position` is in design points (GL coordinates, y up); `uv` is in
// texture space with (0, 0) at the top left of the image.
struct QuadVertex {
    Vec2 position;
    Vec2 uv;
    Color4B color;
};

// A quad as its four corners; drawn as the triangles (bl, br, tl) and (tl, br, tr).
struct Quad {
    QuadVertex bl, br, tl, tr;
};

// Quads lying back to back somewhere; a batch gathered from apart is a list of runs.
struct QuadRun {
    const Quad* quads;
    size_t count;
};

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static constexpr BlendFunc disable() { return {BlendFactor::One, BlendFactor::Zero}; }
    static constexpr BlendFunc alphaPremultiplied() {
        return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
};

class Renderer {
public:
    // What the last flush sent to the backend.
    struct FrameStats {
        size_t drawCalls = 0;      // onDrawQuads() calls after merging
        size_t quads = 0;          // quads drawn
        size_t customCommands = 0; // custom commands run
    };

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer() = default;

    // Starts a frame: drops anything still queued and calls onBeginFrame().
    void beginFrame();
    // Runs the queue, then calls onEndFrame().
    void endFrame();

    // Immediate (not queued): the director clears before the scheduler runs, and the 3D world is
    // drawn between the clear and the 2D flush.
    void clear(const Color4F& colour, bool depth = true);
    void setDepthTest(bool on);
    bool isDepthTestEnabled() const { return depthTest_; }

    // Queues `count` quads (copied). Null texture draws untextured.
    void drawQuads(Texture* texture, const Quad* quads, size_t count, const BlendFunc& blend,
                   float globalZ = 0.f) {
        drawQuads(texture, quads, count, blend, globalZ, nullptr);
    }
    // The same with `bounds`, a box holding every corner of the quads, given by a caller that
    // knows one (a widget knows its rectangle) so the renderer need not find it.
    void drawQuads(Texture* texture, const Quad* quads, size_t count, const BlendFunc& blend,
                   float globalZ, const Rect* bounds);
    // Clips the commands queued until the matching pop to a rectangle in design points;
    // nested rectangles intersect. The z-order is the clipped commands' own (the argument is
    // kept for callers that pass the clipping node's z). A pop without a push is logged and
    // ignored; a push left open ends with the pass.
    void pushScissor(const Rect& rect, float globalZ = 0.f);
    void popScissor(float globalZ = 0.f);
    // Queues a callable run at its place in the z-order during the flush (the game draws its
    // selection boxes and wielded tool through one). An exception it throws is logged.
    void addCustomCommand(float globalZ, std::function<void()> command);

    // Immediate mode draws every command at once, as it is queued, in the order the tree is
    // visited: no z-order, no merging, one backend draw per drawQuads (drawing node by node).
    // Off by default; it measures what batching saves and tells a batching fault from a
    // drawing one.
    void setImmediate(bool on) { immediate_ = on; }
    bool isImmediate() const { return immediate_; }

    // Runs everything queued so far, in z-order, and empties the queue.
    void flush();
    // A nested pass (render to texture in the middle of a frame): commands queued until
    // endNestedPass() go to a fresh queue that endNestedPass() flushes; the outer queue is
    // then restored untouched.
    void beginNestedPass();
    void endNestedPass();

    // Commands queued and not yet run; quads of one texture, blend and z queued back to back
    // count as one.
    size_t queuedCommandCount() const { return pass_.commands.size(); }
    const FrameStats& lastFlushStats() const { return stats_; }

protected:
    virtual void onBeginFrame() = 0;
    virtual void onEndFrame() = 0;
    virtual void onClear(const Color4F& colour, bool depth) = 0;
    virtual void onSetDepthTest(bool on) = 0;
    // Draws now; `quads` is valid only during the call.
    virtual void onDrawQuads(Texture* texture, const Quad* quads, size_t count,
                             const BlendFunc& blend) = 0;
    // Draws the quads of `runs`, in order, as one draw (`total` quads in all); valid only
    // during the call. The batches that merging gathers from apart come here. By default they
    // are copied together and drawn with onDrawQuads; a backend that converts quads anyway
    // reads them where they are.
    virtual void onDrawQuadRuns(Texture* texture, const QuadRun* runs, size_t runCount, size_t total,
                                const BlendFunc& blend);
    // Clipping on with `rect` (design points, already intersected with outer clips), or off when
    // `rect` is null.
    virtual void onSetScissor(const Rect* rect) = 0;
    // Someone else may have drawn since the backend last set its state (the 3D world before a
    // flush, a custom command during one): a backend that keeps state set sets it again.
    virtual void onStateLost() {}
    // Just before a custom command runs: a backend that draws through a driver gives it the
    // viewport and the design-point transforms of the target and clip in force, so the command
    // draws where the 2D layer would, clipped alike.
    virtual void onCustomCommand() {}

    // Untextured quads queued from now on are drawn from `texture` at texture coordinates `uv`
    // (a white texel), so they batch with what else is drawn from that texture; null draws them
    // untextured.
    void setWhiteTexel(Texture* texture, const Vec2& uv) {
        whiteTexture_ = texture;
        whiteUv_ = uv;
    }

private:
    enum class CommandKind : uint8_t { Quads, Custom };
    // A box as its extremes, cheap to grow and to test.
    struct Box {
        float x0, y0, x1, y1;
        void grow(const Box& o) {
            x0 = x0 < o.x0 ? x0 : o.x0;
            y0 = y0 < o.y0 ? y0 : o.y0;
            x1 = x1 > o.x1 ? x1 : o.x1;
            y1 = y1 > o.y1 ? y1 : o.y1;
        }
        // Shared area (touching edges do not count: no pixel is drawn by both).
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    static constexpr uint32_t kNoClip = UINT32_MAX;
    // Plain data so the queue is cheap to fill and sort: `first` indexes the pass's quads
    // (Quads) or its callables (Custom); `clip` its clip rectangles (kNoClip: unclipped).
    struct Command {
        CommandKind kind;
        BlendFunc blend;
        float globalZ;
        uint32_t clip;
        Texture* texture;
        size_t first;
        size_t count;
        Box bounds; // Quads: the box around its quads, for merging what does not overlap
    };
    // Flush scratch: a batch is one run of a pass's quads (first, count), or, once gathered
    // from apart, a chain of pieces (runs) in drawing order; count is then the total.
    static constexpr uint32_t kNoPiece = UINT32_MAX;
    static constexpr size_t kMergeReach = 16; // batches a command may reach back over
    struct Piece {
        size_t first, count;
        uint32_t next;
    };
    struct Batch {
        Texture* texture;
        BlendFunc blend;
        Box bounds;
        size_t first, count;
        uint32_t head, tail;
    };
    struct SortKey {
        float globalZ;
        uint32_t index;
    };
    // One queue with everything its commands point at, plus the scratch space its flush uses.
    // Passes are recycled (cleared, never freed), so a steady frame allocates nothing.
    struct Pass {
        std::vector<Command> commands;
        std::vector<Quad> quads;
        std::vector<Rect> rects;      // clips, each already intersected with those around it
        std::vector<uint32_t> clips;  // the clips pushed and not yet popped, innermost last
        std::vector<std::function<void()>> customs;
        std::vector<SortKey> order; // flush scratch: the z-order when the queue is not in it
        void clear();
    };

    Command& pushCommand(CommandKind kind, float globalZ);
    uint32_t currentClip() const { return pass_.clips.empty() ? kNoClip : pass_.clips.back(); }
    Pass takeSparePass();
    void recyclePass(Pass&& pass);
    void runPass(Pass& pass);
    void setClip(const std::optional<Rect>& clip);
    // Immediate mode: puts the clip of the pass's current push in force.
    void applyCurrentClipNow();

    Pass pass_;
    std::vector<Pass> savedPasses_;
    std::vector<Pass> sparePasses_;
    std::optional<Rect> activeClip_; // what the backend was last told
    std::vector<Quad> gathered_;     // onDrawQuadRuns' default: the runs copied together
    // Flush scratch shared by every pass: a pass draws its batches before it runs a custom
    // command, so a nested pass flushed by one finds them empty and leaves them so.
    std::vector<Batch> batches_;
    std::vector<Piece> pieces_;
    std::vector<QuadRun> runs_;
    Texture* whiteTexture_ = nullptr;
    Vec2 whiteUv_;
    bool immediate_ = false;
    uint32_t immediateClip_ = kNoClip; // immediate mode: the pass clip in force
    FrameStats immediateStats_;        // immediate mode: what was drawn since the last flush
    bool immediateStateLost_ = true;   // immediate mode: others may have drawn since the last draw
    FrameStats stats_;
    bool depthTest_ = false;
};

} // namespace e2d
