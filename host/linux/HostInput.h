#pragma once
// The host's input: the device's mouse and keyboard events become the 2D engine's touches
// (the left button is touch 0, in GL design points) and key events, and typed characters go to
// the text input (IME) dispatcher. Every other event, and each event after it is handled,
// also goes to the receiver that was installed before (the game's, which swallows the 3D
// library's log lines).
//
// Threads: GL thread (the device delivers events from its run()).
#include <IEventReceiver.h>

namespace e2d {
class GLView;
enum class KeyCode;
} // namespace e2d

class HostInput : public irr::IEventReceiver
{
public:
    HostInput(e2d::GLView& view, irr::IEventReceiver* next) : m_view(view), m_next(next) {}

    bool OnEvent(const irr::SEvent& event) override;
    static e2d::KeyCode toKeyCode(irr::EKEY_CODE key);

private:
    bool onMouse(const irr::SEvent::SMouseInput& mouse);
    bool onKey(const irr::SEvent::SKeyInput& key);

    e2d::GLView& m_view;
    irr::IEventReceiver* m_next;
    bool m_pressed = false;
};
