#pragma once
// Input events: touches (with their phases) and keys, as handed to event listeners.
//
// Touch points are in design points, GL coordinates (origin bottom left, y up); the window
// coordinates (origin top left, y down) are available through getLocationInView().

#include "base/Geometry.h"

#include <vector>

namespace e2d {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
public:
    Touch(int id, const Vec2& point) : id_(id), start_(point), previous_(point), current_(point) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return current_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return current_ - previous_; }
    // Window coordinates of the same points (origin top left, y down).
    Vec2 getLocationInView() const;
    Vec2 getStartLocationInView() const;

    void moveTo(const Vec2& point) {
        previous_ = current_;
        current_ = point;
    }

private:
    int id_;
    Vec2 start_, previous_, current_;
};

// Key codes the host maps its keys to. BACK is the device back key (Escape on a desktop).
enum class KeyCode {
    NONE = 0,
    BACK,
    MENU,
    ENTER,
    SPACE,
    TAB,
    BACKSPACE,
    DELETE_KEY,
    ESCAPE,
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    SHIFT,
    CTRL,
    ALT,
    KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

class Event {
public:
    enum class Type { Touch, Keyboard };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // No further listener receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the scene-graph listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), phase_(phase), touches_(std::move(touches)) {}
    TouchPhase getPhase() const { return phase_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    TouchPhase phase_;
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

} // namespace e2d
