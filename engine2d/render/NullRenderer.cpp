/*
 * Turns backend calls into two linked lists: the draws with copies of their quads, and an ordered
 * event list that refers to them by index. A stack of pushed targets decides whether a draw is
 * recorded and which clip comes back on pop. Count-only mode still tracks clip, targets and
 * counters but stores no draws or events.
 */
#include "render/NullRenderer.h"

#include "render/Texture.h"

namespace e2d {

namespace {
NullRenderer::Event event(NullRenderer::EventKind kind) {
    NullRenderer::Event e;
    e.kind = kind;
    return e;
}
} // namespace

void NullRenderer::reset() {
    draws_.clear();
    events_.clear();
    frames_ = 0;
    drawCalls_ = 0;
}

void NullRenderer::onBeginFrame() {
    ++frames_;
    scissor_.reset();
    if (!countOnly_) events_.push_back(event(EventKind::BeginFrame));
}

void NullRenderer::onEndFrame() {
    if (!countOnly_) events_.push_back(event(EventKind::EndFrame));
}

void NullRenderer::onClear(const Color4F& colour, bool) {
    if (countOnly_) return;
    Event e = event(EventKind::Clear);
    e.colour = colour;
    events_.push_back(e);
}

void NullRenderer::onDrawQuads(Texture* texture, const Quad* quads, size_t count,
                               const BlendFunc& blend) {
    // Only the innermost target counts here. A dropped draw raises neither the call count nor the
    // lists.
    if (!targets_.empty() && targets_.back().dropping) return;
    ++drawCalls_;
    if (countOnly_) return;
    Draw d;
    d.texture = texture;
    d.blend = blend;
    d.quads.assign(quads, quads + count);
    d.scissor = scissor_;
    d.target = targets_.empty() ? nullptr : targets_.back().target;
    Event e = event(EventKind::Draw);
    // Taken before the push, so it is the index of the draw about to be added: 0 for the first.
    e.drawIndex = draws_.size();
    draws_.push_back(std::move(d));
    events_.push_back(e);
}

void NullRenderer::onSetScissor(const Rect* rect) {
    if (rect)
        scissor_ = *rect;
    else
        scissor_.reset();
    if (countOnly_) return;
    Event e = event(EventKind::Scissor);
    e.scissor = scissor_;
    events_.push_back(e);
}

bool NullRenderer::pushRenderTarget(Texture* target, const Color4F* clear) {
    const bool usable = target && target->isValid();
    // An unusable target gets an entry too, so the matching pop removes that one and not the
    // target beneath.
    targets_.push_back({usable ? target : nullptr, scissor_, !usable});
    if (!usable) return false;
    scissor_.reset();
    if (!countOnly_) {
        events_.push_back(event(EventKind::PushTarget));
        if (clear) onClear(*clear, true);
    }
    return true;
}

void NullRenderer::popRenderTarget() {
    if (targets_.empty()) return;
    scissor_ = targets_.back().scissor;
    targets_.pop_back();
    if (!countOnly_) events_.push_back(event(EventKind::PopTarget));
}

} // namespace e2d
