/*
 * Parses separated text into a header and rows and reads cells by name or position. Both load
 * functions end in loadFromString(), which replaces the header but appends the rows, so after a
 * second load all rows are read under the newer column names. The cursor starts before the first
 * row, so moveNext() must come before any read by column name.
 */
#include "VxCsvHelper.h"

#include "VxStringUtil.h"
#include "Settings.h"
#include "platform/FileUtils.h"

#include <cstdlib>

namespace {

// Also serves as a marker: getInt() compares a cell's address with this pointer, not its text.
const char* const kNull = "NULL";

bool onlyBlanks(const std::string& line)
{
    return line.find_first_not_of("\n\r\t ") == std::string::npos;
}

}  // namespace

int VxCsvHelper::loadFile(const char* fileName, const char* separator, int maxSplits)
{
    if (fileName == nullptr || *fileName == '\0')
        return 0;
    const std::string text = e2d::FileUtils::getInstance()->getStringFromFile(fileName);
    return loadFromString(text, separator, maxSplits);
}

int VxCsvHelper::loadFromString(const std::string& text, const char* separator, int maxSplits)
{
    if (text.empty())
        return 0;
    const std::string sep = separator != nullptr ? separator : "";

    std::vector<std::string> lines;
    splitByStr(lines, text, "\n", false, 0);
    if (lines.empty())
        return 1;

    m_header.clear();
    splitByStr(m_header, lines[0], sep, true, 0);

    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Blank lines (also those holding only a carriage return) and comments.
        if (onlyBlanks(line) || line[0] == ';')
            continue;
        std::vector<std::string> cells;
        splitByStr(cells, line, sep, false, maxSplits);
        bool anyText = false;
        for (const std::string& cell : cells)
            anyText = anyText || !cell.empty();
        // A line made up of nothing but separators adds no row.
        if (anyText)
            m_rows.push_back(std::move(cells));
    }
    if (lines.size() > 1)
        m_cursor = -1;
    return 1;
}

int VxCsvHelper::getIdx(const char* column) const
{
    if (column == nullptr)
        return -1;
    for (size_t i = 0; i < m_header.size(); ++i) {
        if (m_header[i] == column)
            return static_cast<int>(i);
    }
    return -1;
}

const char* VxCsvHelper::getString(const char* column) const
{
    return getString(m_cursor, getIdx(column));
}

int VxCsvHelper::getInt(const char* column) const
{
    const char* cell = getString(column);
    // A cell that really holds the text "NULL" has another address and goes to atoi, which also
    // gives 0.
    if (cell == kNull)
        return 0;
    return std::atoi(cell);
}

const char* VxCsvHelper::getString(int row, int col) const
{
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
        return kNull;
    const std::vector<std::string>& cells = m_rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size())
        return kNull;
    return cells[static_cast<size_t>(col)].c_str();
}

bool VxCsvHelper::moveNext()
{
    // With two rows the cursor goes from -1 to 0, then 1; the third call reaches 2, resets it to
    // -1 and returns false.
    ++m_cursor;
    if (m_cursor >= 0 && static_cast<size_t>(m_cursor) < m_rows.size())
        return true;
    m_cursor = -1;
    return false;
}

void VxCsvHelper::clear()
{
    m_rows.clear();
    m_header.clear();
    m_cursor = -1;
}

std::string VxCsvHelper::localizedFileName(const std::string& suffix, const std::string& defaultName)
{
    const std::string language = g_settings->get("game_language");
    if (language.empty())
        return "conf/" + defaultName;
    // Language "de" with suffix "_items.csv" gives "conf/de/de_items.csv".
    return "conf/" + language + "/" + language + suffix;
}
