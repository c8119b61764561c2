#pragma once
// The notifications the guide's tip box and the NPC dialog observe, each declared once with its
// argument (app/core/VxNotification.h says how to post and observe them). The guide's own
// vocabulary ("game.ui.lead.*") is in ui/VxUINotes.h.

#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

namespace notes {

// The dispatcher's announcements (the command's name, no argument).
inline constexpr VxNote<void> toClientLeadList{"TOCLIENT_LEAD_LIST"};
inline constexpr VxNote<void> toClientNpcDialog{"TOCLIENT_NPC_DIALOG"};

} // namespace notes
