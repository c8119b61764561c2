#include "base/Renderer.h"

#include "services/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace e2d {

namespace {

void runCustom(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        engineLog("renderer: custom command failed: %s", e.what());
    } catch (...) {
        engineLog("renderer: custom command failed");
    }
}

// A NaN would break the ordering the sort relies on.
float sortableZ(float z) { return std::isnan(z) ? 0.f : z; }

// Passes kept for reuse beyond this are freed: only deep nesting of render textures needs more.
constexpr size_t kMaxSparePasses = 4;

} // namespace

void Renderer::Pass::clear() {
    commands.clear();
    quads.clear();
    rects.clear();
    clips.clear();
    customs.clear();
    order.clear();
    batch.clear();
}

Renderer::Pass Renderer::takeSparePass() {
    if (sparePasses_.empty()) return Pass{};
    Pass p = std::move(sparePasses_.back());
    sparePasses_.pop_back();
    return p;
}

void Renderer::recyclePass(Pass&& pass) {
    pass.clear();
    if (sparePasses_.size() < kMaxSparePasses) sparePasses_.push_back(std::move(pass));
}

void Renderer::beginFrame() {
    pass_.clear();
    while (!savedPasses_.empty()) {
        recyclePass(std::move(savedPasses_.back()));
        savedPasses_.pop_back();
    }
    activeClip_.reset();
    immediateClip_ = kNoClip;
    immediateStats_ = FrameStats();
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

Renderer::Command& Renderer::pushCommand(CommandKind kind, float globalZ) {
    pass_.commands.push_back(Command{kind, BlendFunc(), sortableZ(globalZ), currentClip(), nullptr, 0, 0});
    return pass_.commands.back();
}

void Renderer::applyCurrentClipNow() {
    const uint32_t clip = currentClip();
    if (clip == immediateClip_) return;
    immediateClip_ = clip;
    if (clip == kNoClip)
        setClip(std::nullopt);
    else
        setClip(pass_.rects[clip]);
}

void Renderer::drawQuads(Texture* texture, const Quad* quads, size_t count, const BlendFunc& blend,
                         float globalZ) {
    if (!quads || count == 0) return;
    if (immediate_) {
        applyCurrentClipNow();
        onDrawQuads(texture, quads, count, blend);
        ++immediateStats_.drawCalls;
        immediateStats_.quads += count;
        return;
    }
    const float z = sortableZ(globalZ);
    const size_t first = pass_.quads.size();
    if (count == 1)
        pass_.quads.push_back(*quads); // a sprite's quad: cheaper than a range insert
    else
        pass_.quads.insert(pass_.quads.end(), quads, quads + count);
    // Joining the previous command changes nothing in the result: two neighbours with one z
    // stay neighbours through the stable sort, and they would be batched together anyway.
    if (!pass_.commands.empty()) {
        Command& last = pass_.commands.back();
        if (last.kind == CommandKind::Quads && last.texture == texture && last.blend == blend &&
            last.globalZ == z && last.clip == currentClip() && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    Command& c = pushCommand(CommandKind::Quads, z);
    c.texture = texture;
    c.blend = blend;
    c.first = first;
    c.count = count;
}

void Renderer::pushScissor(const Rect& rect, float /*globalZ*/) {
    const uint32_t outer = currentClip();
    pass_.clips.push_back(static_cast<uint32_t>(pass_.rects.size()));
    pass_.rects.push_back(outer == kNoClip ? rect : pass_.rects[outer].intersection(rect));
}

void Renderer::popScissor(float /*globalZ*/) {
    if (pass_.clips.empty()) {
        engineLog("renderer: scissor pop without a matching push ignored");
        return;
    }
    pass_.clips.pop_back();
}

void Renderer::setClip(const std::optional<Rect>& clip) {
    activeClip_ = clip;
    onSetScissor(activeClip_ ? &*activeClip_ : nullptr);
}

void Renderer::addCustomCommand(float globalZ, std::function<void()> command) {
    if (!command) return;
    if (immediate_) {
        applyCurrentClipNow();
        ++immediateStats_.customCommands;
        runCustom(command);
        return;
    }
    Command& c = pushCommand(CommandKind::Custom, globalZ);
    c.first = pass_.customs.size();
    pass_.customs.push_back(std::move(command));
}

void Renderer::flush() {
    if (immediate_) {
        // Everything was drawn as it came; what is left is the pass's clip state.
        if (immediateClip_ != kNoClip) setClip(std::nullopt);
        immediateClip_ = kNoClip;
        stats_ = immediateStats_;
        immediateStats_ = FrameStats();
        pass_.clear();
        return;
    }
    // Take the queue first: a custom command may queue more work, which waits for the next
    // flush, or flush a nested pass of its own; either goes to another pass than this one.
    Pass running = takeSparePass();
    std::swap(running, pass_);
    runPass(running);
    recyclePass(std::move(running));
}

void Renderer::beginNestedPass() {
    savedPasses_.push_back(std::move(pass_));
    pass_ = takeSparePass();
}

void Renderer::endNestedPass() {
    flush();
    if (savedPasses_.empty()) return;
    recyclePass(std::move(pass_));
    pass_ = std::move(savedPasses_.back());
    savedPasses_.pop_back();
}

void Renderer::runPass(Pass& pass) {
    // Counted apart from stats_ so a nested pass flushed by a custom command does not mix its
    // counts into this one's.
    FrameStats stats;
    const std::vector<Command>& commands = pass.commands;

    // Screens mostly queue in z-order already (most draws sit at z 0): then the queue order is
    // the sorted order and no sort is needed. Otherwise sort by (z, position in the queue),
    // which is the stable order.
    const bool inOrder =
        std::is_sorted(commands.begin(), commands.end(),
                       [](const Command& l, const Command& r) { return l.globalZ < r.globalZ; });
    if (!inOrder) {
        pass.order.resize(commands.size());
        for (size_t i = 0; i < commands.size(); ++i)
            pass.order[i] = SortKey{commands[i].globalZ, static_cast<uint32_t>(i)};
        std::sort(pass.order.begin(), pass.order.end(), [](const SortKey& l, const SortKey& r) {
            return l.globalZ < r.globalZ || (l.globalZ == r.globalZ && l.index < r.index);
        });
    }

    // The current batch: while its commands' quads lie back to back in the pass's storage it is
    // drawn from there; otherwise it is gathered into `pass.batch`.
    const Quad* runStart = nullptr;
    size_t runCount = 0;
    bool gathered = false;
    Texture* batchTexture = nullptr;
    BlendFunc batchBlend;
    auto drawBatch = [&]() {
        const Quad* quads = gathered ? pass.batch.data() : runStart;
        const size_t count = gathered ? pass.batch.size() : runCount;
        runCount = 0;
        gathered = false;
        if (count == 0) return;
        onDrawQuads(batchTexture, quads, count, batchBlend);
        ++stats.drawCalls;
        stats.quads += count;
        pass.batch.clear();
    };
    auto addToBatch = [&](const Command& c) {
        const Quad* src = pass.quads.data() + c.first;
        if (!gathered) {
            if (runCount == 0) {
                runStart = src;
                runCount = c.count;
                return;
            }
            if (runStart + runCount == src) {
                runCount += c.count;
                return;
            }
            pass.batch.assign(runStart, runStart + runCount);
            gathered = true;
        }
        pass.batch.insert(pass.batch.end(), src, src + c.count);
    };
    auto batchSize = [&]() { return gathered ? pass.batch.size() : runCount; };

    // A pass flushed while a clip is in force (from a custom command) draws inside it.
    const std::optional<Rect> outer = activeClip_;
    uint32_t clip = kNoClip;
    for (size_t k = 0; k < commands.size(); ++k) {
        const Command& c = commands[inOrder ? k : pass.order[k].index];
        if (c.clip != clip) {
            drawBatch();
            clip = c.clip;
            if (clip == kNoClip)
                setClip(outer);
            else
                setClip(outer ? outer->intersection(pass.rects[clip]) : pass.rects[clip]);
        }
        switch (c.kind) {
        case CommandKind::Quads:
            if (batchSize() != 0 && (c.texture != batchTexture || c.blend != batchBlend)) drawBatch();
            batchTexture = c.texture;
            batchBlend = c.blend;
            addToBatch(c);
            break;
        case CommandKind::Custom:
            drawBatch();
            ++stats.customCommands;
            runCustom(pass.customs[c.first]);
            break;
        }
    }
    drawBatch();
    // The next frame (or the outer pass) goes on with the clip it had.
    if (clip != kNoClip) setClip(outer);
    stats_ = stats;
}

} // namespace e2d
