#pragma once
// The action manager: runs every node's actions, stepped once per frame from the scheduler at
// the system priority (before every other update).
//
// Per target, actions step in the order they were run. A finished action is stopped and
// dropped. Stopping or running actions from inside an action's callback is safe; the target is
// kept alive while its actions step, so an action may remove its own node. An exception from
// an action is logged and the action dropped.
//
// Threads: GL thread only.

#include "base/Action.h"

#include <memory>
#include <vector>

namespace e2d {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`. An action already running (on any target) is refused.
    void addAction(const ActionPtr& action, Node* target, bool paused);

    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Record {
        Node* target;
        std::weak_ptr<Node> keepAlive;
        std::vector<ActionPtr> actions;
        bool paused = false;
        bool removed = false;
    };

    Record* find(const Node* target) const;
    void detach(Record& record, size_t index);

    std::vector<std::shared_ptr<Record>> records_;
    // update()'s snapshots, kept between frames so a steady frame does not allocate them anew;
    // an update started from inside an action uses its own.
    std::vector<std::shared_ptr<Record>> recordSnapshot_;
    std::vector<ActionPtr> actionSnapshot_;
    bool updating_ = false;
};

} // namespace e2d
