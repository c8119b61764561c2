#include "MapBlock.h"
#include <algorithm>
#include <sstream>
#include <vector>
#include "Map.h"
#include "exceptions.h"
#include "log.h"
#include "util/serialize.h"

void (*g_mapBlockMeshReleaser)(MapBlockMesh* mesh) = nullptr;

namespace {
// Inflated node metadata of one block larger than this is refused.
constexpr size_t kMetadataInflateLimit = 8u * 1024u * 1024u;
} // namespace

MapBlock::MapBlock(Map* parent, v3s16 pos, IGameDef* gamedef, bool dummy)
    : m_parent(parent), m_pos(pos), m_gamedef(gamedef)
{
    if (!dummy)
        unDummify();
}

MapBlock::~MapBlock()
{
    if (mesh) {
        if (g_mapBlockMeshReleaser)
            g_mapBlockMeshReleaser(mesh);
        else
            errorstream << "MapBlock: no mesh releaser installed; a block mesh is not freed" << std::endl;
        mesh = nullptr;
    }
    delete[] m_data;
}

void MapBlock::unDummify()
{
    if (m_data)
        return;
    m_data = new MapNode[MAP_BLOCK_NODECOUNT];
    for (int i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        m_data[i] = MapNode(CONTENT_IGNORE);
}

MapNode MapBlock::getNode(v3s16 p) const
{
    if (!m_data || !isValidPosition(p))
        throw InvalidPositionException();
    return m_data[blockNodeIndex(p)];
}

MapNode MapBlock::getNodeNoEx(v3s16 p, bool* valid) const
{
    if (!m_data || !isValidPosition(p)) {
        if (valid)
            *valid = false;
        return MapNode(CONTENT_IGNORE);
    }
    if (valid)
        *valid = true;
    return m_data[blockNodeIndex(p)];
}

void MapBlock::setNode(v3s16 p, const MapNode& n)
{
    if (!m_data || !isValidPosition(p))
        throw InvalidPositionException();
    m_data[blockNodeIndex(p)] = n;
}

void MapBlock::setNodeMask(v3s16 p, u8 mask)
{
    if (!isValidPosition(p))
        return;
    std::lock_guard<std::mutex> lock(m_maskMutex);
    if (mask == 0)
        m_nodeMasks.erase(blockNodeIndex(p));
    else
        m_nodeMasks[blockNodeIndex(p)] = mask;
}

u8 MapBlock::getNodeMask(v3s16 p) const
{
    if (!isValidPosition(p))
        return 0;
    std::lock_guard<std::mutex> lock(m_maskMutex);
    auto it = m_nodeMasks.find(blockNodeIndex(p));
    return it == m_nodeMasks.end() ? 0 : it->second;
}

std::unordered_map<u16, u8> MapBlock::getNodeMasks() const
{
    std::lock_guard<std::mutex> lock(m_maskMutex);
    return m_nodeMasks;
}

void MapBlock::serialize(std::ostream& os, u8 version, bool disk) const
{
    if (version < SER_FMT_VER_LOWEST_READ || version > SER_FMT_VER_HIGHEST_READ)
        throw SerializationError("MapBlock::serialize: unsupported version " + std::to_string(version));
    if (disk)
        throw SerializationError("MapBlock::serialize: only the network form is written");
    if (!m_data)
        throw SerializationError("MapBlock::serialize: dummy block");

    u8 flags = 0;
    if (m_isUnderground)
        flags |= 0x01;
    if (m_dayNightDiffers)
        flags |= 0x02;
    if (m_lightingExpired)
        flags |= 0x04;
    if (!m_generated)
        flags |= 0x08;
    writeU8(os, flags);
    writeU8(os, 2); // content width
    writeU8(os, 2); // params width

    std::string nodes(MAP_BLOCK_NODECOUNT * 4, '\0');
    u8* p = reinterpret_cast<u8*>(&nodes[0]);
    for (int i = 0; i < MAP_BLOCK_NODECOUNT; ++i) {
        writeU16(p + i * 2, m_data[i].param0);
        p[MAP_BLOCK_NODECOUNT * 2 + i] = m_data[i].param1;
        p[MAP_BLOCK_NODECOUNT * 3 + i] = m_data[i].param2;
    }
    compressZlib(nodes, os);

    std::ostringstream meta(std::ios::binary);
    m_node_metadata.serialize(meta);
    compressZlib(meta.str(), os);

    // Node-mask trailer, in index order.
    std::vector<std::pair<u16, u8>> masks;
    {
        std::lock_guard<std::mutex> lock(m_maskMutex);
        masks.assign(m_nodeMasks.begin(), m_nodeMasks.end());
    }
    std::sort(masks.begin(), masks.end());
    writeU16(os, static_cast<u16>(masks.size()));
    for (const auto& m : masks) {
        writeU16(os, m.first);
        writeU8(os, m.second);
    }
}

void MapBlock::deSerialize(std::istream& is, u8 version, bool disk)
{
    if (version < SER_FMT_VER_LOWEST_READ || version > SER_FMT_VER_HIGHEST_READ)
        throw SerializationError("MapBlock::deSerialize: unsupported version " + std::to_string(version));
    if (disk)
        throw SerializationError("MapBlock::deSerialize: only the network form is read");

    // The rest of the input is read once and parsed from memory; the stream is left
    // right after the block data (before the network tail).
    const std::streampos start = is.tellg();
    if (start == std::streampos(-1))
        throw SerializationError("MapBlock::deSerialize: the input stream cannot be positioned");
    is.seekg(0, std::ios::end);
    const std::streampos end = is.tellg();
    is.seekg(start);
    std::string input(end > start ? static_cast<size_t>(end - start) : 0, '\0');
    is.read(&input[0], static_cast<std::streamsize>(input.size()));
    input.resize(static_cast<size_t>(is.gcount()));
    BufReader in(input);

    const u8 flags = in.getU8();
    const u8 contentWidth = in.getU8();
    const u8 paramsWidth = in.getU8();
    if (contentWidth != 1 && contentWidth != 2)
        throw SerializationError("MapBlock::deSerialize: invalid content width " + std::to_string(contentWidth));
    if (paramsWidth != 2)
        throw SerializationError("MapBlock::deSerialize: invalid params width " + std::to_string(paramsWidth));

    // Everything is read into temporaries first, so that a failure leaves the block as it was.
    const size_t nodesSize = size_t(MAP_BLOCK_NODECOUNT) * (contentWidth + paramsWidth);
    std::string nodeBytes;
    nodeBytes.reserve(nodesSize);
    in.skip(decompressZlib(in.current(), in.remaining(), nodeBytes, nodesSize));
    if (nodeBytes.size() != nodesSize)
        throw SerializationError("MapBlock::deSerialize: node data of " + std::to_string(nodeBytes.size()) +
                                 " bytes, expected " + std::to_string(nodesSize));
    std::vector<MapNode> nodes(MAP_BLOCK_NODECOUNT);
    const u8* d = reinterpret_cast<const u8*>(nodeBytes.data());
    const u8* p1 = d + MAP_BLOCK_NODECOUNT * contentWidth;
    const u8* p2 = p1 + MAP_BLOCK_NODECOUNT;
    for (int i = 0; i < MAP_BLOCK_NODECOUNT; ++i) {
        MapNode& n = nodes[i];
        n.param1 = p1[i];
        n.param2 = p2[i];
        if (contentWidth == 2) {
            n.param0 = readU16(d + i * 2);
        } else {
            n.param0 = d[i];
            if (n.param0 >= 0x80) {
                // 12-bit id: the high nibble of param2 holds its low bits.
                n.param0 = static_cast<u16>((n.param0 << 4) | (n.param2 >> 4));
                n.param2 &= 0x0f;
            }
        }
    }

    std::string metaBytes;
    in.skip(decompressZlib(in.current(), in.remaining(), metaBytes, kMetadataInflateLimit));
    NodeMetadataList metadata;
    if (metaBytes.size() != 1 || metaBytes[0] != 0) {
        try {
            std::istringstream metaIn(metaBytes, std::ios::binary);
            metadata.deSerialize(metaIn, m_parent ? m_parent->getItemDefManager() : nullptr);
        } catch (SerializationError& e) {
            // The nodes are still good: keep them and drop the metadata.
            errorstream << "MapBlock::deSerialize(): Ignoring an error while deserializing node metadata at ("
                        << m_pos.X << "," << m_pos.Y << "," << m_pos.Z << "): " << e.what() << std::endl;
            metadata.clear();
        }
    }

    std::unordered_map<u16, u8> masks;
    const u16 maskCount = in.getU16();
    for (u16 i = 0; i < maskCount; ++i) {
        const u16 index = in.getU16();
        const u8 mask = in.getU8();
        if (index >= MAP_BLOCK_NODECOUNT)
            throw SerializationError("MapBlock::deSerialize: node mask index out of range: " + std::to_string(index));
        masks[index] = mask;
    }

    is.clear();
    is.seekg(start + std::streamoff(in.pos()));

    // Commit.
    if (!m_data)
        unDummify();
    std::copy(nodes.begin(), nodes.end(), m_data);
    m_isUnderground = (flags & 0x01) != 0;
    m_dayNightDiffers = (flags & 0x02) != 0;
    m_lightingExpired = (flags & 0x04) != 0;
    m_generated = (flags & 0x08) == 0;
    m_dayNightDiffExpired = false;
    m_node_metadata.swap(metadata);
    {
        std::lock_guard<std::mutex> lock(m_maskMutex);
        m_nodeMasks.swap(masks);
    }
}

void MapBlock::serializeNetworkSpecific(std::ostream& os) const
{
    writeU8(os, 1);
    writeF1000(os, 0); // heat
    writeF1000(os, 0); // humidity
}

void MapBlock::deSerializeNetworkSpecific(std::istream& is)
{
    if (is.peek() == std::char_traits<char>::eof())
        return;
    try {
        const u8 version = readU8(is);
        if (version >= 1) {
            readF1000(is); // heat
            readF1000(is); // humidity
        }
    } catch (SerializationError& e) {
        errorstream << "MapBlock::deSerializeNetworkSpecific(): Ignoring an error: " << e.what() << std::endl;
    }
}

void MapBlock::checkDeleteMesh()
{
    const float limit = (m_parent && m_parent->getDeviceMemory() > 600) ? 10.0f : 5.0f;
    if (m_usageTimer > limit && mesh && mesh_state.load() != MESHSTATE_RELEASE_QUEUED) {
        if (m_parent)
            m_parent->requestMeshRelease(m_pos);
        mesh_state = MESHSTATE_RELEASE_QUEUED;
    }
}
