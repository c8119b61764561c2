#pragma once
// The notifications of the action buttons, the joystick, the player actions and the go-home
// and visit screens, each declared once with its argument (app/core/VxNotification.h says how
// to post and observe them); the HUD's own are in VxHudNotes.h.

#include "app/core/VxNotification.h"

#include <string>
#include <vector>

namespace notes {

// The dispatcher's announcements these screens observe (the command's name, no argument).
inline constexpr VxNote<void> toClientSkillCd{"TOCLIENT_SKILL_CD"};
inline constexpr VxNote<void> toClientActionList{"TOCLIENT_ACTION_LIST"};

// The go-home progress: [duration in seconds, text, answer name, "false" to hide the close
// button], the last two optional; the answer is posted with a bool (true done, false
// cancelled). The dispatcher's post of the command of the same name, without a list, reaches
// no observer of this one.
inline constexpr VxNote<std::vector<std::string>> toClientGoBackHome{"TOCLIENT_GOBACKHOME"};

} // namespace notes
