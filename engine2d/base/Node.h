#pragma once
// The scene graph: Node, and the two full-screen roots Scene and Layer.
//
// Ownership: nodes live in std::shared_ptr (create them with Node::create(), std::make_shared or
// a subclass's create()). A parent owns its children; the back-pointer to the parent is a plain
// pointer that the parent clears when the child leaves or the parent dies, so it never dangles.
// Game code never counts references by hand: keep a shared_ptr to keep a node alive, or a raw
// pointer to a node that its parent owns while the tree stands.
//
// A node is "running" while it is in the running scene's tree (between onEnter and onExit).
// Its timers, per-frame update, actions and event listeners are paused while it is not running
// and resume on onEnter. cleanup() (removal with clean-up, or destruction) stops its actions,
// unschedules everything and removes its listeners, for the whole subtree.
//
// Transform: position is where the anchor point sits in the parent's space; rotation is in
// degrees, clockwise; rotation-skew rotates the x and y axes separately; skew is in degrees.
// Children draw in local z-order (negative ones before the parent); equal z keeps the order of
// arrival. The global z-order orders the queued draws across the whole frame.
//
// Threads: GL thread only.

#include "base/Color.h"
#include "base/Geometry.h"

#include <any>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

class Action;
class Renderer;
class Node;
class Scene;
class Touch;

using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int INVALID_TAG = -1;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    static NodePtr create();

    Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    // ----- identity -----
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // An owned value of any type (destroyed with the node).
    const std::any& getUserObject() const { return userObject_; }
    void setUserObject(std::any value) { userObject_ = std::move(value); }
    unsigned getCameraMask() const { return cameraMask_; }
    void setCameraMask(unsigned mask, bool applyChildren = true);

    // ----- tree -----
    // The children a node presents (getChildren, the finders, adding and removing) are
    // normally the ones it holds. A container that keeps its content below an inner node (a
    // scroll view) overrides the virtual members so that they act on that content, and then
    // every caller, through a plain Node pointer too, sees the content as the children.
    // getOwnChildren() is always the tree as held and drawn.

    // Adding a node that already has a parent, or null, or this node itself, is refused and
    // logged. Every form ends in the virtual addChild(child, localZOrder).
    void addChild(const NodePtr& child);
    virtual void addChild(const NodePtr& child, int localZOrder);
    void addChild(const NodePtr& child, int localZOrder, int tag);
    void addChild(const NodePtr& child, int localZOrder, const std::string& name);

    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null when the root is not a Scene.
    Scene* getScene() const;
    virtual const std::vector<NodePtr>& getChildren() const { return children_; }
    virtual size_t getChildrenCount() const { return children_.size(); }
    // The children this node itself holds (a scroll view holds only its inner container).
    const std::vector<NodePtr>& getOwnChildren() const { return children_; }

    // Among getChildren() only; the first match in child order.
    virtual Node* getChildByName(const std::string& name) const;
    virtual Node* getChildByTag(int tag) const;
    template <class T> T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // The whole subtree as held, depth first (a child's descendants before its next sibling);
    // this node itself is not considered.
    Node* findChildByName(const std::string& name) const;
    template <class T> T* findChildByName(const std::string& name) const {
        return dynamic_cast<T*>(findChildByName(name));
    }

    void removeFromParent(bool cleanup = true);
    // Removing by tag or name finds the child with the virtual finders and removes it with
    // the virtual removeChild.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);

    // Stops actions, unschedules, removes listeners; recursive.
    virtual void cleanup();

    // A deep copy of this subtree: every property above and below (name, tag, geometry, z,
    // look, camera mask, user data) and every child through its own clone(). Actions, timers and
    // listeners are not copied. Subclasses override createCloneInstance() and
    // copySpecialProperties() so that clones keep their kind.
    NodePtr clone() const;

    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // ----- z-order -----
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    // Sorts children by local z, ties by order of arrival (done lazily before drawing).
    void sortAllChildren();

    // ----- geometry -----
    void setPosition(const Vec2& p) { position_ = p; transformDirty_ = true; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; transformDirty_ = true; }
    void setPositionY(float y) { position_.y = y; transformDirty_ = true; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Normalised: (0, 0) lower left, (1, 1) upper right of the content size.
    void setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; transformDirty_ = true; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // Moves the anchor while keeping the node where it is on screen (position compensates).
    void setAnchorPointKeepingPlace(const Vec2& anchor);
    // When set, the anchor does not offset the node: its lower-left corner sits at `position`.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; transformDirty_ = true; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size) { contentSize_ = size; transformDirty_ = true; }
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; transformDirty_ = true; }
    void setScaleX(float s) { scaleX_ = s; transformDirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; transformDirty_ = true; }
    // The x scale; meaningful as "the" scale when both are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees) { rotationX_ = rotationY_ = degrees; transformDirty_ = true; }
    float getRotation() const { return rotationX_; }
    void setRotationSkewX(float degrees) { rotationX_ = degrees; transformDirty_ = true; }
    void setRotationSkewY(float degrees) { rotationY_ = degrees; transformDirty_ = true; }
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }
    void setSkewX(float degrees) { skewX_ = degrees; transformDirty_ = true; }
    void setSkewY(float degrees) { skewY_ = degrees; transformDirty_ = true; }
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ----- opacity and colour -----
    // The displayed value is this node's own value, multiplied by the parent's displayed value
    // when the parent cascades.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ----- transforms and spaces -----
    // Computed when a geometry property has changed since the last call, else remembered.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // World = the root's space, i.e. GL coordinates for a node in the running scene.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // A touch's location in this node's space (from its lower-left corner or its anchor).
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // Where the anchor point is in world space.
    Vec2 getWorldPosition() const { return convertToWorldSpaceAR(Vec2()); }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // The content rectangle in world space.
    Rect getWorldBoundingBox() const;
    // Whether a world point lies inside the node's content rectangle (edges included).
    virtual bool hitTest(const Vec2& worldPoint) const;

    // ----- actions -----
    // Runs `action` on this node; returns the raw action (owned by the action manager).
    Action* runAction(const ActionPtr& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ----- scheduling -----
    using ScheduleCallback = std::function<void(float dt)>;
    // Calls update(dt) every frame at `priority` (lower first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Keyed timers: every frame (interval 0) or every `interval` seconds, `repeat` extra times
    // after the first (REPEAT_FOREVER for ever), the first after `delay`. Scheduling a key again
    // replaces the timer (callback and timing start afresh).
    void schedule(ScheduleCallback callback, const std::string& key);
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses or resumes this node's timers, update, actions and listeners (not its children's).
    void pause();
    void resume();

    // ----- drawing -----
    // Draws this subtree: skipped when invisible; children with negative z first, then draw(),
    // then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Queues this node's own quads at getGlobalZOrder(), coloured with getDisplayedColor() and
    // getDisplayedOpacity(); `world` maps content space to world space. Nothing here.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/) {}

protected:
    // Called when a child was added or removed (layouts use it).
    virtual void onChildrenChanged() {}
    // A fresh, empty node of this node's own class.
    virtual NodePtr createCloneInstance() const { return std::make_shared<Node>(); }
    // Copies what the subclass adds; called after the base properties were copied and before
    // the children are cloned.
    virtual void copySpecialProperties(const Node& /*source*/) {}
    // When false, clone() leaves this node's children out (a subclass that builds its own).
    virtual bool cloneChildren() const { return true; }

private:
    void insertChild(const NodePtr& child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    Node* findChildByNameRecursive(const std::string& name) const;

    std::string name_;
    int tag_ = INVALID_TAG;
    void* userData_ = nullptr;
    std::any userObject_;
    unsigned cameraMask_ = 1;

    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    bool childrenDirty_ = false;
    uint64_t arrival_ = 0; // order of arrival among siblings, breaks z ties
    uint64_t nextArrival_ = 0;
    bool running_ = false;
    bool paused_ = false; // pause() called and not yet resumed

    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotationX_ = 0.f, rotationY_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool visible_ = true;
    // getNodeToParentTransform() kept until a property above changes.
    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;

    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;
};

// A root: sized to the director's window, anchored at its lower-left corner.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    Scene();
};

// A full-screen node to group a screen's content, sized and placed like a Scene.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    Layer();
};

} // namespace e2d
