#pragma once
// Names in layouts may carry behaviour suffixes after their first behaviour character, one of
// "#!@$~|^*" ("btn_close!!", "btn_buy#note.buy@12"). The loader keeps names whole; code that
// compares names after the suffixes were cut uses the base name.

#include <string>

namespace e2d {

// The characters that start a behaviour suffix.
inline constexpr const char* kLayoutNameSeparators = "#!@$~|^*";

// The name up to its first behaviour character, trimmed of white space; the whole name
// (trimmed) when it has none.
std::string layoutBaseName(const std::string& name);

} // namespace e2d
