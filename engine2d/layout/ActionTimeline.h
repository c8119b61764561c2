#pragma once
// A layout's action timeline: named animations (frame ranges) over keyframe tracks that move,
// scale, turn, fade, show/hide and tint the nodes of one layout tree.
//
// The timeline is an action run on the layout's root (`root->runAction(timeline)`); it never
// finishes by itself, so it stays on the root and can be played again and again. The action
// manager steps it on the director's clock: every step moves the play head by
// dt x frame rate x speed frames (60 frames a second unless the layout says otherwise). The
// current frame is the whole frame the play head is on; track values are applied for it.
//
// Tracks name their node by a path of names below the root ("Panel_1/Button_ok", "" for the
// root itself). A path segment matches a child whose name is the segment, or whose name cut at
// its first behaviour character ("#!@$~|^*") and trimmed equals the segment cut the same way,
// so tracks still find their widgets after the names have been cut. Paths are resolved each
// time the timeline starts on a target; nodes that went away are skipped.
//
// Playing once: the play head runs from the start frame to the end frame; on reaching the end
// frame its values are applied, the timeline stops playing and the last-frame callback runs.
// Looping: on reaching the end frame the callback runs and the play head wraps to the start
// frame (carrying what is left of the step). The callbacks may play, stop or re-run the
// timeline; what they start is not overwritten by the step that called them.
//
// Threads: GL thread only.

#include "base/Action.h"
#include "base/Color.h"
#include "base/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

class Node;
class ActionTimeline;
using ActionTimelinePtr = std::shared_ptr<ActionTimeline>;

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// How a key's value moves to the next key's value.
enum class TimelineEase { Linear, Constant, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut,
                          CubicInOut, SineIn, SineOut, SineInOut };

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color };

struct TimelineKeyframe {
    int frame = 0;
    // Position and scale: x, y; rotation and opacity: v[0]; visible: v[0] 0 or 1; colour:
    // r, g, b.
    float v[3] = {0.f, 0.f, 0.f};
    TimelineEase ease = TimelineEase::Linear;
};

struct TimelineTrack {
    std::string nodePath;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKeyframe> keys; // frames strictly increasing
};

// A named event at a frame, reported to the frame-event callback when the play head reaches it.
struct TimelineFrameEvent {
    int frame = 0;
    std::string name;
    std::string nodePath;
};

// What a layout file says of its timeline; shared, unchanged, by every timeline made from it.
struct TimelineData {
    float frameRate = 60.f;
    float speed = 1.f;
    int duration = 0; // in frames: the last frame of the timeline
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineFrameEvent> events; // by frame
};

// Applies one track's value at `frame` to `node` (interpolated between the keys around it).
void applyTimelineTrack(const TimelineTrack& track, float frame, Node& node);
// Finds the node a track path names below `root` (see the file comment); null when absent.
Node* findTimelineNode(Node& root, const std::string& path);

class ActionTimeline : public Action {
public:
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(const TimelineFrameEvent& event, Node* node)>;

    // An empty timeline (no animations, no tracks).
    static ActionTimelinePtr create();
    static ActionTimelinePtr create(std::shared_ptr<const TimelineData> data);

    explicit ActionTimeline(std::shared_ptr<const TimelineData> data);

    // A fresh, idle timeline over the same data (the callbacks are not copied).
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    // ----- animations -----
    bool isAnimationInfoExists(const std::string& name) const;
    // The named animation; an empty name and frames 0..0 when there is none.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return data_->animations; }
    // Plays the named animation from its start frame; false (and nothing changes, logged) when
    // the timeline has no animation of that name.
    bool play(const std::string& name, bool loop);

    // ----- play head -----
    // From `startIndex` to the timeline's last frame.
    void gotoFrameAndPlay(int startIndex, bool loop = true);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    // Plays startIndex..endIndex beginning at currentIndex.
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop);
    // Shows `frameIndex` and stops there.
    void gotoFrameAndPause(int frameIndex);
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const { return currentFrame_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    // The timeline's last frame (its length in frames).
    int getDuration() const { return data_->duration; }
    float getFrameRate() const { return data_->frameRate; }

    // Multiplies the play speed (the layout's speed to begin with); negative values count as 0.
    void setTimeSpeed(float speed) { speed_ = speed > 0.f ? speed : 0.f; }
    float getTimeSpeed() const { return speed_; }

    // ----- callbacks -----
    void setLastFrameCallFunc(LastFrameCallback callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }
    void setFrameEventCallFunc(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }
    void clearFrameEventCallFunc() { frameEventCallback_ = nullptr; }

    const TimelineData& getData() const { return *data_; }

private:
    struct Binding {
        std::weak_ptr<Node> node;
        bool resolved = false;
    };

    void startPlaying(int start, int end, int current, bool loop);
    void bind();
    void applyFrame(int frame);
    // Reports the events with a frame in (from, to]; false when a callback restarted the play.
    bool fireEvents(int from, int to);
    bool fireLastFrame();

    std::shared_ptr<const TimelineData> data_;
    std::weak_ptr<Node> root_;
    std::vector<Binding> bindings_;
    std::vector<Binding> eventBindings_;
    bool playing_ = false;
    bool loop_ = false;
    int startFrame_ = 0;
    int endFrame_ = 0;
    int currentFrame_ = 0;
    double head_ = 0.0; // play head in frames, fractional
    float speed_ = 1.f;
    unsigned generation_ = 0; // bumped by every play, pause or goto
    LastFrameCallback lastFrameCallback_;
    FrameEventCallback frameEventCallback_;
};

} // namespace e2d
