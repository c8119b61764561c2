// Parses arbitrary bytes as a separated-values table (the form of the CSV and string
// tables under "conf/") and walks every cell, by cursor and by position.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/VxCsvHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const char* const separators[] = {",", "=", "\t", ";", "|"};
    const char* separator = separators[data[0] % 5];
    int maxSplits = static_cast<int>(data[1] % 8) - 1;  // -1 means no limit
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    VxCsvHelper table;
    table.loadFromString(text, separator, maxSplits);
    const auto& header = table.getHeader();
    size_t cells = 0;
    while (table.moveNext()) {
        for (const auto& column : header) cells += std::string(table.getString(column.c_str())).size();
        cells += static_cast<size_t>(table.getInt(header.empty() ? "" : header.front().c_str()));
    }
    int rows = static_cast<int>(table.getData().size());
    for (int r = -1; r <= rows; ++r)
        for (int c = -1; c <= static_cast<int>(header.size()) + 1; ++c) cells += std::string(table.getString(r, c)).size();
    return cells == static_cast<size_t>(-1);
}
