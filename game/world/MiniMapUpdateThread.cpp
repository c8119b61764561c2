/*
 * Paints the terrain around the player into a pixel picture on a worker thread, and uploads it
 * from the GL thread. addPosReques() fills the block cache and queues a block column; run() takes
 * queued columns one by one, and subThreadStep() either builds the whole picture or redraws that
 * column. Both ways end in setBlockColorInMap(), which asks getPixelOffsetAndColor() for each
 * node's surface and shades it. getTexPosByWorldPos() uploads what has changed. Locks nest in the
 * order map scan lock, image mutex, cache mutex, so code that holds the cache mutex must not take
 * the image mutex.
 */
#include "MiniMapUpdateThread.h"

#include <chrono>
#include <cmath>

#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "Map.h"
#include "MapBlock.h"
#include "TextureSource.h"
#include "log.h"
#include "render/Texture.h"

namespace {
// Rounds toward minus infinity for a positive d, where plain division would put nodes -15 to 15
// all in block 0. With d = 16, -1 and -16 give -1, and -17 gives -2.
int floorDiv(int v, int d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}
} // namespace

// ---- Clocks ----

u64 MiniMapClock::nowMs() const
{
    return u64(std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count());
}

void MiniMapClock::waitUntil(u64 deadline, const std::function<bool()>& stopped)
{
    // The condition is tested with the mutex held, and notify() takes the same mutex, so a wake-up
    // cannot fall between the test and the wait. nowMs() runs under this lock too, so an override
    // must not take m_mutex.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!stopped() && nowMs() < deadline)
        waitStep(lock, deadline);
}

void MiniMapClock::waitStep(std::unique_lock<std::mutex>& lock, u64 deadline)
{
    // The time is read again because it may have passed the deadline since the caller's test; the
    // unsigned difference would then wrap to a huge wait.
    const u64 now = nowMs();
    if (deadline > now)
        m_cv.wait_for(lock, std::chrono::milliseconds(deadline - now));
}

// Taking and releasing the mutex makes a waiter that has just tested its condition reach its wait
// first. The caller must change the condition before this call, as stop() does with its flag.
void MiniMapClock::notify()
{
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_cv.notify_all();
}

void ManualMiniMapClock::advance(u64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += ms;
    }
    m_cv.notify_all();
}

void ManualMiniMapClock::waitStep(std::unique_lock<std::mutex>& lock, u64 /*deadline*/)
{
    // Has no timeout: each advance() or notify() ends one wait, and the loop in waitUntil() then
    // tests the deadline again.
    m_cv.wait(lock);
}

// ---- The worker ----

MiniMapUpdateThread::MiniMapUpdateThread(IGameDef* gamedef)
    : texture(e2d::Texture::create()), m_gamedef(gamedef), m_blockCache(kCacheSlots, nullptr),
      m_image(size_t(kImageSide) * kImageSide, 0), m_columns(size_t(kColumnSide) * kColumnSide)
{
}

MiniMapUpdateThread::~MiniMapUpdateThread()
{
    // The worker must be joined before the references are dropped, since it uses cached blocks
    // without taking its own. The clock is used here as well, so one given to setClock() must
    // outlive this object.
    stop();
    wait();
    dropCache();
}

void MiniMapUpdateThread::start()
{
    // A stopped thread stays joinable until wait() has joined it, so a restart needs stop(),
    // wait() and start() in that order.
    if (m_thread.joinable())
        return;
    m_stop.store(false);
    m_thread = std::thread([this] { run(); });
}

void MiniMapUpdateThread::stop()
{
    m_stop.store(true);
    m_clock->notify();
}

void MiniMapUpdateThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

size_t MiniMapUpdateThread::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_requests.size();
}

v3s16 MiniMapUpdateThread::getCentre() const
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    return m_centre;
}

size_t MiniMapUpdateThread::cachedBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    size_t n = 0;
    for (MapBlock* b : m_blockCache)
        n += b ? 1 : 0;
    return n;
}

void MiniMapUpdateThread::dropCache()
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    for (MapBlock*& b : m_blockCache) {
        if (b)
            b->refDrop();
        b = nullptr;
    }
}

void MiniMapUpdateThread::recentre(v3s16 centre)
{
    // Cache mutex held by the caller.
    for (MapBlock*& b : m_blockCache) {
        // Drops the references in place, because dropCache() would lock the cache mutex that the
        // caller already holds.
        if (b)
            b->refDrop();
        b = nullptr;
    }
    m_rebuildPending = true;
    m_centre = centre;
    // The cache starts one block below the search range on each axis. With the centre at 0, X runs
    // from block -9 to 9, which is 19 blocks (kCacheSide), and Y from -5 to 2, which is 8
    // (kCacheHeight).
    m_origin = getNodeBlockPos(centre - v3s16(kPictureNodes / 2, kSearchDown, kPictureNodes / 2)) - v3s16(1, 1, 1);
    if (!m_map)
        return;
    const v3s16 last =
        getNodeBlockPos(centre + v3s16(kPictureNodes / 2, kSearchUp, kPictureNodes / 2)) + v3s16(1, 1, 1);
    for (s16 y = m_origin.Y; y <= last.Y; ++y)
        for (s16 z = m_origin.Z; z <= last.Z; ++z)
            for (s16 x = m_origin.X; x <= last.X; ++x) {
                const v3s16 d = v3s16(x, y, z) - m_origin;
                // X varies fastest, then Z, then Y: d = (1, 2, 3) gives 1 + 19 * (3 + 19 * 2) =
                // 780. addPosReques() and getMapBlockInCache() must use the same formula.
                const int slot = d.X + kCacheSide * (d.Z + kCacheSide * d.Y);
                if (slot < 0 || slot >= kCacheSlots || d.X >= kCacheSide || d.Z >= kCacheSide)
                    continue;
                if (MapBlock* b = m_map->getBlockNoCreateNoEx(v3s16(x, y, z))) {
                    b->refGrab();
                    m_blockCache[slot] = b;
                }
            }
}

void MiniMapUpdateThread::addPosReques(v3s16 blockpos)
{
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        // The position callback runs under the cache mutex, so it must not call getCentre() or
        // cachedBlockCount().
        const v3f pos = m_playerPos ? m_playerPos() : v3f();
        const v3s16 player(s16(std::lround(pos.X / BS)), s16(std::lround(pos.Y / BS)), s16(std::lround(pos.Z / BS)));
        const v3s16 d = player - m_centre;
        // The distance is taken per axis, and exactly 10 nodes is still near enough. Until the
        // first build has finished, each request re-centres on the player.
        if (std::abs(d.X) > kRecentreDistance || std::abs(d.Y) > kRecentreDistance ||
            std::abs(d.Z) > kRecentreDistance || !m_builtOnce.load())
            recentre(player);
        const v3s16 rel = blockpos - m_origin;
        if (rel.X >= 0 && rel.Y >= 0 && rel.Z >= 0 && rel.X < kCacheSide && rel.Z < kCacheSide &&
            rel.Y < kCacheHeight) {
            const int slot = rel.X + kCacheSide * (rel.Z + kCacheSide * rel.Y);
            // A filled slot keeps its block, so repeated requests for one block take a single
            // reference.
            if (slot < kCacheSlots && !m_blockCache[slot] && m_map) {
                if (MapBlock* b = m_map->getBlockNoCreateNoEx(blockpos)) {
                    b->refGrab();
                    m_blockCache[slot] = b;
                }
            }
        }
    }
    // The height is dropped, so blocks above one another share one request. The cache was filled
    // first, so the worker finds the block there when it takes the request.
    const v2s16 column(blockpos.X, blockpos.Z);
    std::lock_guard<std::mutex> lock(m_queueMutex);
    for (const v2s16& queued : m_requests)
        if (queued == column)
            return;
    m_requests.push_back(column);
}

bool MiniMapUpdateThread::takeRequest(v3s16& out)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_requests.empty())
        return false;
    // The Y of a queued v2s16 holds the block's z.
    out = v3s16(m_requests.front().X, 0, m_requests.front().Y);
    m_requests.pop_front();
    return true;
}

void MiniMapUpdateThread::run()
{
    log_register_thread("MiniMapUpdateThread");
    while (!stopped()) {
        v3s16 request;
        // The busy test comes first, so the request stays queued while the map is busy and is
        // tried again after the next sleep.
        if (!(m_map && m_map->isBusy()) && takeRequest(request)) {
            subThreadStep(request.X, request.Z);
            ++m_handled;
        }
        const u64 deadline = m_clock->nowMs() + kPeriodMs;
        m_sleepingUntil = deadline;
        m_clock->waitUntil(deadline, [this] { return stopped(); });
        m_sleepingUntil = 0;
    }
    log_deregister_thread();
}

void MiniMapUpdateThread::subThreadStep(int x, int z)
{
    if (m_clientSwitch && !m_clientSwitch())
        return;
    // Forgets the surfaces found in the last step, whose nodes may have changed since.
    std::fill(m_columns.begin(), m_columns.end(), Column());
    if (!m_builtOnce.load()) {
        // A build cut short by a stop does not count.
        if (buildMniMapPixelDate())
            m_builtOnce = true;
    } else {
        updateMniMapPixelDate(x, z);
    }
}

void MiniMapUpdateThread::updateMniMapPixelDate(int x, int z)
{
    // If a stop cuts this build short, the pending flag stays set and the next request builds
    // again.
    if (m_rebuildPending.load())
        buildMniMapPixelDate();
    else
        setBlockColorInMap(x, z, m_image.data());
}

bool MiniMapUpdateThread::buildMniMapPixelDate()
{
    const v3s16 c = getCentre();
    // The build goes into a separate picture, so uploads go on showing the old one until the swap.
    std::vector<u32> scratch(m_image.size(), 0);
    // The range covers partly visible block columns: a centre at x = 0 spans blocks -8 to 7, one
    // at x = 5 spans -8 to 8.
    const int bx0 = floorDiv(c.X - kPictureNodes / 2, 16), bx1 = floorDiv(c.X + kPictureNodes / 2 - 1, 16);
    const int bz0 = floorDiv(c.Z - kPictureNodes / 2, 16), bz1 = floorDiv(c.Z + kPictureNodes / 2 - 1, 16);
    for (int bx = bx0; bx <= bx1; ++bx)
        for (int bz = bz0; bz <= bz1; ++bz) {
            if (stopped())
                return false;
            setBlockColorInMap(bx, bz, scratch.data());
        }
    {
        // Locked only for the swap, as setBlockColorInMap() takes this non-recursive mutex itself.
        std::lock_guard<std::mutex> lock(m_imageMutex);
        m_image.swap(scratch);
    }
    m_imageDirty = true;
    m_rebuildPending = false;
    return true;
}

int MiniMapUpdateThread::columnIndex(int x, int z) const
{
    // The table has one extra row and column for the neighbours that relief needs: x = centre -
    // 129 falls in column 0, and z = centre + 128 in row 256.
    return kColumnSide * (z + kPictureNodes / 2 - m_drawCentre.Z) + (x + kPictureNodes / 2 - m_drawCentre.X) + 1;
}

s32 MiniMapUpdateThread::pixelOffset(int x, int z) const
{
    // Gives the top left pixel of the node. Rows count down from the north: the centre node starts
    // at 512 + 4096 * 127 = 520704.
    return kPixelsPerNode * (x - m_drawCentre.X + kPictureNodes / 2) +
           kPixelsPerNode * kImageSide * (m_drawCentre.Z + kPictureNodes / 2 - 1 - z);
}

MapBlock* MiniMapUpdateThread::getMapBlockInCache(v3s16 blockpos)
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    const v3s16 d = blockpos - m_origin;
    if (d.X < 0 || d.Y < 0 || d.Z < 0 || d.X >= kCacheSide || d.Z >= kCacheSide || d.Y >= kCacheHeight)
        return nullptr;
    const int slot = d.X + kCacheSide * (d.Z + kCacheSide * d.Y);
    return slot < kCacheSlots ? m_blockCache[slot] : nullptr;
}

MapBlock* MiniMapUpdateThread::layerBlock(ColumnBlocks& column, s16 blockY)
{
    // Layer 0 is the lowest block the downward search can reach. With the centre at y = 10 that is
    // block -3, so block 0 is layer 3.
    const int lowest = floorDiv(m_drawCentre.Y - kSearchDown, 16);
    const int i = blockY - lowest;
    if (i < 0 || i >= int(column.layers.size()))
        return getMapBlockInCache(v3s16(column.bx, blockY, column.bz));
    // The separate flag lets a null be remembered too, so an absent block costs one cache lookup
    // per layer and not one per node.
    if (!column.fetched[i]) {
        column.layers[i] = getMapBlockInCache(v3s16(column.bx, blockY, column.bz));
        column.fetched[i] = true;
    }
    return column.layers[i];
}

bool MiniMapUpdateThread::getPixelOffsetAndColor(int x, int z, ColumnBlocks& column, u32& offset, u32& color,
                                                 int& height)
{
    const int idx = columnIndex(x, z);
    if (idx < 0 || idx >= kColumnSide * kColumnSide)
        return false;
    const s32 off = pixelOffset(x, z);
    // A column is often asked for several times, for itself and as a neighbour of others; its scan
    // is done once.
    if (m_columns[idx].filled) {
        offset = u32(off);
        color = m_columns[idx].color;
        height = m_columns[idx].height;
        return true;
    }
    const INodeDefManager* ndef = m_gamedef ? m_gamedef->getNodeDefManager() : nullptr;
    if (!ndef)
        return false;
    // One node of the column, read under its block's node lock; false when there is none.
    auto read = [&](int y, MapNode& n, u8& mask) {
        MapBlock* block = layerBlock(column, s16(floorDiv(y, 16)));
        if (!block)
            return false;
        // `column` must be the block column that holds (x, z). For y = -1 the block is -1 and the
        // relative y is 15.
        const v3s16 rel(s16(x - column.bx * 16), s16(y - floorDiv(y, 16) * 16), s16(z - column.bz * 16));
        bool valid = false;
        {
            std::lock_guard<std::mutex> lock(block->getMutex());
            n = block->getNodeNoEx(rel, &valid);
        }
        if (!valid)
            return false;
        mask = block->getNodeMask(rel);
        return true;
    };
    auto airlike = [&](const MapNode& n) { return ndef->get(n).drawtype == NDT_AIRLIKE; };

    const int cy = m_drawCentre.Y;
    // Without the block at the centre's height there is no start for the search, and the pixel
    // keeps what it had.
    if (!layerBlock(column, s16(floorDiv(cy, 16))))
        return false;
    MapNode n;
    u8 mask = 0;
    if (!read(cy, n, mask))
        return false;
    MapNode surface;
    int surfaceY = 0;
    bool found = false;
    if (!airlike(n) && !(mask & 0x2)) {
        // Inside terrain: up to the first air; the surface is the last node below it.
        MapNode last = n;
        int lastY = cy;
        // Nodes that cannot be read or are pass-through are skipped without ending the search.
        // With solid nodes from 10 to 14 and air at 15, the surface is 14.
        for (int y = cy + 1; y < cy + kSearchUp; ++y) {
            MapNode m;
            u8 mm = 0;
            if (!read(y, m, mm))
                continue;
            if (mm & 0x2)
                continue;
            if (airlike(m)) {
                surface = last;
                surfaceY = lastY;
                found = true;
                break;
            }
            last = m;
            lastY = y;
        }
    } else {
        // Starts in air or in a pass-through node, so the first solid node below is the surface,
        // down to 49 nodes under the centre.
        for (int y = cy - 1; y > cy - kSearchDown; --y) {
            MapNode m;
            u8 mm = 0;
            if (!read(y, m, mm))
                continue;
            if (!airlike(m) && !(mm & 0x2)) {
                surface = m;
                surfaceY = y;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return false;
    ITextureSource* tsrc = m_gamedef->getTextureSource();
    const u32 c = tsrc ? tsrc->getImageColorRGB(ndef->get(surface).tiledef[0].name) : 0;
    // A neighbour north of the top row has a negative offset and fails here, so the top row gets
    // no relief from the north.
    if (off < 0 || u64(off) + 4 + 4096 >= u64(kImageSide) * kImageSide)
        return false;
    m_columns[idx].color = c;
    m_columns[idx].height = s16(surfaceY);
    m_columns[idx].filled = true;
    offset = u32(off);
    color = c;
    height = surfaceY;
    return true;
}

u32 MiniMapUpdateThread::getLightColor(u32 color, int sign)
{
    // Alpha is forced to opaque, also for sign 0. 0x00C85014 becomes 0xFFFFA064 when lightened and
    // 0xFF780000 when darkened; each channel stops at 255 or 0.
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        u32 ch = (color >> shift) & 0xFF;
        if (sign > 0)
            ch = ch <= 174 ? ch + 80 : 255;
        else if (sign < 0)
            ch = ch > 80 ? ch - 80 : 0;
        out |= ch << shift;
    }
    return out;
}

void MiniMapUpdateThread::setBlockColorInMap(int bx, int bz, u32* image)
{
    m_busy = true;
    {
        // Declared outside the image lock and in this inner scope, so both locks are released
        // before the pause at the end.
        std::unique_lock<std::mutex> scan;
        if (m_map)
            scan = m_map->lockForScan();
        const v3s16 centre = getCentre();
        // Column records are kept by their place around the centre.
        if (centre != m_drawCentre)
            std::fill(m_columns.begin(), m_columns.end(), Column());
        // One copy serves the whole block column, so record and pixel positions agree even if the
        // GL thread re-centres meanwhile.
        m_drawCentre = centre;
        const int lowest = floorDiv(centre.Y - kSearchDown, 16), highest = floorDiv(centre.Y + kSearchUp, 16);
        const size_t layers = size_t(highest - lowest + 1);
        ColumnBlocks cols[4];
        // The block column itself, then its northern, north-western and western neighbours: the
        // ones that relief can reach from an edge node.
        const int offsets[4][2] = {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int i = 0; i < 4; ++i) {
            cols[i].bx = bx + offsets[i][0];
            cols[i].bz = bz + offsets[i][1];
            cols[i].layers.assign(layers, nullptr);
            cols[i].fetched.assign(layers, false);
        }
        auto columnOf = [&](int x, int z) -> ColumnBlocks& {
            const int cbx = floorDiv(x, 16), cbz = floorDiv(z, 16);
            for (ColumnBlocks& c : cols)
                if (c.bx == cbx && c.bz == cbz)
                    return c;
            return cols[0];
        };
        std::lock_guard<std::mutex> lock(m_imageMutex);
        for (int x = bx * 16; x <= bx * 16 + 15; ++x) {
            // Block columns at the picture's edge are drawn only in part.
            if (x < centre.X - kPictureNodes / 2 || x >= centre.X + kPictureNodes / 2)
                continue;
            for (int z = bz * 16; z <= bz * 16 + 15; ++z) {
                if (z < centre.Z - kPictureNodes / 2 || z >= centre.Z + kPictureNodes / 2)
                    continue;
                u32 offset = 0, color = 0;
                int height = 0;
                if (!getPixelOffsetAndColor(x, z, cols[0], offset, color, height))
                    continue;
                auto relief = [&](int nx, int nz) {
                    u32 o, c;
                    int h;
                    if (!getPixelOffsetAndColor(nx, nz, columnOf(nx, nz), o, c, h))
                        return 0;
                    // A column higher than its neighbour is lightened on that side and a lower one
                    // darkened; an unreadable neighbour counts as level.
                    return height > h ? 1 : (height < h ? -1 : 0);
                };
                const int north = relief(x, z + 1), northWest = relief(x - 1, z + 1), west = relief(x - 1, z);
                for (int l = 0; l < kPixelsPerNode; ++l)
                    for (int k = 0; k < kPixelsPerNode; ++k) {
                        u32 c = color;
                        // The corner pixel takes the north-western step only when the north is
                        // level. For heights of 12 here, 12 north, 10 north-west and 13 west, the
                        // corner is lightened, the rest of the top line stays level, and the three
                        // pixels below the corner are darkened.
                        if (l == 0)
                            c = getLightColor(color, (k == 0 && north == 0) ? northWest : north);
                        else if (k == 0)
                            c = getLightColor(color, west);
                        image[offset + u32(l) * kImageSide + u32(k)] = c;
                    }
                m_imageDirty = true;
            }
        }
    }
    m_busy = false;
    ++m_columnsDrawn;
    if (m_columnPauseMs > 0) {
        const u64 deadline = m_clock->nowMs() + m_columnPauseMs;
        m_clock->waitUntil(deadline, [this] { return stopped(); });
    }
}

u32 MiniMapUpdateThread::pixelAt(int x, int z, int k, int l) const
{
    std::lock_guard<std::mutex> lock(m_imageMutex);
    const v3s16 c = getCentre();
    const s32 off = kPixelsPerNode * (x - c.X + kPictureNodes / 2) +
                    kPixelsPerNode * kImageSide * (c.Z + kPictureNodes / 2 - 1 - z) + l * kImageSide + k;
    if (off < 0 || size_t(off) >= m_image.size())
        return 0;
    return m_image[size_t(off)];
}

v2s32 MiniMapUpdateThread::getTexPosByWorldPos(v2s32 worldpos)
{
    // With the switch off the picture stays dirty, so the upload happens once it is on again.
    if (m_imageDirty.load() && (!m_controllerSwitch || m_controllerSwitch())) {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        if (!m_image.empty() && texture) {
            if (!m_textureMade) {
                m_textureMade = texture->initWithData(m_image.data(), m_image.size() * 4,
                                                      e2d::Texture::PixelFormat::RGBA8888, kImageSide, kImageSide);
            } else {
                texture->updateWithData(m_image.data());
            }
        }
        // While a rebuild is pending the live picture still belongs to the old centre, so the
        // texture's centre must not move yet.
        if (!m_rebuildPending.load()) {
            const v3s16 c = getCentre();
            m_textureCentre = v2s32(c.X, c.Z);
        }
        // Cleared under the image lock, under which drawing raises it, so a block column drawn
        // after this upload marks the picture dirty again.
        m_imageDirty = false;
    }
    // With the texture centred on (100, 200), world (110, 210) gives (552, 472); the Y of both
    // vectors is the world's z.
    return v2s32(kPixelsPerNode * (worldpos.X - m_textureCentre.X + kPictureNodes / 2),
                 kPixelsPerNode * (m_textureCentre.Y + kPictureNodes / 2 - worldpos.Y));
}

void MiniMapUpdateThread::cleanData()
{
    {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        // Swapping with an empty vector gives the memory back, which clear() would not. Nothing
        // allocates the picture or the records again, so the worker must not be started after
        // this.
        std::vector<u32>().swap(m_image);
    }
    std::vector<Column>().swap(m_columns);
    dropCache();
    texture.reset();
}
