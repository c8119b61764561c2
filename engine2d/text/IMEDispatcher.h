#pragma once
// Keyboard text input for the widget that has it: text fields and edit boxes attach
// themselves when they start editing and detach when they stop; at most one is attached.
//
// The host (or a test) feeds what the user types: dispatchInsertText(utf8) for composed
// text, dispatchDeleteBackward() for backspace, dispatchReturn() for the return key, or
// dispatchKey(code) for raw keys (backspace, enter; Escape detaches). Nothing happens while
// nothing is attached.
//
// Threads: GL thread only.

#include "base/Event.h"

#include <string>

namespace e2d {

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The return key; the default ends editing.
    virtual void onReturn();
    // Called when the dispatcher takes the keyboard away (another delegate attached, or
    // Escape); the delegate ends its editing.
    virtual void didDetachWithIME() {}
};

class IMEDispatcher {
public:
    static IMEDispatcher& instance();

    // Attaches `d`, detaching the one attached before (its didDetachWithIME runs first).
    void attach(IMEDelegate* d);
    // Detaches `d` when it is attached; no callback.
    void detach(IMEDelegate* d);
    IMEDelegate* attached() const { return attached_; }
    bool isAttached(const IMEDelegate* d) const { return d && attached_ == d; }

    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();
    void dispatchReturn();
    // BACKSPACE deletes, ENTER returns, ESCAPE detaches; other keys do nothing (their text
    // comes through dispatchInsertText). True when the key was used.
    bool dispatchKey(KeyCode code);

private:
    IMEDelegate* attached_ = nullptr;
};

} // namespace e2d
