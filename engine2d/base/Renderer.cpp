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

// The box around the corners of `quads`. Each quad's extremes are found first, so the running
// extremes wait on one step per quad, not four.
template <class Box> Box boundsOf(const Quad* quads, size_t count) {
    Box box{quads[0].bl.position.x, quads[0].bl.position.y, quads[0].bl.position.x, quads[0].bl.position.y};
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        box.grow(Box{std::min(std::min(q.bl.position.x, q.br.position.x), std::min(q.tl.position.x, q.tr.position.x)),
                     std::min(std::min(q.bl.position.y, q.br.position.y), std::min(q.tl.position.y, q.tr.position.y)),
                     std::max(std::max(q.bl.position.x, q.br.position.x), std::max(q.tl.position.x, q.tr.position.x)),
                     std::max(std::max(q.bl.position.y, q.br.position.y), std::max(q.tl.position.y, q.tr.position.y))});
    }
    return box;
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
    immediateStateLost_ = true;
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
    pass_.commands.push_back(Command{kind, BlendFunc(), sortableZ(globalZ), currentClip(), nullptr, 0, 0, Box{}});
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
                         float globalZ, const Rect* knownBounds) {
    if (!quads || count == 0) return;
    if (immediate_) {
        applyCurrentClipNow();
        if (immediateStateLost_) {
            // The world (or a custom command) drew since the last draw.
            onStateLost();
            immediateStateLost_ = false;
        }
        onDrawQuads(texture, quads, count, blend);
        ++immediateStats_.drawCalls;
        immediateStats_.quads += count;
        return;
    }
    const float z = sortableZ(globalZ);
    const size_t first = pass_.quads.size();
    // The box first, from the caller's quads, while they are at hand.
    const Box bounds = knownBounds ? Box{knownBounds->getMinX(), knownBounds->getMinY(),
                                         knownBounds->getMaxX(), knownBounds->getMaxY()}
                                   : boundsOf<Box>(quads, count);
    if (count == 1)
        pass_.quads.push_back(*quads); // a sprite's quad: cheaper than a range insert
    else
        pass_.quads.insert(pass_.quads.end(), quads, quads + count);
    if (!texture && whiteTexture_) {
        // Untextured: drawn from the white texel, so it batches with what shares its texture.
        texture = whiteTexture_;
        Quad* copied = pass_.quads.data() + first;
        for (size_t i = 0; i < count; ++i)
            copied[i].bl.uv = copied[i].br.uv = copied[i].tl.uv = copied[i].tr.uv = whiteUv_;
    }
    // Joining the previous command changes nothing in the result: two neighbours with one z
    // stay neighbours through the stable sort, and they would be batched together anyway.
    if (!pass_.commands.empty()) {
        Command& last = pass_.commands.back();
        if (last.kind == CommandKind::Quads && last.texture == texture && last.blend == blend &&
            last.globalZ == z && last.clip == currentClip() && last.first + last.count == first) {
            last.count += count;
            last.bounds.grow(bounds);
            return;
        }
    }
    Command& c = pushCommand(CommandKind::Quads, z);
    c.texture = texture;
    c.blend = blend;
    c.first = first;
    c.count = count;
    c.bounds = bounds;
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
        onCustomCommand();
        runCustom(command);
        immediateStateLost_ = true;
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

void Renderer::onDrawQuadRuns(Texture* texture, const QuadRun* runs, size_t runCount, size_t total,
                              const BlendFunc& blend) {
    gathered_.clear();
    gathered_.reserve(total);
    for (size_t i = 0; i < runCount; ++i)
        gathered_.insert(gathered_.end(), runs[i].quads, runs[i].quads + runs[i].count);
    onDrawQuads(texture, gathered_.data(), gathered_.size(), blend);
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

    // Batches of the current stretch between barriers (a clip change, a custom command). A
    // quad command joins the latest batch of its texture and blend that it can reach: walking
    // back over at most kMergeReach batches of its own z, it may pass those it does not overlap
    // (drawing it earlier than they are changes nothing on screen); it may always join the
    // very last batch, whatever its z. A batch is one run of the pass's quads while what joins
    // it lies right behind; otherwise a chain of pieces (runs) in drawing order. Batches no
    // command can reach any more (beyond the reach, or of an earlier z) are drawn at once, so
    // only a few wait at any time.
    std::vector<Batch>& batches = batches_;
    std::vector<Piece>& pieces = pieces_;
    size_t pending = 0;    // the first batch not drawn yet
    size_t groupFirst = 0; // the first batch made at the current z
    float groupZ = 0.f;
    const Quad* const quads = pass.quads.data();
    auto draw = [&](const Batch& b) {
        ++stats.drawCalls;
        stats.quads += b.count;
        if (b.head == kNoPiece) {
            onDrawQuads(b.texture, quads + b.first, b.count, b.blend);
            return;
        }
        std::vector<QuadRun>& runs = runs_;
        runs.clear();
        for (uint32_t p = b.head; p != kNoPiece; p = pieces[p].next) {
            const Quad* start = quads + pieces[p].first;
            if (!runs.empty() && runs.back().quads + runs.back().count == start)
                runs.back().count += pieces[p].count;
            else
                runs.push_back(QuadRun{start, pieces[p].count});
        }
        if (runs.size() == 1)
            onDrawQuads(b.texture, runs[0].quads, runs[0].count, b.blend);
        else
            onDrawQuadRuns(b.texture, runs.data(), runs.size(), b.count, b.blend);
    };
    // Draws the batches before `end`.
    auto drawUpTo = [&](size_t end) {
        for (; pending < end; ++pending) draw(batches[pending]);
        if (pending == batches.size()) {
            batches.clear();
            pieces.clear();
            pending = groupFirst = 0;
        } else if (pending >= 64) {
            // Keep the waiting few at the front.
            batches.erase(batches.begin(), batches.begin() + static_cast<std::ptrdiff_t>(pending));
            groupFirst = groupFirst > pending ? groupFirst - pending : 0;
            pending = 0;
        }
    };
    auto emit = [&]() { drawUpTo(batches.size()); };
    auto add = [&](const Command& c) {
        if (pending == batches.size()) {
            groupFirst = pending;
            groupZ = c.globalZ;
        } else if (c.globalZ != groupZ) {
            // Only the last batch of the earlier z stays within reach.
            drawUpTo(batches.size() - 1);
            groupFirst = batches.size();
            groupZ = c.globalZ;
        }
        size_t target = batches.size();
        if (pending < batches.size()) {
            const Batch& last = batches.back();
            if (last.texture == c.texture && last.blend == c.blend) {
                target = batches.size() - 1;
            } else if (!last.bounds.overlaps(c.bounds)) {
                const size_t floor = std::max(groupFirst, pending);
                for (size_t b = batches.size() - 1; b-- > floor;) {
                    if (batches[b].texture == c.texture && batches[b].blend == c.blend) {
                        target = b;
                        break;
                    }
                    if (batches[b].bounds.overlaps(c.bounds)) break;
                }
            }
        }
        if (target == batches.size()) {
            batches.push_back(Batch{c.texture, c.blend, c.bounds, c.first, c.count, kNoPiece, kNoPiece});
            // Beyond the reach of every later command.
            if (batches.size() - pending > kMergeReach + 1) drawUpTo(pending + 1);
            return;
        }
        Batch& b = batches[target];
        b.bounds.grow(c.bounds);
        if (b.head == kNoPiece) {
            if (b.first + b.count == c.first) {
                b.count += c.count;
                return;
            }
            // No longer one run: its quads so far become the first piece.
            b.head = b.tail = static_cast<uint32_t>(pieces.size());
            pieces.push_back(Piece{b.first, b.count, kNoPiece});
        }
        const uint32_t piece = static_cast<uint32_t>(pieces.size());
        pieces.push_back(Piece{c.first, c.count, kNoPiece});
        pieces[b.tail].next = piece;
        b.tail = piece;
        b.count += c.count;
    };

    // A pass flushed while a clip is in force (from a custom command) draws inside it.
    const std::optional<Rect> outer = activeClip_;
    uint32_t clip = kNoClip;
    // 3D drawing since the last pass (or in a custom command) leaves the driver in its state.
    onStateLost();
    for (size_t k = 0; k < commands.size(); ++k) {
        const uint32_t index = inOrder ? static_cast<uint32_t>(k) : pass.order[k].index;
        const Command& c = commands[index];
        if (c.clip != clip) {
            emit();
            clip = c.clip;
            if (clip == kNoClip)
                setClip(outer);
            else
                setClip(outer ? outer->intersection(pass.rects[clip]) : pass.rects[clip]);
        }
        switch (c.kind) {
        case CommandKind::Quads:
            add(c);
            break;
        case CommandKind::Custom:
            emit();
            ++stats.customCommands;
            onCustomCommand();
            runCustom(pass.customs[c.first]);
            onStateLost();
            break;
        }
    }
    emit();
    // The next frame (or the outer pass) goes on with the clip it had.
    if (clip != kNoClip) setClip(outer);
    stats_ = stats;
}

} // namespace e2d
