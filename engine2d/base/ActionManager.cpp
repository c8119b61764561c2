/*
 * Keeps one record per target with its list of running actions, and steps them from update(). The
 * other methods reach a target through find(), which skips records marked removed. Removal only
 * marks a record; update() erases marked ones at its end, after walking copies of the lists, so
 * callbacks may add and remove actions while a step is in progress. The flag managed_ on an action
 * tells whether a record still holds it.
 */
#include "base/ActionManager.h"

#include "base/Node.h"
#include "services/Log.h"

#include <algorithm>
#include <exception>

namespace e2d {

ActionManager::Record* ActionManager::find(const Node* target) const {
    for (const auto& r : records_)
        if (!r->removed && r->target == target) return r.get();
    return nullptr;
}

void ActionManager::addAction(const ActionPtr& action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->managed_) {
        engineLog("actions: an action already running cannot run again; run a clone");
        return;
    }
    // The paused argument counts only for a new record; a target that already has one keeps its
    // current pause state.
    Record* r = find(target);
    if (!r) {
        auto rec = std::make_shared<Record>();
        rec->target = target;
        // A weak reference, so a running action does not keep its node alive between frames.
        rec->keepAlive = target->weak_from_this();
        rec->paused = paused;
        records_.push_back(rec);
        r = rec.get();
    }
    // Set before startWithTarget(), so code run from there already sees the action as running.
    action->managed_ = true;
    r->actions.push_back(action);
    action->startWithTarget(target);
}

// Shifts later actions down by one, so callers either return at once or walk backwards. An emptied
// record is marked here, and a later addAction() for the target makes a new one.
void ActionManager::detach(Record& record, size_t index) {
    record.actions[index]->managed_ = false;
    record.actions.erase(record.actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (record.actions.empty()) record.removed = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managed_) return;
    for (const auto& r : records_) {
        if (r->removed) continue;
        for (size_t i = 0; i < r->actions.size(); ++i) {
            if (r->actions[i].get() == action) {
                detach(*r, i);
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Record* r = find(target);
    if (!r) return;
    for (const auto& a : r->actions) a->managed_ = false;
    r->actions.clear();
    r->removed = true;
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Record* r = find(target);
    if (!r) return;
    for (size_t i = 0; i < r->actions.size(); ++i) {
        if (r->actions[i]->getTag() == tag) {
            detach(*r, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Record* r = find(target);
    if (!r) return;
    // Backwards, so that erasing index 3 leaves index 1 still to be checked in its place.
    for (size_t i = r->actions.size(); i-- > 0;)
        if (r->actions[i]->getTag() == tag) detach(*r, i);
}

void ActionManager::removeAllActions() {
    for (const auto& r : records_) {
        for (const auto& a : r->actions) a->managed_ = false;
        r->actions.clear();
        r->removed = true;
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Record* r = find(target);
    if (!r) return nullptr;
    for (const auto& a : r->actions)
        if (a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Record* r = find(target);
    return r ? r->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& r : records_)
        if (!r->removed) n += r->actions.size();
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Record* r = find(target)) r->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Record* r = find(target)) r->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Record* r = find(target);
    return r && r->paused;
}

void ActionManager::update(float dt) {
    std::vector<std::shared_ptr<Record>> nestedRecords;
    std::vector<ActionPtr> nestedActions;
    // A nested call must not overwrite the snapshots the outer loop is walking, so it fills local
    // vectors instead.
    const bool outer = !updating_;
    std::vector<std::shared_ptr<Record>>& records = outer ? recordSnapshot_ : nestedRecords;
    std::vector<ActionPtr>& actions = outer ? actionSnapshot_ : nestedActions;
    updating_ = true;
    records.assign(records_.begin(), records_.end());
    for (const auto& rec : records) {
        if (rec->removed || rec->paused) continue;
        // Holds the node while its actions run: one may remove it from its parent.
        std::shared_ptr<Node> keep = rec->keepAlive.lock();
        actions.assign(rec->actions.begin(), rec->actions.end());
        for (const auto& a : actions) {
            // Checked before each action, as the one before it may have paused the target or
            // removed its actions.
            if (rec->removed || rec->paused) break;
            if (!a->managed_) continue;
            try {
                a->step(dt);
            } catch (const std::exception& e) {
                engineLog("actions: an action failed and was dropped: %s", e.what());
                removeAction(a.get());
                continue;
            } catch (...) {
                engineLog("actions: an action failed and was dropped");
                removeAction(a.get());
                continue;
            }
            // The step itself may have removed the action, in which case it is not stopped here.
            if (a->managed_ && a->isDone()) {
                removeAction(a.get());
                a->stop();
            }
        }
        // Releases the actions while keep still holds the node.
        actions.clear();
    }
    // Emptied (capacity kept) so finished actions and records are freed now.
    records.clear();
    if (outer) updating_ = false;
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [](const std::shared_ptr<Record>& r) { return r->removed; }),
                   records_.end());
}

} // namespace e2d
