/*
 * Turns a compressed blueprint string into node records and their bounding box, then into a
 * preview block. parse inflates the string and hands the text to parseText, which fills the
 * records and bounds and sets the status. centreOffset and makeBlock read that state and give a
 * zero vector or null unless the status is Built.
 */
#include "view/VxBlueprint.h"

#include <climits>
#include "CNodeDefManager.h"
#include "PreviewMapBlock.h"
#include "constants.h"
#include "log.h"
#include "util/serialize.h"

std::vector<std::string> VxBlueprint::cut(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.emplace_back(text, start);
            break;
        }
        pieces.emplace_back(text, start, end - start);
        // After a final separator start equals text.size() and the loop ends, so "a;;b;" gives
        // "a", "" and "b".
        start = end + 1;
    }
    return pieces;
}

int VxBlueprint::readInt(const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        i++;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; i++) {
        value = value * 10 + (field[i] - '0');
        // Holding the value at 2147483648 keeps the next multiplication by ten within long long,
        // however many digits follow. The limit is one above INT_MAX so that "-2147483648" still
        // reads exactly.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : int(value);
}

VxBlueprint::Status VxBlueprint::parse(const std::string& blueprint)
{
    std::string text;
    try {
        text = decompressZlib(blueprint, MAX_INFLATED);
    } catch (const SerializationError& e) {
        infostream << "Blueprint: the string does not inflate: " << e.what() << std::endl;
        // parseText, which otherwise clears the records of an earlier parse, is not reached on
        // this path.
        m_records.clear();
        return m_status = Status::BadStream;
    }
    return parseText(text);
}

VxBlueprint::Status VxBlueprint::parseText(const std::string& text)
{
    m_records.clear();
    const std::vector<std::string> parts = cut(text, '&');
    // "a&b&" is also too short, because its last separator adds no third piece.
    if (parts.size() < 3)
        return m_status = Status::TooFewParts;

    for (const std::string& entry : cut(parts[1], ';')) {
        const std::vector<std::string> fields = cut(entry, ',');
        if (fields.size() < 4)
            continue;
        Record r;
        r.name = fields[0];
        r.x = readInt(fields[1]);
        r.y = readInt(fields[2]);
        r.z = readInt(fields[3]);
        if (fields.size() >= 6) {
            // Out-of-range values wrap to their low byte: 300 becomes 44 and -1 becomes 255.
            r.param1 = u8(unsigned(readInt(fields[4])) & 0xFF);
            r.param2 = u8(unsigned(readInt(fields[5])) & 0xFF);
        }
        // The first kept record seeds the bounds; skipped entries never reach this point and
        // cannot widen the box.
        if (m_records.empty()) {
            m_lowest[0] = m_highest[0] = r.x;
            m_lowest[1] = m_highest[1] = r.y;
            m_lowest[2] = m_highest[2] = r.z;
        } else {
            const int c[3] = {r.x, r.y, r.z};
            for (int a = 0; a < 3; a++) {
                if (c[a] < m_lowest[a])
                    m_lowest[a] = c[a];
                if (c[a] > m_highest[a])
                    m_highest[a] = c[a];
            }
        }
        m_records.push_back(std::move(r));
    }
    if (m_records.empty())
        return m_status = Status::NoRecords;

    // Coordinates may span the whole int range, so sides are computed in long long. Stopping at
    // the first oversized side keeps the product small. A box of 256 x 256 x 32 is exactly
    // MAX_CELLS and passes.
    long long cells = 1;
    for (int a = 0; a < 3; a++) {
        const long long side = (long long)m_highest[a] - m_lowest[a] + 1;
        if (side > MAX_SIDE) {
            cells = MAX_CELLS + 1;
            break;
        }
        cells *= side;
    }
    if (cells > MAX_CELLS) {
        infostream << "Blueprint: a box of " << (long long)m_highest[0] - m_lowest[0] + 1 << " x "
                      << (long long)m_highest[1] - m_lowest[1] + 1 << " x " << (long long)m_highest[2] - m_lowest[2] + 1
                      << " nodes is too large to preview" << std::endl;
        m_records.clear();
        return m_status = Status::TooLarge;
    }
    return m_status = Status::Built;
}

v3f VxBlueprint::centreOffset() const
{
    if (!isBuilt())
        return v3f(0, 0, 0);
    auto half = [&](int a) { return float(double(m_highest[a] - m_lowest[a]) * BS * 0.5); };
    return v3f(half(0), half(1), half(2));
}

std::unique_ptr<PreviewMapBlock> VxBlueprint::makeBlock(IGameDef* gamedef, const INodeDefManager* ndef) const
{
    if (!isBuilt() || !ndef)
        return nullptr;
    auto block = std::make_unique<PreviewMapBlock>(gamedef, size(0), size(1), size(2));
    for (const Record& r : m_records) {
        const MapNode node(ndef->getId(r.name), r.param1, r.param2);
        // Block cells count from zero: with a lowest x of -5, a record at x = -3 lands in cell 2.
        block->setNode(r.x - m_lowest[0], r.y - m_lowest[1], r.z - m_lowest[2], node);
    }
    return block;
}
