/*
 * Passes typed text and keys to the one attached delegate, held as a plain pointer that the
 * dispatcher does not own. A delegate's destructor detaches it, so the pointer does not outlive
 * its target.
 */
#include "text/IMEDispatcher.h"

namespace e2d {

IMEDelegate::~IMEDelegate() { IMEDispatcher::instance().detach(this); }

void IMEDelegate::onReturn() {
    IMEDispatcher::instance().detach(this);
    didDetachWithIME();
}

IMEDispatcher& IMEDispatcher::instance() {
    static IMEDispatcher dispatcher;
    return dispatcher;
}

void IMEDispatcher::attach(IMEDelegate* d) {
    if (attached_ == d) return;
    IMEDelegate* previous = attached_;
    // Cleared before the callback, so the previous delegate already sees itself as detached while
    // it ends its editing.
    attached_ = nullptr;
    if (previous) previous->didDetachWithIME();
    attached_ = d;
}

void IMEDispatcher::detach(IMEDelegate* d) {
    if (d && attached_ == d) attached_ = nullptr;
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (attached_ && !text.empty()) attached_->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

void IMEDispatcher::dispatchReturn() {
    if (attached_) attached_->onReturn();
}

bool IMEDispatcher::dispatchKey(KeyCode code) {
    if (!attached_) return false;
    switch (code) {
    case KeyCode::BACKSPACE: dispatchDeleteBackward(); return true;
    case KeyCode::ENTER: dispatchReturn(); return true;
    case KeyCode::ESCAPE: {
        // Kept in a local because attached_ is cleared before the delegate is told.
        IMEDelegate* d = attached_;
        attached_ = nullptr;
        d->didDetachWithIME();
        return true;
    }
    default: return false;
    }
}

} // namespace e2d
