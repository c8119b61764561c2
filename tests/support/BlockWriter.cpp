/*
 * Collects a block's contents in memory and turns them into bytes only in build(), which changes
 * nothing and can be called again. The setters return the writer so that calls can be chained.
 * fill() overwrites what setNode() placed before it, so it belongs first.
 */
#include "BlockWriter.h"

#include <sstream>
#include <stdexcept>

#include "MapBlock.h"
#include "util/serialize.h"

namespace vxtest {

BlockWriter::BlockWriter() : m_nodes(MAP_BLOCK_NODECOUNT, MapNode(CONTENT_AIR)) {}

BlockWriter& BlockWriter::setNode(v3s16 p, MapNode n)
{
    // at() throws std::out_of_range for an index past the block's nodes.
    m_nodes.at(blockNodeIndex(p)) = n;
    return *this;
}

BlockWriter& BlockWriter::fill(MapNode n)
{
    m_nodes.assign(MAP_BLOCK_NODECOUNT, n);
    return *this;
}

BlockWriter& BlockWriter::setFlags(u8 flags)
{
    m_flags = flags;
    return *this;
}

BlockWriter& BlockWriter::setContentWidth(u8 width)
{
    m_contentWidth = width;
    return *this;
}

BlockWriter& BlockWriter::addMetadata(const Metadata& meta)
{
    m_metadata.push_back(meta);
    return *this;
}

BlockWriter& BlockWriter::addMask(u16 index, u8 mask)
{
    m_masks.emplace_back(index, mask);
    return *this;
}

BlockWriter& BlockWriter::setTail(bool tail)
{
    m_tail = tail;
    return *this;
}

std::string BlockWriter::build() const
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, m_flags);
    writeU8(os, m_contentWidth);
    writeU8(os, 2);

    std::string nodes;
    // The values are grouped by kind, not by node: first the ids, high byte first, then each
    // param1, then each param2.
    if (m_contentWidth == 2) {
        for (const MapNode& n : m_nodes) {
            nodes.push_back(static_cast<char>(n.param0 >> 8));
            nodes.push_back(static_cast<char>(n.param0 & 0xff));
        }
        for (const MapNode& n : m_nodes)
            nodes.push_back(static_cast<char>(n.param1));
        for (const MapNode& n : m_nodes)
            nodes.push_back(static_cast<char>(n.param2));
    } else {
        std::string p2;
        for (const MapNode& n : m_nodes) {
            if (n.param0 < 0x80) {
                nodes.push_back(static_cast<char>(n.param0));
                p2.push_back(static_cast<char>(n.param2));
            } else if (n.param0 >= 0x800 && n.param0 <= 0xfff && (n.param2 & 0xf0) == 0) {
                // Id 0x812 with param2 0x03 becomes the bytes 0x81 and 0x23. The first byte is
                // then at least 0x80, which sets it apart from a one-byte id.
                nodes.push_back(static_cast<char>(n.param0 >> 4));
                p2.push_back(static_cast<char>(((n.param0 & 0x0f) << 4) | n.param2));
            } else {
                throw std::invalid_argument("content id not representable with content width 1");
            }
        }
        for (const MapNode& n : m_nodes)
            nodes.push_back(static_cast<char>(n.param1));
        nodes += p2;
    }
    compressZlib(nodes, os);

    std::ostringstream meta(std::ios::binary);
    // Without metadata the section is a single 0 byte with no count after it.
    if (m_metadata.empty()) {
        writeU8(meta, 0);
    } else {
        writeU8(meta, 1);
        writeU16(meta, static_cast<u16>(m_metadata.size()));
        for (const Metadata& m : m_metadata) {
            writeU16(meta, m.index);
            writeU32(meta, static_cast<u32>(m.fields.size()));
            for (const auto& f : m.fields) {
                meta << serializeString(f.first);
                meta << serializeLongString(f.second);
            }
            // The inventory is written without a length, so its closing "EndInventory" line is
            // what marks its end.
            meta << m.inventoryText;
        }
    }
    compressZlib(meta.str(), os);

    // The mask count is written even when it is 0.
    writeU16(os, static_cast<u16>(m_masks.size()));
    for (const auto& m : m_masks) {
        writeU16(os, m.first);
        writeU8(os, m.second);
    }

    if (m_tail) {
        writeU8(os, 1);
        writeF1000(os, 21.5f);
        writeF1000(os, 40.0f);
    }
    return os.str();
}

} // namespace vxtest
