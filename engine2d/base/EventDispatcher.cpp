/*
 * Keeps the registered listeners and the touches that are down, and turns host input into
 * callbacks. listeners_ stays in registration order; ordered() works out the calling order afresh
 * for each dispatch and returns a copy, so callbacks may change the list while it is being walked.
 * The registered, enabled and paused flags are read again just before each call, which is how a
 * change made by one callback reaches listeners later in the same pass. touches_ carries a touch
 * from its began to its ended or cancelled phase, and claimed_ in each one-by-one listener links
 * the phases in between to the listener that took the touch.
 */
#include "base/EventDispatcher.h"

#include "base/Director.h"
#include "base/Node.h"
#include "services/Log.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace e2d {

// The flip uses the director's window height at the time of the call, so the result follows a
// later change of design size.
Vec2 Touch::getLocationInView() const { return Director::getInstance()->convertToUI(current_); }
Vec2 Touch::getStartLocationInView() const { return Director::getInstance()->convertToUI(start_); }

// An id is in claimed_ from the moment onTouchBegan returns true until the touch ends, is
// cancelled or begins again.
bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

namespace {

// Runs one callback and keeps its exception from ending the dispatch. Results the callback was to
// assign keep their earlier value: a began callback that throws leaves claimed false, so its
// listener does not get the touch.
template <class F> void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engineLog("events: %s listener failed: %s", what, e.what());
    } catch (...) {
        engineLog("events: %s listener failed", what);
    }
}

// Draw order of every node in the running scene, back to front.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    // The split below needs the children in ascending local z-order, so they are sorted before the
    // list is read.
    node->sortAllChildren();
    const auto& children = node->getOwnChildren();
    size_t i = 0;
    // Children with negative z are drawn before their parent, the others after it. For children at
    // z -1, 0 and 2 without children of their own, the indices are 0 for the first, 1 for the node
    // itself, then 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectDrawOrder(children[i].get(), order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) collectDrawOrder(children[i].get(), order);
}

// Climbs from the node to the top through its parents, so the cost grows with depth and not with
// the size of the subtree under root.
bool isDescendantOrSelf(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

} // namespace

void EventDispatcher::add(const EventListenerPtr& listener) {
    listener->registered_ = true;
    // The counter only grows, so a listener that is removed and added again counts as the latest
    // one when ties are broken.
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const EventListenerPtr& listener,
                                                            Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        engineLog("events: listener already registered");
        return;
    }
    // A plain pointer that does not keep the node alive. The listener has to be removed before the
    // node is destroyed, since later calls follow this pointer to the node's parents.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->paused_ = !node->isRunning();
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const EventListenerPtr& listener,
                                                       int priority) {
    if (!listener) return;
    if (listener->registered_) {
        engineLog("events: listener already registered");
        return;
    }
    if (priority == 0) {
        engineLog("events: fixed priority 0 is reserved for the scene graph; listener refused");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->get() == listener) {
            // Cleared before the erase, which may release the last reference to the listener. A
            // dispatch under way still holds the listener in its own copy and skips it because of
            // this flag.
            listener->registered_ = false;
            listeners_.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const EventListenerPtr& l) {
                                        // Fixed-priority listeners have no node and so never
                                        // match. Clearing the flag inside the test works because
                                        // remove_if applies it exactly once to each element.
                                        bool match = l->node_ && (recursive ? isDescendantOrSelf(l->node_, node)
                                                                            : l->node_ == node);
                                        if (match) l->registered_ = false;
                                        return match;
                                    }),
                     listeners_.end());
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const EventListenerPtr& l) {
                                        bool match = l->type_ == type;
                                        if (match) l->registered_ = false;
                                        return match;
                                    }),
                     listeners_.end());
}

void EventDispatcher::removeAllEventListeners() {
    for (const auto& l : listeners_) l->registered_ = false;
    listeners_.clear();
}

// Touches that are down vanish without a cancelled phase; later moved or ended input for their ids
// is ignored until a new began.
void EventDispatcher::reset() {
    removeAllEventListeners();
    touches_.clear();
    enabled_ = true;
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

// Pausing is a plain flag, not a count: one resume undoes any number of pauses. Fixed-priority
// listeners are left alone.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
    if (!node) return;
    for (const auto& l : listeners_) {
        if (!l->node_) continue;
        if (recursive ? isDescendantOrSelf(l->node_, node) : l->node_ == node) l->paused_ = paused;
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, false);
}

std::vector<EventListenerPtr> EventDispatcher::ordered(EventListener::Type type) const {
    // A null node_ is what marks a listener as fixed-priority. With priorities 5, -1, 1 and -10
    // plus one scene-graph listener, the result is -10, -1, the scene-graph one, 1, 5.
    std::vector<EventListenerPtr> negative, graph, positive;
    for (const auto& l : listeners_) {
        if (l->type_ != type) continue;
        if (l->node_)
            graph.push_back(l);
        else
            (l->fixedPriority_ < 0 ? negative : positive).push_back(l);
    }
    auto byFixed = [](const EventListenerPtr& a, const EventListenerPtr& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(negative.begin(), negative.end(), byFixed);
    std::sort(positive.begin(), positive.end(), byFixed);

    std::vector<EventListenerPtr> result = negative;
    if (!graph.empty()) {
        // Numbering the nodes walks the whole running scene, so it is done only when a scene-graph
        // listener of this type exists.
        std::unordered_map<const Node*, size_t> drawOrder;
        if (Scene* scene = Director::getInstance()->getRunningScene()) collectDrawOrder(scene, drawOrder);
        std::vector<std::pair<EventListenerPtr, size_t>> inScene;
        // A listener whose node was not reached by the walk is left out; with no running scene,
        // that is all of the scene-graph ones.
        for (const auto& l : graph) {
            auto it = drawOrder.find(l->node_);
            if (it != drawOrder.end()) inScene.emplace_back(l, it->second);
        }
        // Front-most first. Take nodes at draw index 3 and 7 with global z 0, and one at index 2
        // with global z 1: the calls go to 2, then 7, then 3.
        std::stable_sort(inScene.begin(), inScene.end(), [](const auto& a, const auto& b) {
            float za = a.first->node_->getGlobalZOrder(), zb = b.first->node_->getGlobalZOrder();
            if (za != zb) return za > zb;
            if (a.second != b.second) return a.second > b.second;
            // Several listeners on one node: the later registered first, like a later sibling.
            return a.first->order_ > b.first->order_;
        });
        for (auto& p : inScene) result.push_back(std::move(p.first));
    }
    result.insert(result.end(), positive.begin(), positive.end());
    return result;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& point) {
    dispatchTouches(phase, {{id, point}});
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points) {
    if (!enabled_) return;

    // Keep the touches alive for the whole dispatch; ended and cancelled ones go afterwards.
    std::vector<std::unique_ptr<Touch>> finished;
    std::vector<Touch*> touches;
    for (const auto& [id, point] : points) {
        if (phase == TouchPhase::Began) {
            auto& slot = touches_[id];
            slot = std::make_unique<Touch>(id, point);
            // A restarted touch is nobody's claim any more.
            for (const auto& l : listeners_) {
                if (l->type_ != EventListener::Type::TouchOneByOne) continue;
                auto& claimed = static_cast<EventListenerTouchOneByOne&>(*l).claimed_;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
            }
            touches.push_back(slot.get());
        } else {
            auto it = touches_.find(id);
            if (it == touches_.end()) continue;
            // The final position of an ended or cancelled touch is recorded as well, so getDelta()
            // in that callback covers the last step.
            it->second->moveTo(point);
            touches.push_back(it->second.get());
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                // Ownership moves to finished before the entry is erased: the raw pointer in
                // touches stays valid for the callbacks, while activeTouchCount() no longer counts
                // the touch.
                finished.push_back(std::move(it->second));
                touches_.erase(it);
            }
        }
    }
    if (touches.empty()) return;

    // One event object serves the whole batch, so stopPropagation() on one touch also ends
    // delivery of the touches after it and of the all-at-once pass.
    EventTouch event(phase, touches);
    // A separate copy, because swallowed touches are taken out of it while the loop below still
    // walks touches.
    std::vector<Touch*> remaining = touches;

    auto callable = [](const EventListenerPtr& l) { return l->registered_ && l->enabled_ && !l->paused_; };

    std::vector<EventListenerPtr> oneByOne = ordered(EventListener::Type::TouchOneByOne);
    for (Touch* touch : touches) {
        for (const auto& base : oneByOne) {
            if (event.isStopped()) break;
            if (!callable(base)) continue;
            auto& l = static_cast<EventListenerTouchOneByOne&>(*base);
            // Holds the node for the length of the call, so a callback may remove it from the
            // scene. The pointer is null when no shared_ptr owns the node.
            std::shared_ptr<Node> keep = l.node_ ? l.node_->weak_from_this().lock() : nullptr;
            event.setCurrentTarget(l.node_);
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                // Copies: a callback may replace or drop itself while it runs.
                if (auto began = l.onTouchBegan) {
                    guarded("touch began", [&] { claimed = began(touch, &event); });
                    // A listener that removed itself in the callback records no claim and gets no
                    // later phases, yet its returned true still counts for swallowing below.
                    if (claimed && l.registered_) l.claimed_.push_back(touch->getId());
                }
            } else if (l.hasClaimed(touch->getId())) {
                claimed = true;
                // The claim is dropped before the callback runs, so hasClaimed() is already false
                // inside it, and an exception cannot leave the claim behind.
                if (phase != TouchPhase::Moved)
                    l.claimed_.erase(std::remove(l.claimed_.begin(), l.claimed_.end(), touch->getId()),
                                     l.claimed_.end());
                auto cb = phase == TouchPhase::Moved   ? l.onTouchMoved
                                 : phase == TouchPhase::Ended ? l.onTouchEnded
                                                              : l.onTouchCancelled;
                if (cb) guarded("touch", [&] { cb(touch, &event); });
            }
            // Only this touch stops here. If touches 1 and 2 begin together and a swallowing
            // listener claims just 1, touch 2 still goes through the whole list and remaining ends
            // up as {2}.
            if (claimed && l.swallow_) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
        if (event.isStopped()) break;
    }
    if (event.isStopped() || remaining.empty()) return;

    // This order is worked out after the one-by-one callbacks have run, so it reflects listeners
    // they added or removed and any scene change they made.
    for (const auto& base : ordered(EventListener::Type::TouchAllAtOnce)) {
        if (event.isStopped()) break;
        if (!callable(base)) continue;
        auto& l = static_cast<EventListenerTouchAllAtOnce&>(*base);
        std::shared_ptr<Node> keep = l.node_ ? l.node_->weak_from_this().lock() : nullptr;
        event.setCurrentTarget(l.node_);
        auto cb = phase == TouchPhase::Began   ? l.onTouchesBegan
                         : phase == TouchPhase::Moved ? l.onTouchesMoved
                         : phase == TouchPhase::Ended ? l.onTouchesEnded
                                                      : l.onTouchesCancelled;
        // One call carries all the unswallowed touches, whereas the event's getTouches() still
        // lists the full batch.
        if (cb) guarded("touches", [&] { cb(remaining, &event); });
    }
}

// Keys have no claiming or swallowing: each active keyboard listener is called in turn until one
// stops the event. A release is delivered without checking for an earlier press.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    EventKeyboard event(code, pressed);
    for (const auto& base : ordered(EventListener::Type::Keyboard)) {
        if (event.isStopped()) break;
        if (!base->registered_ || !base->enabled_ || base->paused_) continue;
        auto& l = static_cast<EventListenerKeyboard&>(*base);
        std::shared_ptr<Node> keep = l.node_ ? l.node_->weak_from_this().lock() : nullptr;
        event.setCurrentTarget(l.node_);
        // Copied so that the callback can replace itself on the listener while it is running.
        auto cb = pressed ? l.onKeyPressed : l.onKeyReleased;
        if (cb) guarded("key", [&] { cb(code, &event); });
    }
}

} // namespace e2d
