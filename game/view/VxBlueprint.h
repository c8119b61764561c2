#pragma once
// The blueprint string: the shape of a structure that players trade as an item, kept in
// the item's metadata. The string is a zlib stream; its inflated text is cut at "&" into
// parts, of which a usable blueprint has at least three and the preview reads the second:
// node records cut at ";", each cut at "," into name, x, y, z and, with six or more
// fields, param1 and param2 (low 8 bits kept). Records of fewer than four fields are
// skipped; integers read as atoi reads them ("12abc" is 12, "abc" is 0).
//
// Blueprints come from other players, so nothing in them is trusted: the inflated text is
// capped, a stream that does not inflate gives nothing, the box is the records' own
// bounds (a blueprint laid out within 0..99 gets the same box as one that starts from the
// fixed bounds 99 and 0), and a box with a side over MAX_SIDE or more than MAX_CELLS cells
// gives nothing. Cells are placed with a checked set.
//
// Threads: any (no shared state).
#include <memory>
#include <string>
#include <vector>
#include "irr_v3d.h"

class IGameDef;
class INodeDefManager;
class PreviewMapBlock;

class VxBlueprint {
public:
    // Largest inflated text read.
    static constexpr size_t MAX_INFLATED = 4u << 20;
    // Largest box side and cell count accepted.
    static constexpr int MAX_SIDE = 256;
    static constexpr long long MAX_CELLS = 1LL << 21;

    enum class Status {
        Built,       // a box and its records
        TooFewParts, // fewer than three parts
        NoRecords,   // no record of four or more fields
        BadStream,   // the string does not inflate (or inflates past the cap)
        TooLarge,    // a side over MAX_SIDE or more cells than MAX_CELLS
    };

    struct Record {
        std::string name;
        int x = 0, y = 0, z = 0;
        u8 param1 = 0, param2 = 0;
    };

    // Inflates and reads a blueprint string.
    Status parse(const std::string& blueprint);
    // Reads the inflated text.
    Status parseText(const std::string& text);

    Status status() const { return m_status; }
    bool isBuilt() const { return m_status == Status::Built; }
    const std::vector<Record>& records() const { return m_records; }
    // Lowest and highest coordinate per axis (0 x, 1 y, 2 z); only when built.
    int lowest(int axis) const { return m_lowest[axis]; }
    int highest(int axis) const { return m_highest[axis]; }
    // Cells per axis: highest - lowest + 1.
    int size(int axis) const { return m_highest[axis] - m_lowest[axis] + 1; }
    // highest - lowest per axis, in world units (BS) halved: how far the box's centre
    // lies from its lowest node's centre.
    v3f centreOffset() const;

    // The box as a preview block with every record placed, later records at the same
    // cell replacing earlier ones; names that no definition bears leave "ignore". Null
    // unless built.
    std::unique_ptr<PreviewMapBlock> makeBlock(IGameDef* gamedef, const INodeDefManager* ndef) const;

    // The cutting rule of all three levels: the texts between separators from the start;
    // an empty piece between two separators counts, a separator at the very end adds no
    // empty piece, an empty text gives none.
    static std::vector<std::string> cut(const std::string& text, char separator);
    // atoi's reading: leading white space, an optional sign, decimal digits, stopping at
    // the first other character; no digits gives 0. Saturates at the int range.
    static int readInt(const std::string& field);

private:
    Status m_status = Status::TooFewParts;
    std::vector<Record> m_records;
    int m_lowest[3] = {0, 0, 0};
    int m_highest[3] = {0, 0, 0};
};
