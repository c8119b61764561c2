#pragma once

#include <string>
#include <vector>

// A small separated-values table read from a file under "conf/": the first line names
// the columns, every further line is a row. No quoting or escaping; the separator is
// chosen per table. Cells are read by column name while a cursor walks the rows, or by
// row and column number.
//
// Cells handed out as character pointers stay valid until the table is cleared or
// destroyed. GL thread only.
class VxCsvHelper
{
public:
    VxCsvHelper() = default;

    // Reads the file through the 2D engine's file utilities (so hashed resource names
    // resolve) and parses it. Returns 1 when the file had any text, 0 when it is missing
    // or empty (the table is then unchanged). Rows are appended to what is there.
    int loadFile(const char* fileName, const char* separator, int maxSplits);
    // The same on text already in memory.
    int loadFromString(const std::string& text, const char* separator, int maxSplits);

    // Position of the first column with exactly this name, or -1.
    int getIdx(const char* column) const;
    // The current row's cell under the column, read with atoi; 0 when the cursor is not
    // on a row, the column is unknown or the row is too short.
    int getInt(const char* column) const;
    // The current row's cell under the column; "NULL" in the same cases.
    const char* getString(const char* column) const;
    // The cell at row and column; "NULL" when either is outside the table.
    const char* getString(int row, int col) const;

    const std::vector<std::vector<std::string>>& getData() const { return m_rows; }
    const std::vector<std::string>& getHeader() const { return m_header; }

    // Moves the cursor to the next row and returns true while it is on one. Past the
    // last row it returns false and goes back before the first row, so a second walk
    // starts at row 0 again.
    bool moveNext();
    void clear();

    // Name of a table that may exist per language: "conf/<lang>/<lang><suffix>" when the
    // setting "game_language" is not empty, else "conf/<defaultName>". No fallback.
    static std::string localizedFileName(const std::string& suffix, const std::string& defaultName);

private:
    std::vector<std::vector<std::string>> m_rows;
    std::vector<std::string> m_header;
    int m_cursor = -1;
};
