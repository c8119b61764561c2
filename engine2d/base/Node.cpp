/*
 * Keeps the scene tree, turns each node's geometry into transforms and draws the result. Children
 * come in through insertChild() and leave through detachChild() or removeAllChildren(), which also
 * send onEnter() and onExit() when the tree is running. Geometry changes only mark the local
 * transform dirty; it is rebuilt when next asked for. Drawing hands the world transform down from
 * parent to child, while point conversions climb from the node to the root. Actions, timers and
 * listeners sit in the Director's managers under the node's raw pointer, so cleanup() and the
 * destructor have to take them out.
 */
#include "base/Node.h"

#include "base/ActionManager.h"
#include "base/CameraFlag.h"
#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/Renderer.h"
#include "base/Scheduler.h"
#include "services/Log.h"

#include <algorithm>
#include <cmath>

namespace e2d {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }
EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

bool isAncestorOrSelf(const Node* candidate, const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == candidate) return true;
    return false;
}

} // namespace

NodePtr Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
    for (const auto& child : children_) child->parent_ = nullptr;
    // Only this node's own registrations: children still owned elsewhere keep theirs.
    actions()->removeAllActionsFromTarget(this);
    // The update callback holds a raw `this`, so it must leave the scheduler before the object is
    // gone.
    scheduler()->unscheduleAllForTarget(this);
    events()->removeEventListenersForTarget(this);
}

// Sets the mask on the nodes present now; a child added later keeps its own.
void Node::setCameraMask(unsigned mask, bool applyChildren) {
    cameraMask_ = mask;
    if (applyChildren)
        for (const auto& c : children_) c->setCameraMask(mask, true);
}

// ----- tree -----

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(const NodePtr& child, int localZOrder) {
    if (!child) {
        engineLog("node '%s': adding a null child refused", name_.c_str());
        return;
    }
    // To move a node, hold a NodePtr and remove it from its old parent first, with cleanup false
    // if its actions and timers are to survive.
    if (child->parent_) {
        engineLog("node '%s': child '%s' already has a parent; refused", name_.c_str(),
                  child->name_.c_str());
        return;
    }
    // The child has no parent at this point, so the match can only be this node or the root of its
    // tree. Letting it in would close a loop, and the walks up parent_ in getScene() and
    // getNodeToWorldTransform() would never end.
    if (isAncestorOrSelf(child.get(), this)) {
        engineLog("node '%s': adding itself or an ancestor as a child refused", name_.c_str());
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
    // Set before the child goes in, so that onEnter() and onChildrenChanged() already see the tag.
    // A child that has a parent keeps its old one, as the add will be refused.
    if (child && !child->parent_) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    if (child && !child->parent_) child->name_ = name;
    addChild(child, localZOrder);
}

// Does no checks of its own: the caller passes a non-null child without a parent. The links are
// complete before onEnter() runs, so the child can already use its parent and siblings there. The
// vector is only appended to; sorting waits until sortAllChildren().
void Node::insertChild(const NodePtr& child, int localZOrder) {
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) child->onEnter();
    onChildrenChanged();
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Tags need not be unique. A search for INVALID_TAG finds the first child that was never given a
// tag.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::findChildByName(const std::string& name) const { return findChildByNameRecursive(name); }

// Looks below each child before going on to the next, so a deep match can win over a direct child.
// With children A and X, where A also holds an X, the one inside A is returned.
Node* Node::findChildByNameRecursive(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* found = c->findChildByNameRecursive(name)) return found;
    }
    return nullptr;
}

// The parent may hold the last reference, so this node can be destroyed by the time the call
// returns. A caller without its own NodePtr must not touch it afterwards.
void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// A null pointer or a node that is not a child here is ignored without a log line. The loop must
// end after detachChild(), which changes the vector it walks.
void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    // Held until the end: the child may be the last owner of whoever called us.
    NodePtr child = children_[index];
    // onExit() and cleanup() run while parent_ is still set, so overrides can still reach the
    // parent.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // onExit may have changed the child list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    onChildrenChanged();
}

// The list is emptied before any callback runs, so a child that removes itself in onExit() finds
// nothing to erase and cannot upset the loop. The local vector keeps the nodes alive meanwhile,
// and a child added by a callback stays. onChildrenChanged() is called once for the whole batch,
// even when there were no children.
void Node::removeAllChildren(bool cleanup) {
    std::vector<NodePtr> children;
    children.swap(children_);
    for (const auto& c : children) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    onChildrenChanged();
}

void Node::cleanup() {
    actions()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    events()->removeEventListenersForTarget(this);
    // A copy, because cleanup() is virtual and an override may change the list during the loop.
    std::vector<NodePtr> children = children_;
    for (const auto& c : children) c->cleanup();
}

// Plain properties are copied field by field, then the virtual hooks run, then the children are
// cloned. The copy has no parent and is not running, so no onEnter() is sent until it is added to
// a running tree.
NodePtr Node::clone() const {
    NodePtr copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->name_ = name_;
    copy->tag_ = tag_;
    // Only the pointer is copied: both nodes then refer to the same user data.
    copy->userData_ = userData_;
    copy->userObject_ = userObject_;
    copy->cameraMask_ = cameraMask_;
    copy->localZOrder_ = localZOrder_;
    copy->globalZOrder_ = globalZOrder_;
    copy->position_ = position_;
    copy->anchor_ = anchor_;
    copy->ignoreAnchor_ = ignoreAnchor_;
    copy->scaleX_ = scaleX_;
    copy->scaleY_ = scaleY_;
    copy->rotationX_ = rotationX_;
    copy->rotationY_ = rotationY_;
    copy->skewX_ = skewX_;
    copy->skewY_ = skewY_;
    // The fields were written without their setters, so a transform already computed while the
    // instance was being created has to be dropped by hand.
    copy->transformDirty_ = true;
    copy->opacity_ = opacity_;
    copy->cascadeOpacity_ = cascadeOpacity_;
    copy->color_ = color_;
    copy->cascadeColor_ = cascadeColor_;
    // Through the virtuals: a subclass may keep derived state in step with these.
    copy->setContentSize(contentSize_);
    copy->setVisible(visible_);
    copy->copySpecialProperties(*this);
    if (cloneChildren()) {
        for (const auto& child : children_) {
            NodePtr c = child->clone();
            // Not through addChild(), which a container may override to send children to an inner
            // node; here the tree is rebuilt exactly as held.
            if (c) copy->insertChild(c, child->localZOrder_);
        }
    }
    return copy;
}

// resume() clears an earlier pause(), so a node paused before it enters does not stay paused.
void Node::onEnter() {
    running_ = true;
    resume();
    std::vector<NodePtr> children = children_;
    // A sibling's onEnter() may have changed the tree since the list was copied. A removed child
    // fails the first test. One that was removed and added again was already entered by
    // insertChild(), as running_ is true by now, and fails the second.
    for (const auto& c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    pause();
    // Cleared before the children are told, so a child added during their onExit() is not entered.
    running_ = false;
    std::vector<NodePtr> children = children_;
    for (const auto& c : children)
        if (c->parent_ == this && c->running_) c->onExit();
}

// ----- z-order -----

void Node::setLocalZOrder(int z) {
    // An unchanged z keeps the node's place among its equals, whereas calling reorderChild()
    // directly moves it behind them.
    if (z == localZOrder_) return;
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A re-ordered child goes after its new equals, as if it had just arrived.
    child->arrival_ = nextArrival_++;
    childrenDirty_ = true;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // std::sort does not keep equal elements in order, so arrival_ settles ties. It is unique
    // among siblings because nextArrival_ only goes up.
    std::sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// ----- geometry -----

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

// The origin lies at position - L * ap, L being the linear part of the transform. Moving the
// anchor by d points therefore needs the position moved by L * d to leave the origin in place.
void Node::setAnchorPointKeepingPlace(const Vec2& anchor) {
    AffineTransform m = getNodeToParentTransform();
    Vec2 oldAp = getAnchorPointInPoints();
    Vec2 newAp(anchor.x * contentSize_.width, anchor.y * contentSize_.height);
    Vec2 d = newAp - oldAp;
    Vec2 linear(m.a * d.x + m.c * d.y, m.b * d.x + m.d * d.y);
    position_ += linear;
    // With the anchor ignored, getNodeToParentTransform() adds the anchor offset to the position
    // itself, so that share of the move is taken off again.
    if (ignoreAnchor_) position_ -= d;
    anchor_ = anchor;
    transformDirty_ = true;
}

// Climbs for as long as each parent cascades, and is worked out afresh on each call. Integer
// division rounds down: 128 under a displayed 128 gives 16384 / 255 = 64, while 255 leaves the
// other value unchanged.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<uint8_t>(unsigned(opacity_) * parent_->getDisplayedOpacity() / 255u);
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return Color3B(static_cast<uint8_t>(unsigned(color_.r) * p.r / 255u),
                       static_cast<uint8_t>(unsigned(color_.g) * p.g / 255u),
                       static_cast<uint8_t>(unsigned(color_.b) * p.b / 255u));
    }
    return color_;
}

// Position (200, 100), size 100 by 50, anchor (0.5, 0.5) and scale 2 give ap = (50, 25) and tx, ty
// = (100, 50), so the content spans 100 to 300 across and 50 to 150 up. With the anchor ignored,
// `at` becomes (250, 125) and tx, ty (150, 75): scaling still works about the anchor.
AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    const Vec2 ap = getAnchorPointInPoints();
    Vec2 at = ignoreAnchor_ ? position_ + ap : position_;
    if (rotationX_ == 0.f && rotationY_ == 0.f && skewX_ == 0.f && skewY_ == 0.f) {
        // The common case, without the trigonometry: translate, scale, offset by the anchor.
        AffineTransform m;
        m.a = scaleX_;
        m.d = scaleY_;
        m.tx = at.x - scaleX_ * ap.x;
        m.ty = at.y - scaleY_ * ap.y;
        localTransform_ = m;
        transformDirty_ = false;
        return m;
    }
    const float rx = rotationX_ * kDegToRad, ry = rotationY_ * kDegToRad;

    AffineTransform rotation;
    // At 90 degrees for both axes this is about a = 0, b = -1, c = 1, d = 0, which takes (1, 0) to
    // (0, -1): clockwise with y up.
    rotation.a = std::cos(rx);
    rotation.b = -std::sin(rx);
    rotation.c = std::sin(ry);
    rotation.d = std::cos(ry);

    AffineTransform skew;
    if (skewX_ != 0.f || skewY_ != 0.f) {
        skew.c = std::tan(skewX_ * kDegToRad);
        skew.b = std::tan(skewY_ * kDegToRad);
    }

    AffineTransform scale;
    scale.a = scaleX_;
    scale.d = scaleY_;

    // Read from right to left: the anchor is brought to the origin, then scale, skew and rotation
    // act about it, then the node is moved into place. Another order would give a different shape
    // once the scales differ.
    localTransform_ = AffineTransform::translation(at.x, at.y) * rotation * skew * scale *
                      AffineTransform::translation(-ap.x, -ap.y);
    transformDirty_ = false;
    return localTransform_;
}

// Each parent is multiplied on the left because the right-hand transform is applied first. The
// root's own transform is included. The product is not remembered, so the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform m = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// The anchor offset is in the node's own units, so it is added before the transform and not after
// it.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// Children are not counted. The box grows with rotation: a 100 by 100 node turned by 45 degrees
// gives about 141 by 141.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

bool Node::hitTest(const Vec2& worldPoint) const {
    // Through the inverse so rotated and skewed nodes hit on their real shape.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, contentSize_.width, contentSize_.height).containsPoint(p);
}

// ----- actions -----

Action* Node::runAction(const ActionPtr& action) {
    if (!action) return nullptr;
    // An action given to a node that is not running starts paused and is let go by the resume() in
    // onEnter().
    actions()->addAction(action, this, !running_ || paused_);
    return action.get();
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions()->removeAction(action); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

// ----- scheduling -----

void Node::scheduleUpdateWithPriority(int priority) {
    // Priorities up to and including PRIORITY_SYSTEM are not open to nodes and are raised to the
    // lowest one that is.
    if (priority <= Scheduler::PRIORITY_SYSTEM) priority = Scheduler::PRIORITY_NON_SYSTEM_MIN;
    // Captured weakly: a shared_ptr stored in the scheduler would own the node and keep its
    // destructor from ever unscheduling it.
    std::weak_ptr<Node> weak = weak_from_this();
    scheduler()->scheduleUpdate(
        [this, weak](float dt) {
            // Keeps the node alive through its own update (it may remove itself).
            std::shared_ptr<Node> keep = weak.lock();
            update(dt);
        },
        this, priority, !running_ || paused_);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.f, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // An empty callback is dropped here, so a timer already running under this key is left as it
    // is.
    if (!callback) return;
    std::weak_ptr<Node> weak = weak_from_this();
    scheduler()->schedule(
        [cb = std::move(callback), weak](float dt) {
            // Holds the node for the length of the call, since the callback may remove it from its
            // parent.
            std::shared_ptr<Node> keep = weak.lock();
            cb(dt);
        },
        this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // A repeat of 0 means no calls after the first. The key is shared with the other timers of
    // this node, so it replaces one of the same name.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::pause() {
    paused_ = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    events()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    events()->resumeEventListenersForTarget(this);
}

// ----- drawing -----

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // The test cuts off the whole subtree: a child whose mask matches is not drawn below a parent
    // whose mask does not.
    if (!visible_ || (cameraMask_ & visitingCameraFlag()) == 0) return;
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    // Has to come before the loops, as the first one stops at the first child with z 0 or more.
    sortAllChildren();
    // One index serves both loops, the second going on where the first stopped. Children at z -2,
    // 0 and 3 give the order: the -2 child, this node, the 0 child, the 3 child.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

// ----- Scene and Layer -----

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() {
    // The lower-left corner stays at the position, while the centred anchor makes scaling and
    // rotation work about the middle of the screen.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Read once, at construction. Inside a constructor the virtual call does not reach a
    // subclass's setContentSize().
    setContentSize(Director::getInstance()->getWinSize());
}

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

} // namespace e2d
