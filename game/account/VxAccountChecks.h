#pragma once
// The account forms check what the player typed in a fixed order and show the message of the
// first check that fails (the text of its string-table key). Every check is worked out first;
// they are cheap and none depends on another.

#include <initializer_list>

struct VxCheck {
    bool failed;
    const char* key;
};

// Posts "game.ui.showmessage" with the text of the first failed check's key; true when every
// check passed.
bool vxPassChecks(std::initializer_list<VxCheck> checks);
