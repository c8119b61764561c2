#pragma once
// The notifications that the task screens post and observe, each declared once with its
// argument (app/core/VxNotification.h says how to post and observe them). The shared
// vocabulary (showing screens, confirmations, the guide) is in ui/VxUINotes.h.

#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

namespace notes {

// The dispatcher's announcement of merged task progress (the command's name, no argument).
inline constexpr VxNote<void> toClientTaskUpdate{"TOCLIENT_TASKUPDATE"};

// Chooses a type tab of the task window, shown or not (the decimal text of a category id).
inline constexpr VxNote<VxText> uiTaskOpenStation{"game.ui.task.openstation"};

} // namespace notes
