/*
 * Cuts a name at its first separator, then trims it, so "btn_buy #note" gives "btn_buy" and
 * "#note" gives an empty string.
 */
#include "layout/LayoutNames.h"

namespace e2d {

std::string layoutBaseName(const std::string& name) {
    std::string base = name.substr(0, name.find_first_of(kLayoutNameSeparators));
    const char* space = " \t\r\n\f\v";
    const size_t first = base.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    const size_t last = base.find_last_not_of(space);
    return base.substr(first, last - first + 1);
}

} // namespace e2d
