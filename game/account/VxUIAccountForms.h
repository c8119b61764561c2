#pragma once
// What the account's two form screens ("account_binding", VxUIAccountBinding, and
// "psw_modify", VxUIPSWModify) share: both check the input first and show each problem as a
// message; the service's acceptance ("game.ui.accountbinding.ok" / "game.ui.pswmodify.ok")
// empties the fields and closes them.
// GL thread only.

#include <initializer_list>

class VxUIBase;

namespace accountform {

void emptyFields(VxUIBase& screen, std::initializer_list<const char*> fields);
// Enables and brightens the confirm button ("reg_ok").
void brightenConfirm(VxUIBase& screen);
// The accepted request: fields emptied, the screen closed, the player told the text of `key`.
void accepted(VxUIBase& screen, std::initializer_list<const char*> fields, const char* key);

} // namespace accountform
