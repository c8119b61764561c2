#pragma once
// Writes a map block's network form byte by byte (flags, widths, the two zlib sections,
// the node-mask trailer and the network tail) without going through MapBlock, so that
// readers can be tested against data made independently of their own writer. The dev
// server uses it to send blocks.

#include <string>
#include <utility>
#include <vector>

#include "MapNode.h"
#include "irr_v3d.h"

namespace vxtest {

class BlockWriter {
public:
    struct Metadata {
        u16 index = 0;
        std::vector<std::pair<std::string, std::string>> fields;
        // Inventory in its text form, ended by "EndInventory\n".
        std::string inventoryText = "EndInventory\n";
    };

    BlockWriter();

    // Block-relative position.
    BlockWriter& setNode(v3s16 p, MapNode n);
    BlockWriter& fill(MapNode n);
    BlockWriter& setFlags(u8 flags);
    // 1 or 2. With width 1 ids below 0x80 are written as one byte and ids of 0x800 and
    // above as 12-bit ids split over param0 and param2's high nibble (param2 must then
    // keep its high nibble clear); other ids throw std::invalid_argument at build time.
    BlockWriter& setContentWidth(u8 width);
    BlockWriter& addMetadata(const Metadata& meta);
    BlockWriter& addMask(u16 index, u8 mask);
    // Whether the network tail (version 1, heat, humidity) follows; default true.
    BlockWriter& setTail(bool tail);

    const MapNode& node(u16 index) const { return m_nodes[index]; }

    // The data in the order a reader expects it.
    std::string build() const;

private:
    std::vector<MapNode> m_nodes;
    u8 m_flags = 0;
    u8 m_contentWidth = 2;
    std::vector<Metadata> m_metadata;
    std::vector<std::pair<u16, u8>> m_masks;
    bool m_tail = true;
};

} // namespace vxtest
