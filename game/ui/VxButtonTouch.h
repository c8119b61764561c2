#pragma once
// The plain button of a screen: touchable, acting when a touch on it ends, after telling the
// newbie guide of the touch; and the click ordinary buttons and list rows play.
//
// Threads: GL thread only.
#include <functional>

namespace e2d::ui {
class Widget;
} // namespace e2d::ui

namespace uibutton {

// `widget` touchable, `fn` run when a touch on it ends (after "game.ui.lead.callback").
void onRelease(e2d::ui::Widget* widget, std::function<void()> fn);
// The click of ordinary buttons and list rows ("ui_button" at 0.1).
void playButtonSound();

} // namespace uibutton
