#include "base/Renderer.h"

#include "services/Log.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace e2d {

void Renderer::beginFrame() {
    queue_.clear();
    quads_.clear();
    savedPasses_.clear();
    scissorStack_.clear();
    onBeginFrame();
}

void Renderer::endFrame() {
    flush();
    onEndFrame();
}

void Renderer::clear(const Color4F& colour, bool depth) { onClear(colour, depth); }

void Renderer::setDepthTest(bool on) {
    depthTest_ = on;
    onSetDepthTest(on);
}

void Renderer::drawQuads(Texture* texture, const Quad* quads, size_t count, const BlendFunc& blend,
                         float globalZ) {
    if (!quads || count == 0) return;
    Command c;
    c.kind = CommandKind::Quads;
    c.globalZ = globalZ;
    c.texture = texture;
    c.blend = blend;
    c.first = quads_.size();
    c.count = count;
    quads_.insert(quads_.end(), quads, quads + count);
    queue_.push_back(std::move(c));
}

void Renderer::pushScissor(const Rect& rect, float globalZ) {
    Command c;
    c.kind = CommandKind::PushScissor;
    c.globalZ = globalZ;
    c.rect = rect;
    queue_.push_back(std::move(c));
}

void Renderer::popScissor(float globalZ) {
    Command c;
    c.kind = CommandKind::PopScissor;
    c.globalZ = globalZ;
    queue_.push_back(std::move(c));
}

void Renderer::addCustomCommand(float globalZ, std::function<void()> command) {
    if (!command) return;
    Command c;
    c.kind = CommandKind::Custom;
    c.globalZ = globalZ;
    c.custom = std::move(command);
    queue_.push_back(std::move(c));
}

void Renderer::flush() {
    // Take the queue first: a custom command may queue more work, which waits for the next flush.
    std::vector<Command> queue;
    std::vector<Quad> quads;
    queue.swap(queue_);
    quads.swap(quads_);
    runQueue(queue, quads);
}

void Renderer::beginNestedPass() {
    savedPasses_.emplace_back(std::move(queue_), std::move(quads_));
    queue_.clear();
    quads_.clear();
}

void Renderer::endNestedPass() {
    flush();
    if (savedPasses_.empty()) return;
    queue_ = std::move(savedPasses_.back().first);
    quads_ = std::move(savedPasses_.back().second);
    savedPasses_.pop_back();
}

void Renderer::runQueue(std::vector<Command>& queue, std::vector<Quad>& quads) {
    stats_ = FrameStats{};
    std::vector<size_t> order(queue.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return queue[l].globalZ < queue[r].globalZ; });

    // Quads of consecutive commands with one texture and blend are gathered into `batch`.
    std::vector<Quad> batch;
    Texture* batchTexture = nullptr;
    BlendFunc batchBlend;
    auto drawBatch = [&]() {
        if (batch.empty()) return;
        onDrawQuads(batchTexture, batch.data(), batch.size(), batchBlend);
        ++stats_.drawCalls;
        stats_.quads += batch.size();
        batch.clear();
    };

    const size_t outerScissors = scissorStack_.size();
    for (size_t index : order) {
        Command& c = queue[index];
        switch (c.kind) {
        case CommandKind::Quads:
            if (!batch.empty() && (c.texture != batchTexture || c.blend != batchBlend)) drawBatch();
            batchTexture = c.texture;
            batchBlend = c.blend;
            batch.insert(batch.end(), quads.begin() + static_cast<std::ptrdiff_t>(c.first),
                         quads.begin() + static_cast<std::ptrdiff_t>(c.first + c.count));
            break;
        case CommandKind::PushScissor: {
            drawBatch();
            Rect r = scissorStack_.empty() ? c.rect : scissorStack_.back().intersection(c.rect);
            scissorStack_.push_back(r);
            onSetScissor(&scissorStack_.back());
            break;
        }
        case CommandKind::PopScissor:
            drawBatch();
            if (scissorStack_.size() > outerScissors) {
                scissorStack_.pop_back();
                onSetScissor(scissorStack_.empty() ? nullptr : &scissorStack_.back());
            } else {
                engineLog("renderer: scissor pop without a matching push ignored");
            }
            break;
        case CommandKind::Custom:
            drawBatch();
            ++stats_.customCommands;
            try {
                c.custom();
            } catch (const std::exception& e) {
                engineLog("renderer: custom command failed: %s", e.what());
            } catch (...) {
                engineLog("renderer: custom command failed");
            }
            break;
        }
    }
    drawBatch();
    // A push left open by this queue is closed so the next frame (or the outer pass) starts
    // with the clip it had.
    if (scissorStack_.size() > outerScissors) {
        scissorStack_.resize(outerScissors);
        onSetScissor(scissorStack_.empty() ? nullptr : &scissorStack_.back());
    }
}

} // namespace e2d
