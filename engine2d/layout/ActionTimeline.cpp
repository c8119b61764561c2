/*
 * Plays keyframed property changes on a node tree: step() turns elapsed time into a fractional
 * play head and shows the whole frame it stands on. Starting on a target resolves the node paths
 * to weak references, and applying a frame writes the interpolated values to the nodes still
 * there. Events and the last-frame callback run after the values of their frame are applied. Since
 * callbacks may restart the timeline, each play, pause, resume or goto raises generation_, and
 * code that has called out compares it to learn whether its own play is still the current one.
 */
#include "layout/ActionTimeline.h"

#include "base/Node.h"
#include "layout/LayoutNames.h"
#include "services/Log.h"

#include <algorithm>
#include <cmath>

namespace e2d {

namespace {

// Float frame deltas summed land a hair short of whole frames (30 x 1/30 s at 60 frames).
constexpr double kFrameMargin = 1e-4;
constexpr float kPi = 3.14159265358979f;

// Maps the progress t between two keys, 0 to 1, to the share of the value change reached. Constant
// stays at 0, so the earlier key's value holds until the next key.
float ease(TimelineEase e, float t) {
    switch (e) {
    case TimelineEase::Linear: return t;
    case TimelineEase::Constant: return 0.f;
    case TimelineEase::QuadIn: return t * t;
    case TimelineEase::QuadOut: return 1.f - (1.f - t) * (1.f - t);
    // Two half curves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case TimelineEase::QuadInOut:
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case TimelineEase::CubicIn: return t * t * t;
    case TimelineEase::CubicOut: {
        float u = 1.f - t;
        return 1.f - u * u * u;
    }
    case TimelineEase::CubicInOut: {
        if (t < 0.5f) return 4.f * t * t * t;
        float u = 1.f - t;
        return 1.f - 4.f * u * u * u;
    }
    case TimelineEase::SineIn: return 1.f - std::cos(t * kPi / 2.f);
    case TimelineEase::SineOut: return std::sin(t * kPi / 2.f);
    case TimelineEase::SineInOut: return 0.5f * (1.f - std::cos(kPi * t));
    }
    return t;
}

uint8_t toByte(float v) {
    // Rounded and then clamped, so 127.6 becomes 128 and a value outside 0..255 stops at the
    // nearer end instead of wrapping in the cast.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// An exact name anywhere among the children wins over a cut one; among equals the first child
// wins.
Node* findChild(Node& parent, const std::string& segment) {
    for (const auto& child : parent.getChildren())
        if (child->getName() == segment) return child.get();
    const std::string base = layoutBaseName(segment);
    // Without this, a segment that cuts to nothing would match a child whose name also cuts to
    // nothing.
    if (base.empty()) return nullptr;
    for (const auto& child : parent.getChildren())
        if (layoutBaseName(child->getName()) == base) return child.get();
    return nullptr;
}

} // namespace

void applyTimelineTrack(const TimelineTrack& track, float frame, Node& node) {
    const auto& keys = track.keys;
    if (keys.empty()) return;
    float v[3];
    // Outside the keys the nearest key's value is held. Handling both ends first also guarantees
    // the search below a key on each side of the frame.
    if (frame <= static_cast<float>(keys.front().frame)) {
        std::copy(std::begin(keys.front().v), std::end(keys.front().v), v);
    } else if (frame >= static_cast<float>(keys.back().frame)) {
        std::copy(std::begin(keys.back().v), std::end(keys.back().v), v);
    } else {
        // The last key at or before the frame, and the one after it.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](float f, const TimelineKeyframe& k) { return f < k.frame; });
        const TimelineKeyframe& b = *next;
        const TimelineKeyframe& a = *(next - 1);
        // The search gives a.frame <= frame < b.frame, so the divisor is at least 1. With keys at
        // 10 and 30, frame 15 gives t = 0.25.
        float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
        // Visibility switches instead of blending: t = 0 keeps the earlier key's value up to the
        // next key.
        t = track.property == TimelineProperty::Visible ? 0.f : ease(a.ease, t);
        for (int i = 0; i < 3; ++i) v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    }
    switch (track.property) {
    case TimelineProperty::Position: node.setPosition(v[0], v[1]); break;
    case TimelineProperty::Scale: node.setScale(v[0], v[1]); break;
    case TimelineProperty::Rotation: node.setRotation(v[0]); break;
    case TimelineProperty::Opacity: node.setOpacity(toByte(v[0])); break;
    case TimelineProperty::Visible: node.setVisible(v[0] >= 0.5f); break;
    case TimelineProperty::Color: node.setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]))); break;
    }
}

Node* findTimelineNode(Node& root, const std::string& path) {
    Node* node = &root;
    size_t pos = 0;
    // Empty segments are passed over, so an empty path gives the root and "/a//b/" means the same
    // as "a/b".
    while (node && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        if (slash > pos) node = findChild(*node, path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return node;
}

ActionTimelinePtr ActionTimeline::create() {
    return std::make_shared<ActionTimeline>(std::make_shared<TimelineData>());
}

ActionTimelinePtr ActionTimeline::create(std::shared_ptr<const TimelineData> data) {
    return std::make_shared<ActionTimeline>(std::move(data));
}

// A null argument is replaced by empty data, so the other methods read data_ without a test.
ActionTimeline::ActionTimeline(std::shared_ptr<const TimelineData> data)
    : data_(data ? std::move(data) : std::make_shared<TimelineData>()) {
    speed_ = data_->speed;
    // Bindings match tracks and events by index.
    bindings_.resize(data_->tracks.size());
    eventBindings_.resize(data_->events.size());
}

ActionPtr ActionTimeline::clone() const {
    auto copy = std::make_shared<ActionTimeline>(data_);
    copy->speed_ = speed_;
    return copy;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Only weak references are kept, so the timeline does not keep the node tree alive.
    root_ = target ? target->weak_from_this() : std::weak_ptr<Node>();
    bind();
}

void ActionTimeline::stop() {
    Action::stop();
}

void ActionTimeline::bind() {
    std::shared_ptr<Node> root = root_.lock();
    auto resolve = [&](Binding& b, const std::string& path) {
        Node* n = root ? findTimelineNode(*root, path) : nullptr;
        b.node = n ? n->weak_from_this() : std::weak_ptr<Node>();
        // This tells a node never found, which applyFrame() looks for again on each call, from one
        // found and since destroyed, which stays skipped.
        b.resolved = n != nullptr;
    };
    for (size_t i = 0; i < bindings_.size(); ++i) resolve(bindings_[i], data_->tracks[i].nodePath);
    for (size_t i = 0; i < eventBindings_.size(); ++i)
        resolve(eventBindings_[i], data_->events[i].nodePath);
}

void ActionTimeline::applyFrame(int frame) {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        std::shared_ptr<Node> node = bindings_[i].node.lock();
        if (!node && !bindings_[i].resolved) {
            // The node may have been added after the timeline started.
            if (std::shared_ptr<Node> root = root_.lock()) {
                if (Node* n = findTimelineNode(*root, data_->tracks[i].nodePath)) {
                    bindings_[i].node = n->weak_from_this();
                    bindings_[i].resolved = true;
                    node = bindings_[i].node.lock();
                }
            }
        }
        if (node) applyTimelineTrack(data_->tracks[i], static_cast<float>(frame), *node);
    }
}

bool ActionTimeline::fireEvents(int from, int to) {
    if (!frameEventCallback_ || data_->events.empty()) return true;
    const unsigned generation = generation_;
    for (size_t i = 0; i < data_->events.size(); ++i) {
        const TimelineFrameEvent& e = data_->events[i];
        // The open lower bound keeps consecutive steps from reporting an event twice: going from 3
        // to 7 reports frames 4 to 7. Frames the play head jumped over are included.
        if (e.frame <= from || e.frame > to) continue;
        std::shared_ptr<Node> node = eventBindings_[i].node.lock();
        // The copy lets the callback replace or clear itself while it runs, and the locked pointer
        // holds the node meanwhile. An event whose node is gone is reported with null.
        FrameEventCallback callback = frameEventCallback_;
        callback(e, node.get());
        if (generation != generation_) return false;
        // Clearing the callback ends the reporting but is no restart, so the calling step goes on.
        if (!frameEventCallback_) return true;
    }
    return true;
}

bool ActionTimeline::fireLastFrame() {
    if (!lastFrameCallback_) return true;
    const unsigned generation = generation_;
    // A copy: the callback may clear or replace itself while it runs.
    LastFrameCallback callback = lastFrameCallback_;
    callback();
    return generation == generation_;
}

void ActionTimeline::startPlaying(int start, int end, int current, bool loop) {
    // Bad ranges are narrowed, not refused: start -5, end -8, current 9 becomes 0, 0, 0. The end
    // is raised before the clamp because std::clamp needs its low bound not to exceed its high
    // one.
    start = std::max(0, start);
    end = std::max(start, end);
    current = std::clamp(current, start, end);
    ++generation_;
    const unsigned generation = generation_;
    playing_ = true;
    loop_ = loop;
    startFrame_ = start;
    endFrame_ = end;
    currentFrame_ = current;
    head_ = current;
    // All play state is set by now, so an event callback sees the new play and may replace it. The
    // range from current - 1 makes the first frame's own events count.
    applyFrame(current);
    if (generation == generation_) fireEvents(current - 1, current);
}

bool ActionTimeline::play(const std::string& name, bool loop) {
    for (const auto& a : data_->animations) {
        if (a.name == name) {
            startPlaying(a.startIndex, a.endIndex, a.startIndex, loop);
            return true;
        }
    }
    engineLog("timeline: no animation named \"%s\"", name.c_str());
    return false;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    // A start past the duration gives a range of one frame, at startIndex.
    startPlaying(startIndex, data_->duration, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    startPlaying(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop) {
    startPlaying(startIndex, endIndex, currentIndex, loop);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    ++generation_;
    playing_ = false;
    // A frame past the end is accepted; each track then holds its last key. The range and loop
    // flag stay for a later resume(), and no events are reported.
    currentFrame_ = std::max(0, frameIndex);
    head_ = currentFrame_;
    applyFrame(currentFrame_);
}

void ActionTimeline::pause() {
    ++generation_;
    playing_ = false;
}

void ActionTimeline::resume() {
    ++generation_;
    playing_ = true;
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
    for (const auto& a : data_->animations)
        if (a.name == name) return true;
    return false;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    for (const auto& a : data_->animations)
        if (a.name == name) return a;
    return AnimationInfo{};
}

void ActionTimeline::step(float dt) {
    if (!playing_) return;
    // Seconds times speed times frames per second: 1/30 s at speed 1 and 60 frames a second moves
    // the head by 2 frames.
    const double advance = static_cast<double>(dt) * speed_ * data_->frameRate;
    // Written as a negation so that NaN is dropped along with 0.
    if (!(advance > 0.0)) return;
    head_ += advance;
    while (true) {
        if (head_ + kFrameMargin < endFrame_) {
            const int frame = static_cast<int>(std::floor(head_ + kFrameMargin));
            // Values change only with whole frames, so a step that stays on the same frame writes
            // nothing.
            if (frame != currentFrame_) {
                const int previous = currentFrame_;
                currentFrame_ = frame;
                applyFrame(frame);
                fireEvents(previous, frame);
            }
            return;
        }
        // The end frame is reached (or passed) in this step.
        const double over = head_ - endFrame_;
        const int previous = currentFrame_;
        currentFrame_ = endFrame_;
        applyFrame(endFrame_);
        if (!fireEvents(previous, endFrame_)) return;
        // A range of one frame would give std::fmod a length of 0. Such a loop parks on its frame
        // and runs the last-frame callback on each step that advances.
        if (!loop_ || endFrame_ <= startFrame_) {
            if (loop_) head_ = endFrame_; // a single-frame loop stays where it is
            else playing_ = false;
            // playing_ is cleared before this call, so a callback that starts another animation is
            // not stopped afterwards.
            fireLastFrame();
            return;
        }
        if (!fireLastFrame()) return;
        const double length = endFrame_ - startFrame_;
        // For the range 0..20 and a head at 45, over is 25 and the head goes to 5. The whole round
        // passed in between is dropped without its callbacks.
        head_ = startFrame_ + std::fmod(std::max(0.0, over), length);
        currentFrame_ = startFrame_;
        // The start frame is shown and reported here because the next turn of the loop covers only
        // the frames after it.
        applyFrame(startFrame_);
        if (!fireEvents(startFrame_ - 1, startFrame_)) return;
    }
}

} // namespace e2d
