#pragma once
// The notifications the family screens observe, each declared once with its argument
// (app/core/VxNotification.h says how to post and observe them). The dispatcher's command
// names other layers declare are in net/VxNetNotes.h; the names a layout or a server may post
// are in ui/VxUINotes.h.

#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

namespace notes {

// ----- the family storage and its money dialogs -----
// The dispatcher's announcements they refresh on (the command's name, no argument).
inline constexpr VxNote<void> toClientFamilyInfo{"TOCLIENT_FAMILY_INFO"};
inline constexpr VxNote<void> toClientFamilyMy{"TOCLIENT_FAMILY_MY"};
inline constexpr VxNote<void> toClientFamilyInventory{"TOCLIENT_FAMILY_INVENTORY"};
inline constexpr VxNote<void> toClientFamilyInventoryUpdate{"TOCLIENT_FAMILY_INVENTORY_UPDATE"};

} // namespace notes
