/*
 * Translates Irrlicht's mouse and key events into calls on the 2D engine's dispatchers. OnEvent
 * routes an event by its type to onMouse or onKey and then forwards it to the next receiver. The
 * flag m_pressed links successive mouse events, so that touch 0 runs as Began, Moved, Ended. A key
 * press is offered to an attached text input first, and what that does not take goes on as a key
 * event.
 */
#include "HostInput.h"

#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "render/GLView.h"
#include "text/IMEDispatcher.h"
#include "text/Utf8.h"

#include <string>

using e2d::KeyCode;


KeyCode HostInput::toKeyCode(irr::EKEY_CODE key)
{
    using namespace irr;
    // The offsets need both enums to run through the letters, digits and F keys in the same
    // unbroken order: KEY_KEY_C is 2 past KEY_KEY_A and becomes KeyCode::KEY_A + 2.
    if (key >= KEY_KEY_A && key <= KEY_KEY_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (key - KEY_KEY_A));
    if (key >= KEY_KEY_0 && key <= KEY_KEY_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (key - KEY_KEY_0));
    if (key >= KEY_F1 && key <= KEY_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - KEY_F1));
    switch (key) {
    case KEY_RETURN: return KeyCode::ENTER;
    case KEY_SPACE: return KeyCode::SPACE;
    case KEY_TAB: return KeyCode::TAB;
    case KEY_BACK: return KeyCode::BACKSPACE;
    case KEY_DELETE: return KeyCode::DELETE_KEY;
    case KEY_ESCAPE: return KeyCode::ESCAPE;
    case KEY_LEFT: return KeyCode::LEFT_ARROW;
    case KEY_RIGHT: return KeyCode::RIGHT_ARROW;
    case KEY_UP: return KeyCode::UP_ARROW;
    case KEY_DOWN: return KeyCode::DOWN_ARROW;
    case KEY_SHIFT: case KEY_LSHIFT: case KEY_RSHIFT: return KeyCode::SHIFT;
    case KEY_CONTROL: case KEY_LCONTROL: case KEY_RCONTROL: return KeyCode::CTRL;
    case KEY_MENU: case KEY_LMENU: case KEY_RMENU: return KeyCode::ALT;
    default: return KeyCode::NONE;
    }
}

bool HostInput::OnEvent(const irr::SEvent& event)
{
    bool handled = false;
    if (event.EventType == irr::EET_MOUSE_INPUT_EVENT)
        handled = onMouse(event.MouseInput);
    else if (event.EventType == irr::EET_KEY_INPUT_EVENT)
        handled = onKey(event.KeyInput);
    // Calling the receiver in a statement of its own keeps the || below from skipping it when the
    // event was handled here.
    const bool nextHandled = m_next && m_next->OnEvent(event);
    return handled || nextHandled;
}

bool HostInput::onMouse(const irr::SEvent::SMouseInput& mouse)
{
    e2d::EventDispatcher* dispatcher = e2d::Director::getInstance()->getEventDispatcher();
    const e2d::Vec2 point = m_view.framePixelToGL(e2d::Vec2(static_cast<float>(mouse.X), static_cast<float>(mouse.Y)));
    switch (mouse.Event) {
    case irr::EMIE_LMOUSE_PRESSED_DOWN:
        // A second press without a release between them cancels the open touch, so Began never
        // follows Began.
        if (m_pressed)
            dispatcher->dispatchTouch(e2d::TouchPhase::Cancelled, 0, point);
        m_pressed = true;
        dispatcher->dispatchTouch(e2d::TouchPhase::Began, 0, point);
        return true;
    case irr::EMIE_MOUSE_MOVED:
        // Without the button held a move is mere hovering, which has no touch to belong to.
        if (!m_pressed)
            return false;
        dispatcher->dispatchTouch(e2d::TouchPhase::Moved, 0, point);
        return true;
    case irr::EMIE_LMOUSE_LEFT_UP:
        if (!m_pressed)
            return false;
        m_pressed = false;
        dispatcher->dispatchTouch(e2d::TouchPhase::Ended, 0, point);
        return true;
    default:
        return false;
    }
}

bool HostInput::onKey(const irr::SEvent::SKeyInput& key)
{
    const KeyCode code = toKeyCode(key.Key);
    e2d::IMEDispatcher& ime = e2d::IMEDispatcher::instance();
    // Releases skip the text input and go to the dispatcher, even when their press was taken as
    // text.
    if (key.PressedDown && ime.attached()) {
        if (ime.dispatchKey(code))
            return true;
        // Characters below 0x20, DEL (0x7F) and Ctrl combinations are not text.
        if (key.Char >= 0x20 && key.Char != 0x7F && !key.Control) {
            std::string text;
            e2d::appendUtf8(text, static_cast<char32_t>(key.Char));
            ime.dispatchInsertText(text);
            return true;
        }
    }
    if (code == KeyCode::NONE)
        return false;
    e2d::Director::getInstance()->getEventDispatcher()->dispatchKey(code, key.PressedDown);
    return true;
}
