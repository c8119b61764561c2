#pragma once
// The count and amount fields of the item and family dialogs: taking the keyboard empties the
// field, leaving it reads the typed number against the dialog's limits, and a refused number
// empties the field and shows "bagsale numError" on the banner.
//
// Threads: GL thread only.

#include <functional>
#include <string>

class VxUIBase;

namespace countfield {

// The count a field's text holds: 0 for an empty or non-numeric text, or for one beyond what
// an int holds.
int typedCount(const std::string& text);
// Whether `n` is a count that may be taken from a stack of `count`: 1 up to `count`.
inline bool countFits(int n, int count) { return n >= 1 && n <= count; }
// Shows "show_hidemsg" with the text of "bagsale numError" on its banner.
void showRefusal();
// Wires the screen's text field `fieldName`: taking the keyboard empties it; leaving it reads
// the typed count against `limit()` (the stack's count now) and hands a fitting one to
// `accepted`; any other is refused: the field is emptied, `refused` runs and the banner shows
// "bagsale numError". False when the layout has no such text field.
bool wireCountField(VxUIBase& screen, const std::string& fieldName, std::function<int()> limit,
                    std::function<void(int)> accepted, std::function<void()> refused);
// The same with a check of its own: leaving the field hands the typed number to `check`,
// which answers whether it stands; a number that does not is refused as above.
bool wireCheckedField(VxUIBase& screen, const std::string& fieldName, std::function<bool(int)> check,
                      std::function<void()> refused);

} // namespace countfield
