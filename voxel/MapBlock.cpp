/*
 * Holds the nodes of one block in a raw array and converts the block to and from its network form.
 * A block without an array is a dummy: node access throws or yields "ignore" until unDummify or a
 * successful read supplies storage. The stream reader is a wrapper that finds the bytes in memory
 * and hands them to the buffer reader, which parses into temporaries and commits at the end. The
 * node array is written under the block mutex and the mask table under its own lock. The optional
 * network tail is read by a separate call, after the block data.
 */
#include "MapBlock.h"
#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <sstream>
#include <vector>
#include "Map.h"
#include "exceptions.h"
#include "log.h"
#include "util/serialize.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The node storage is raw memory from allocateNodes, so it goes back through the matching operator
// delete and not delete[]. A dummy block passes null, which that call accepts.
MapBlock::~MapBlock()
{
    if (mesh) {
        if (g_mapBlockMeshReleaser)
            g_mapBlockMeshReleaser(mesh);
        else
            errorstream << "MapBlock: no mesh releaser installed; a block mesh is not freed" << std::endl;
        mesh = nullptr;
    }
    ::operator delete(m_data);
}

MapNode* MapBlock::allocateNodes()
{
    return static_cast<MapNode*>(::operator new(sizeof(MapNode) * MAP_BLOCK_NODECOUNT));
}

void MapBlock::unDummify()
{
    // The check for existing storage sits inside the lock, so a repeated call returns without
    // refilling nodes that are already there.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_data)
        return;
    m_data = allocateNodes();
    // The storage holds no constructed nodes yet, so they are constructed in place here; plain
    // assignment would presume existing objects.
    std::uninitialized_fill_n(m_data, MAP_BLOCK_NODECOUNT, MapNode(CONTENT_IGNORE));
}

// Takes no lock: a main-thread caller cannot meet a write, since writes happen on that thread too.
// A worker must hold getMutex around its reads.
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
    // The mutex is not recursive, so a caller already holding getMutex must write through getData
    // instead of calling this setter.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data[blockNodeIndex(p)] = n;
}

// Works on a dummy block too, because the table is separate from the node array. Positions outside
// the block are silently ignored.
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

// A result of 0 covers both a node without an entry and a position outside the block.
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
    // Returned by value while the lock is held, so the caller can walk the result without blocking
    // setNodeMask.
    return m_nodeMasks;
}

// Layout: a flags byte, two width bytes, the zlib node data, the zlib metadata, then a u16 mask
// count with three bytes per mask. The version is only range-checked; the bytes written are the
// same for each accepted version.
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
    // This bit is inverted: it marks a block that is not generated. An underground, ungenerated
    // block with the other flags clear gives 0x01 | 0x08 = 0x09.
    if (!m_generated)
        flags |= 0x08;
    writeU8(os, flags);
    writeU8(os, 2); // content width
    writeU8(os, 2); // params width

    // Three arrays back to back, not node records: 8192 bytes of param0, then 4096 each of param1
    // and param2. Node 5 lands at bytes 10-11, 8197 and 12293.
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
        // The lock covers only the copy; sorting and writing to the stream run without it.
        std::lock_guard<std::mutex> lock(m_maskMutex);
        masks.assign(m_nodeMasks.begin(), m_nodeMasks.end());
    }
    // Hash table order is unspecified, so sorting makes equal mask tables produce equal bytes.
    std::sort(masks.begin(), masks.end());
    // Keys are distinct indices below 4096, so the count fits a u16.
    writeU16(os, static_cast<u16>(masks.size()));
    for (const auto& m : masks) {
        writeU16(os, m.first);
        writeU8(os, m.second);
    }
}

namespace {

void checkReadable(u8 version, bool disk)
{
    if (version < SER_FMT_VER_LOWEST_READ || version > SER_FMT_VER_HIGHEST_READ)
        throw SerializationError("MapBlock::deSerialize: unsupported version " + std::to_string(version));
    if (disk)
        throw SerializationError("MapBlock::deSerialize: only the network form is read");
}

// The bytes a stream buffer holds ready to read, seen in place (a string stream holds all
// of its text there).
struct BufferedBytes : std::streambuf {
    static std::pair<const char*, const char*> of(std::streambuf* sb)
    {
        // gptr and egptr are protected members of streambuf. Naming them through this derived type
        // grants access, and the resulting member pointers apply to any streambuf, so sb need not
        // be a BufferedBytes.
        return {(sb->*&BufferedBytes::gptr)(), (sb->*&BufferedBytes::egptr)()};
    }
};

// Nodes are written byte by byte into the node array (MapNode is four bytes: param0 in
// the host's byte order, then param1 and param2), which vectorises where field stores do not.
static_assert(sizeof(MapNode) == 4 && offsetof(MapNode, param1) == 2 && offsetof(MapNode, param2) == 3,
              "the node decoders write MapNode's bytes");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr int kContentLow = 1;
#else
constexpr int kContentLow = 0;
#endif
constexpr int kContentHigh = 1 - kContentLow;

// Nodes from their three arrays, param0 as big-endian u16.
void decodeNodesWide(const u8* __restrict d, MapNode* __restrict nodes)
{
    const u8* p1 = d + MAP_BLOCK_NODECOUNT * 2;
    const u8* p2 = p1 + MAP_BLOCK_NODECOUNT;
    u8* out = reinterpret_cast<u8*>(nodes);
    int i = 0;
#if defined(__SSE2__) && !(defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
    // 16 nodes a step: swap param0's bytes, pair param1 with param2, interleave the two.
    for (; i + 16 <= MAP_BLOCK_NODECOUNT; i += 16) {
        // The big-endian bytes 01 02 load as 0x0201 on a little-endian host; the two shifts below
        // turn that into 0x0102.
        const __m128i be0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * i));
        const __m128i be1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * i + 16));
        const __m128i c0 = _mm_or_si128(_mm_slli_epi16(be0, 8), _mm_srli_epi16(be0, 8));
        const __m128i c1 = _mm_or_si128(_mm_slli_epi16(be1, 8), _mm_srli_epi16(be1, 8));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + i));
        // ab0 pairs param1 and param2 for the first eight nodes of the step, ab1 for the last
        // eight, matching c0 and c1.
        const __m128i ab0 = _mm_unpacklo_epi8(a, b);
        const __m128i ab1 = _mm_unpackhi_epi8(a, b);
        // Each store writes four complete nodes, 16 bytes, so the four stores cover the 64 bytes
        // of one step.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_unpacklo_epi16(c0, ab0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), _mm_unpackhi_epi16(c0, ab0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 32), _mm_unpacklo_epi16(c1, ab1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 48), _mm_unpackhi_epi16(c1, ab1));
    }
#endif
    // Does all the nodes where the SSE2 loop is not compiled in. After that loop nothing remains,
    // as 4096 is a multiple of 16.
    for (; i < MAP_BLOCK_NODECOUNT; ++i) {
        out[4 * i + kContentLow] = d[2 * i + 1];
        out[4 * i + kContentHigh] = d[2 * i];
        out[4 * i + 2] = p1[i];
        out[4 * i + 3] = p2[i];
    }
}

// Nodes with one-byte param0: 0x80 and above is a 12-bit id whose low bits are the high
// nibble of param2, which keeps only its low nibble.
void decodeNodesNarrow(const u8* __restrict d, MapNode* __restrict nodes)
{
    const u8* p1 = d + MAP_BLOCK_NODECOUNT;
    const u8* p2 = p1 + MAP_BLOCK_NODECOUNT;
    u8* out = reinterpret_cast<u8*>(nodes);
    for (int i = 0; i < MAP_BLOCK_NODECOUNT; ++i) {
        const unsigned content0 = d[i];
        const unsigned param2 = p2[i];
        const bool twelveBit = content0 >= 0x80;
        // With content0 0x81 and param2 0x37 the id is 0x810 | 0x3 = 0x813, and param2 is stored
        // as 0x07. A content0 of 0x7f stays 0x7f and keeps param2 whole.
        const unsigned content = twelveBit ? (content0 << 4) | (param2 >> 4) : content0;
        out[4 * i + kContentLow] = static_cast<u8>(content);
        out[4 * i + kContentHigh] = static_cast<u8>(content >> 8);
        out[4 * i + 2] = p1[i];
        out[4 * i + 3] = static_cast<u8>(twelveBit ? param2 & 0x0f : param2);
    }
}

} // namespace

void MapBlock::deSerialize(std::istream& is, u8 version, bool disk)
{
    checkReadable(version, disk);
    if (!is.good() || !is.rdbuf())
        throw SerializationError("MapBlock::deSerialize: the input stream cannot be positioned");

    // Read in place from the stream's buffer (filled first if empty), which holds the whole
    // rest of a string stream.
    std::streambuf* sb = is.rdbuf();
    auto buffered = BufferedBytes::of(sb);
    if (buffered.first == buffered.second) {
        // Peeks one character, which makes the buffer fill itself without consuming anything.
        sb->sgetc();
        buffered = BufferedBytes::of(sb);
    }
    const size_t bufferedSize = static_cast<size_t>(buffered.second - buffered.first);
    std::exception_ptr bufferError;
    if (bufferedSize > 0) {
        try {
            const size_t used = deSerialize(reinterpret_cast<const u8*>(buffered.first), bufferedSize, version, disk);
            // The stream advances only after a successful parse, so a failed attempt leaves it at
            // the block's start for the second path.
            is.ignore(static_cast<std::streamsize>(used));
            return;
        } catch (SerializationError&) {
            // It stands unless the stream holds more than its buffer did.
            bufferError = std::current_exception();
        }
    }

    // Otherwise the rest of the stream is read once and parsed from memory; the stream is
    // left right after the block data (before the network tail).
    const std::streampos start = is.tellg();
    if (start == std::streampos(-1)) {
        // Without seeking there is no second attempt, and the parse error says more than the
        // positioning error.
        if (bufferError)
            std::rethrow_exception(bufferError);
        throw SerializationError("MapBlock::deSerialize: the input stream cannot be positioned");
    }
    is.seekg(0, std::ios::end);
    const std::streampos end = is.tellg();
    is.seekg(start);
    // The buffer already held the whole rest, so parsing again would fail the same way. With 4096
    // bytes buffered and 10000 remaining, the second attempt goes ahead.
    if (bufferError && end - start == std::streamoff(bufferedSize))
        std::rethrow_exception(bufferError);
    std::string input(end > start ? static_cast<size_t>(end - start) : 0, '\0');
    is.read(&input[0], static_cast<std::streamsize>(input.size()));
    input.resize(static_cast<size_t>(is.gcount()));
    const size_t used = deSerialize(reinterpret_cast<const u8*>(input.data()), input.size(), version, disk);
    // A short read sets the eof and fail bits, and seekg does nothing on a failed stream, so they
    // are cleared first.
    is.clear();
    is.seekg(start + std::streamoff(used));
}

size_t MapBlock::deSerialize(const u8* data, size_t size, u8 version, bool disk)
{
    checkReadable(version, disk);
    BufReader in(data, size);

    const u8 flags = in.getU8();
    const u8 contentWidth = in.getU8();
    const u8 paramsWidth = in.getU8();
    if (contentWidth != 1 && contentWidth != 2)
        throw SerializationError("MapBlock::deSerialize: invalid content width " + std::to_string(contentWidth));
    if (paramsWidth != 2)
        throw SerializationError("MapBlock::deSerialize: invalid params width " + std::to_string(paramsWidth));

    // Everything is read into temporaries first, so that a failure leaves the block as it
    // was; the nodes are decoded into the block only once all of the data has been read.
    const size_t nodesSize = size_t(MAP_BLOCK_NODECOUNT) * (contentWidth + paramsWidth);
    u8 nodeBytes[MAP_BLOCK_NODECOUNT * 4];
    size_t inflated = 0;
    in.skip(decompressZlib(in.current(), in.remaining(), nodeBytes, nodesSize, inflated));
    // nodeBytes starts uninitialised and the decoders read the full size, so a short result must
    // be refused here.
    if (inflated != nodesSize)
        throw SerializationError("MapBlock::deSerialize: node data of " + std::to_string(inflated) +
                                 " bytes, expected " + std::to_string(nodesSize));

    std::string metaBytes;
    in.skip(decompressZlib(in.current(), in.remaining(), metaBytes, kMetadataInflateLimit));
    NodeMetadataList metadata;
    // A single zero byte means no metadata, and the parse is skipped with the list left empty.
    if (metaBytes.size() != 1 || metaBytes[0] != 0) {
        try {
            BufReader metaIn(metaBytes);
            // Parses a separate buffer. The main reader has already moved past the compressed
            // metadata, so an error here does not disturb the mask trailer that follows.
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
        // If an index occurs twice, the later mask wins.
        masks[index] = mask;
    }

    // Commit. A new node array is not filled first: decoding writes every node.
    {
        // Storage and decoding share one lock, so a worker holding the block mutex sees the old
        // nodes or the new ones, never a mixture.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_data)
            m_data = allocateNodes();
        if (contentWidth == 2)
            decodeNodesWide(nodeBytes, m_data);
        else
            decodeNodesNarrow(nodeBytes, m_data);
    }
    m_isUnderground = (flags & 0x01) != 0;
    m_dayNightDiffers = (flags & 0x02) != 0;
    m_lightingExpired = (flags & 0x04) != 0;
    m_generated = (flags & 0x08) == 0;
    // The flag just read is taken as current, so no recalculation is marked as due.
    m_dayNightDiffExpired = false;
    m_node_metadata.swap(metadata);
    {
        std::lock_guard<std::mutex> lock(m_maskMutex);
        // Swapping keeps the lock short: the previous table ends up in the local and is freed
        // after the lock is released.
        m_nodeMasks.swap(masks);
    }
    return in.pos();
}

void MapBlock::serializeNetworkSpecific(std::ostream& os) const
{
    writeU8(os, 1);
    writeF1000(os, 0); // heat
    writeF1000(os, 0); // humidity
}

void MapBlock::deSerializeNetworkSpecific(std::istream& is)
{
    // A missing tail is normal and returns without logging; a tail that breaks off midway is
    // caught and logged below.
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

void MapBlock::deSerializeNetworkSpecific(const u8* data, size_t size)
{
    if (size == 0)
        return;
    try {
        BufReader in(data, size);
        // Version 0 carries no values. Anything after the two values is ignored, whatever the
        // version.
        if (in.getU8() >= 1) {
            in.getF1000(); // heat
            in.getF1000(); // humidity
        }
    } catch (SerializationError& e) {
        errorstream << "MapBlock::deSerializeNetworkSpecific(): Ignoring an error: " << e.what() << std::endl;
    }
}

void MapBlock::checkDeleteMesh()
{
    // The comparison is strict: a recorded memory of exactly 600, or a block without a parent,
    // gets the 5 second limit.
    const float limit = (m_parent && m_parent->getDeviceMemory() > 600) ? 10.0f : 5.0f;
    if (m_usageTimer > limit && mesh && mesh_state.load() != MESHSTATE_RELEASE_QUEUED) {
        if (m_parent)
            m_parent->requestMeshRelease(m_pos);
        // Stops later calls from requesting the release again. It is stored after the handler
        // returns, so it replaces any state the handler set.
        mesh_state = MESHSTATE_RELEASE_QUEUED;
    }
}
