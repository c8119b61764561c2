#pragma once
// A renderer backend that draws nothing and records what it was asked to do, for tests: every
// backend draw (texture, blend, its quads, the clip in force), clip changes, clears and render
// target pushes, in order.
//
// Threads: GL thread only.

#include "render/RenderBackend.h"

#include <optional>
#include <vector>

namespace e2d {

class NullRenderer : public RenderBackend {
public:
    struct Draw {
        Texture* texture = nullptr;
        BlendFunc blend;
        std::vector<Quad> quads;
        std::optional<Rect> scissor; // the clip in force when drawn
        Texture* target = nullptr;   // the render target drawn into, null for the frame
    };
    enum class EventKind { BeginFrame, EndFrame, Clear, Scissor, Draw, PushTarget, PopTarget };
    struct Event {
        EventKind kind = EventKind::Draw;
        size_t drawIndex = 0;        // into draws() for Draw
        std::optional<Rect> scissor; // for Scissor: the new clip, or none
        Color4F colour;              // for Clear
    };

    const std::vector<Draw>& draws() const { return draws_; }
    const std::vector<Event>& events() const { return events_; }
    size_t frames() const { return frames_; }
    // Forgets what was recorded.
    void reset();
    // Records only counts (no quads or events), for benchmarks.
    void setCountOnly(bool on) { countOnly_ = on; }
    size_t drawCallCount() const { return drawCalls_; }

    bool pushRenderTarget(Texture* target, const Color4F* clear) override;
    void popRenderTarget() override;

protected:
    void onBeginFrame() override;
    void onEndFrame() override;
    void onClear(const Color4F& colour, bool depth) override;
    void onSetDepthTest(bool /*on*/) override {}
    void onDrawQuads(Texture* texture, const Quad* quads, size_t count,
                     const BlendFunc& blend) override;
    void onSetScissor(const Rect* rect) override;

private:
    std::vector<Draw> draws_;
    std::vector<Event> events_;
    std::optional<Rect> scissor_;
    struct PushedTarget {
        Texture* target;
        std::optional<Rect> scissor; // the clip in force when it was pushed
        bool dropping;               // not a usable target: its draws are dropped
    };
    std::vector<PushedTarget> targets_;
    size_t frames_ = 0;
    size_t drawCalls_ = 0;
    bool countOnly_ = false;
};

} // namespace e2d
