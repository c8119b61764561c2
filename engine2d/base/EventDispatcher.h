#pragma once
// The event dispatcher: delivers touches and keys to registered listeners in priority order.
//
// Order: fixed priorities below 0 (lowest first), then scene-graph listeners front-most first
// (higher global z first, then later in draw order first), then fixed priorities above 0
// (lowest first). Scene-graph listeners are only called while their node is in the running
// scene. One-by-one touch listeners are all served before all-at-once ones.
//
// A scene-graph listener of a node outside the running scene starts paused; the node resumes
// its listeners on onEnter and pauses them on onExit. Adding and removing listeners from inside
// a callback is safe: the change applies from the next event. An exception from a callback is
// logged and dispatching goes on.
//
// Threads: GL thread only.

#include "base/EventListener.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace e2d {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // A listener can be registered once; registering it again is refused and logged.
    void addEventListenerWithSceneGraphPriority(const EventListenerPtr& listener, Node* node);
    // `priority` must not be 0 (that band is the scene graph's); 0 is refused and logged.
    void addEventListenerWithFixedPriority(const EventListenerPtr& listener, int priority);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Host input, points in GL coordinates. A began for a touch already down restarts it;
    // moved, ended and cancelled for a touch not down are ignored.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& point);
    void dispatchTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points);
    void dispatchKey(KeyCode code, bool pressed);

    // The touches currently down.
    size_t activeTouchCount() const { return touches_.size(); }
    size_t listenerCount() const;

    // Drops every listener and every touch down.
    void reset();

private:
    void add(const EventListenerPtr& listener);
    std::vector<EventListenerPtr> ordered(EventListener::Type type) const;
    void setPausedForTarget(Node* node, bool recursive, bool paused);

    std::vector<EventListenerPtr> listeners_;
    std::map<int, std::unique_ptr<Touch>> touches_;
    uint64_t nextOrder_ = 0;
    bool enabled_ = true;
};

} // namespace e2d
