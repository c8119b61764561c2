#pragma once
// The notifications of the settings panel and the developer screens, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them).

#include "app/core/VxNotification.h"

#include <string>
#include <vector>

namespace notes {

// The answer of the settings panel's leave question: the question's own list comes back.
inline constexpr VxNote<std::vector<std::string>> relogin{"relogin"};
// The settings panel scrolls back to the top.
inline constexpr VxNote<void> uiGameSetUpdate{"game.ui.gameset.update"};

} // namespace notes
