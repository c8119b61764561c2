/*
 * Turns texture names into driver textures and hands out stable numeric ids for them. A lookup
 * first tries the name-to-id map; on a miss the main thread builds the image and texture, while
 * another thread queues a request and sleeps until processQueue() answers it. The same id table
 * reserves a slot for a block atlas, whose frame rectangles and opacity are filled in by
 * loadTexturePackPlist() from text stored beforehand. The id table and atlas frames share one
 * mutex that is not recursive, so methods release it before calling a sibling that locks it.
 * Meshes can also be drawn into textures, outside that table.
 */
#include "TextureSource.h"

#include <irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Settings.h"
#include "TextureGenerator.h"
#include "log.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

using namespace irr;

const char* const TextureSource::kAtlasName = "modtexpak.png";

namespace {
// Paths relative to the resource folders; loadTexturePackPlist() skips those that do not exist.
const char* const kShippedIconLists[] = {"icon/icon.plist", "icon/icon_2.plist", "icon/icon_3.plist"};

bool contains(const std::string& s, const char* what)
{
    return s.find(what) != std::string::npos;
}
} // namespace

std::string getTexturePath(const std::string& name)
{
    if (name.empty())
        return "";
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    if (!files->isFileExist(name))
        return "";
    return files->fullPathForFilename(name);
}

void clearTextureNameCache() {}

// Swaps the red and blue bytes and leaves alpha and green in place: 0xFF112233 becomes 0xFF332211.
// Each pixel is read into a local before it is written, so source and destination may be the same
// buffer, which the callers below rely on.
void convert_A8R8G8B8toA8B8G8R8(const u32* source, size_t count, u32* destination)
{
    for (size_t i = 0; i < count; ++i) {
        const u32 c = source[i];
        destination[i] = (c & 0xFF00FF00u) | ((c & 0x00FF0000u) >> 16) | ((c & 0x000000FFu) << 16);
    }
}

// Averages five samples, the centre and the middle of each quarter, rather than all pixels. A
// 16x16 area is read at (4,4), (12,4), (8,8), (4,12) and (12,12). The result is opaque with blue
// in bits 16 to 23 and red in the low byte, the reverse of SColor's order. A null image gives 0,
// which has no alpha and so differs from real black.
u32 imageAverageColor(video::IImage* image, float x, float y, float width, float height)
{
    if (!image)
        return 0;
    const u32 w = static_cast<u32>(width);
    const u32 h = static_cast<u32>(height);
    const u32 points[5][2] = {
        {w / 4, h / 4}, {(3 * w) >> 2, h / 4}, {(2 * w) >> 2, (2 * h) >> 2}, {w / 4, (3 * h) >> 2},
        {(3 * w) >> 2, (3 * h) >> 2},
    };
    const core::dimension2d<u32> dim = image->getDimension();
    u32 r = 0, g = 0, b = 0;
    for (const auto& p : points) {
        // Clamped to the last pixel, so an area that reaches past the image repeats its edge
        // instead of reading outside it.
        const u32 px = std::min(static_cast<u32>(x + p[0]), dim.Width ? dim.Width - 1 : 0);
        const u32 py = std::min(static_cast<u32>(y + p[1]), dim.Height ? dim.Height - 1 : 0);
        const video::SColor c = image->getPixel(px, py);
        r += c.getRed();
        g += c.getGreen();
        b += c.getBlue();
    }
    return 0xFF000000u | ((b / 5) << 16) | ((g / 5) << 8) | (r / 5);
}

// Whether no texel of the image's rectangle has an alpha below the alpha reference.
bool imageOpaque(video::IImage* image, u32 x0, u32 y0, u32 x1, u32 y1)
{
    if (!image)
        return false;
    const core::dimension2d<u32> dim = image->getDimension();
    x1 = std::min(x1, dim.Width);
    y1 = std::min(y1, dim.Height);
    // An empty rectangle, or one wholly outside the image, counts as not opaque, so the caller
    // falls back to treating it as see-through.
    if (x0 >= x1 || y0 >= y1)
        return false;
    for (u32 y = y0; y < y1; ++y)
        for (u32 x = x0; x < x1; ++x)
            if (image->getPixel(x, y).getAlpha() < kAlphaRef)
                return false;
    return true;
}

// The constructing thread is recorded as the main thread; textures can be generated only there.
TextureSource::TextureSource(IrrlichtDevice* device) : m_device(device), m_main_thread(std::this_thread::get_id())
{
    // Id 0: the empty name. Id 1: the block atlas, without a texture until it is loaded.
    m_textureinfo_cache.push_back(TextureInfo());
    m_textureinfo_cache.push_back(TextureInfo());
    m_name_to_id[""] = 0;
    // With the name mapped up front, getTextureId() finds the atlas in the table and does not try
    // to generate it. The entry's own name stays empty until loadTexturePackPlist() fills it,
    // which also makes rebuildImagesAndTextures() skip it until then.
    m_name_to_id[kAtlasName] = kAtlasTextureId;

    if (g_settings) {
        m_setting_trilinear_filter = g_settings->getBool("trilinear_filter");
        m_setting_bilinear_filter = g_settings->getBool("bilinear_filter");
        m_setting_anisotropic_filter = g_settings->getBool("anisotropic_filter");
    }
    if (m_device && m_device->getVideoDriver()) {
        const core::stringc name(m_device->getVideoDriver()->getName());
        m_glRenderer = name.c_str();
    }
}

// Removes both the current textures and the replaced ones in the trash. Pointers from getTexture()
// must not be used after this.
TextureSource::~TextureSource()
{
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (driver) {
        const u32 before = driver->getTextureCount();
        for (TextureInfo& info : m_textureinfo_cache)
            if (info.texture)
                driver->removeTexture(info.texture);
        for (video::ITexture* t : m_texture_trash)
            driver->removeTexture(t);
        infostream << "~TextureSource() " << before << "/" << driver->getTextureCount() << std::endl;
    }
    m_textureinfo_cache.clear();
    m_texture_trash.clear();
    m_atlas_frames.clear();
    m_iconAtlases.clear();
}

// The extensions decide whether images are scaled to power-of-two sides, and the renderer decides
// how meshes are drawn to textures. Textures that already exist are not redone, so this belongs
// before the first name is generated.
void TextureSource::setGLStrings(const std::string& renderer, const std::string& extensions)
{
    m_glRenderer = renderer;
    m_glExtensions = extensions;
}

// Safe to call with the cache mutex free only, since it locks it. Off the main thread it blocks
// until the main thread runs processQueue(), so the caller must not hold anything the main thread
// needs to get there.
u32 TextureSource::getTextureId(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
        auto it = m_name_to_id.find(name);
        if (it != m_name_to_id.end())
            return it->second;
    }
    if (isMainThread())
        return generateTexture(name);

    infostream << "getTextureId(): Queued: name=\"" << name << "\"" << std::endl;
    // Shared between this call and the request: if the wait times out and this function returns,
    // the main thread still has a live queue to put its late answer in.
    auto dest = std::make_shared<ResultQueue>();
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(Request{name, dest});
    }
    std::unique_lock<std::mutex> lock(dest->mutex);
    for (;;) {
        if (!dest->cv.wait_for(lock, std::chrono::milliseconds(m_requestTimeoutMs),
                               [&] { return !dest->results.empty(); })) {
            errorstream << "Waiting for texture " << name << " timed out." << std::endl;
            // Id 0 is the empty name's entry, so a timeout looks like a name without a texture.
            // Nothing is cached for the name here, so a later call can still succeed.
            return 0;
        }
        const std::pair<std::string, u32> result = dest->results.front();
        dest->results.pop_front();
        if (result.first == name)
            return result.second;
    }
}

// Answers at most one request per call, so a burst of requests is spread over several calls. It
// has to run on the main thread, where getTextureId() generates directly; elsewhere it would queue
// the name again and wait.
void TextureSource::processQueue()
{
    Request request;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        if (m_requests.empty())
            return;
        request = std::move(m_requests.front());
        m_requests.pop_front();
    }
    // Runs with no lock held, so other threads can go on queueing while the image is made. If two
    // threads asked for the same name, the second request is answered from the table.
    const u32 id = getTextureId(request.name);
    {
        std::lock_guard<std::mutex> lock(request.dest->mutex);
        request.dest->results.emplace_back(request.name, id);
    }
    request.dest->cv.notify_all();
}

size_t TextureSource::pendingRequestCount()
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    return m_requests.size();
}

// Returns an image with one reference that the caller must drop, or null. It does not lock the
// cache mutex itself, which lets rebuildImagesAndTextures() call it while holding that mutex.
video::IImage* TextureSource::generateImage(const std::string& name)
{
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (!driver)
        return nullptr;
    // A fresh context per name gives each one the full pixel budget and nesting depth. The random
    // generator also restarts from the same seed, so a name with an unreadable source draws the
    // same random numbers each time it is made.
    TextureGenContext ctx;
    ctx.driver = driver;
    ctx.npot = contains(m_glExtensions, "GL_OES_texture_npot");
    ctx.loadSource = [this](const std::string& part) { return m_sourcecache.getOrLoad(part, m_device); };
    return ::generateImage(name, ctx);
}

video::ITexture* TextureSource::textureFromImage(const std::string& name, video::IImage* image)
{
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (!driver || !image)
        return nullptr;
    return driver->addTexture(name.c_str(), image);
}

// Makes the entry for a new name. The image is built without the lock, which cannot produce
// duplicates because only the main thread gets past the check below and adds entries.
u32 TextureSource::generateTexture(const std::string& name)
{
    if (name.empty()) {
        infostream << "generateTexture(): name is empty" << std::endl;
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
        auto it = m_name_to_id.find(name);
        if (it != m_name_to_id.end())
            return it->second;
    }
    if (!isMainThread()) {
        errorstream << "TextureSource::generateTexture() called not from main thread" << std::endl;
        return 0;
    }
    video::ITexture* texture = nullptr;
    u32 color = 0;
    bool opaque = false;
    if (video::IImage* image = generateImage(name)) {
        const core::dimension2d<u32> dim = image->getDimension();
        // Colour and opacity are taken from the image before it is scaled for the GL.
        color = imageAverageColor(image, 0, 0, float(dim.Width), float(dim.Height));
        opaque = imageOpaque(image, 0, 0, dim.Width, dim.Height);
        // Align2Npot2 takes over the reference held here and returns one, so only the returned
        // image is dropped below.
        image = Align2Npot2(image, m_device->getVideoDriver(), contains(m_glExtensions, "GL_OES_texture_npot"));
        texture = textureFromImage(name, image);
        image->drop();
    }
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    // The id is the index the entry is about to get. A failed image is stored as well, with a null
    // texture, colour 0 and not opaque, so the same bad name is not generated again on every
    // lookup.
    const u32 id = static_cast<u32>(m_textureinfo_cache.size());
    TextureInfo info;
    info.name = name;
    info.texture = texture;
    info.color = color;
    info.opaque = opaque;
    m_textureinfo_cache.push_back(info);
    m_name_to_id[name] = id;
    return id;
}

std::string TextureSource::getTextureName(u32 id)
{
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    if (id >= m_textureinfo_cache.size()) {
        errorstream << "TextureSource::getTextureName(): id=" << id
                    << " >= m_textureinfo_cache.size()=" << m_textureinfo_cache.size() << std::endl;
        return "";
    }
    return m_textureinfo_cache[id].name;
}

video::ITexture* TextureSource::getTexture(u32 id)
{
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    if (id >= m_textureinfo_cache.size())
        return nullptr;
    return m_textureinfo_cache[id].texture;
}

video::ITexture* TextureSource::getTexture(const std::string& name, u32* id)
{
    const u32 actual = getTextureId(name);
    if (id)
        *id = actual;
    return getTexture(actual);
}

// The added modifier makes this a different name, so the mesh version has its own id and texture
// beside the plain one.
video::ITexture* TextureSource::getTextureForMesh(const std::string& name, u32* id)
{
    return getTexture(name + "^[autoupscaleformesh", id);
}

// Remembers misses as well as hits, so the file system is asked once per name. A file that appears
// later stays unknown until insertSourceImage() marks its name.
bool TextureSource::isKnownSourceImage(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_known_mutex);
    auto it = m_source_image_existence.find(name);
    if (it != m_source_image_existence.end())
        return it->second;
    const bool known = !getTexturePath(name).empty();
    m_source_image_existence[name] = known;
    return known;
}

// A known "override_normal.png" wins for every name. Otherwise the name is cut at its first dot,
// so both "stone.png" and "stone.png^moss.png" look for "stone_normal.png". Null means there is no
// normal map.
video::ITexture* TextureSource::getNormalTexture(const std::string& name)
{
    if (isKnownSourceImage("override_normal.png"))
        return getTexture("override_normal.png");
    const std::string base = name.substr(0, name.find('.'));
    const std::string normal = base + "_normal.png";
    if (isKnownSourceImage(normal))
        return getTexture(normal);
    return nullptr;
}

u32 TextureSource::getImageColorRGB(const std::string& name)
{
    const u32 id = getTextureId(name);
    // Locked only after getTextureId() has returned, because that call locks the same mutex.
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    if (id >= m_textureinfo_cache.size())
        return 0;
    return m_textureinfo_cache[id].color;
}

void TextureSource::insertSourceImage(const std::string& name, video::IImage* image)
{
    if (!isMainThread()) {
        errorstream << "TextureSource::insertSourceImage() called not from main thread" << std::endl;
        return;
    }
    m_sourcecache.insert(name, image, true, m_device);
    std::lock_guard<std::mutex> lock(m_known_mutex);
    // Overwrites a remembered miss, so a normal map delivered this way is found by
    // getNormalTexture() even if it was asked for earlier.
    m_source_image_existence[name] = true;
}

// Remakes the textures in place: ids stay valid, but pointers fetched before are outdated, so
// users should fetch them again by id. The mutex is held throughout, so lookups from other threads
// wait, and nothing called in the loop may lock it.
void TextureSource::rebuildImagesAndTextures()
{
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (!driver)
        return;
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    for (TextureInfo& info : m_textureinfo_cache) {
        if (info.name.empty())
            continue;
        video::IImage* image = generateImage(info.name);
        // The atlas entry is left out because its opacity is kept per frame, not for the whole
        // picture.
        if (image && info.name != kAtlasName) {
            const core::dimension2d<u32> dim = image->getDimension();
            info.opaque = imageOpaque(image, 0, 0, dim.Width, dim.Height);
        }
        image = Align2Npot2(image, driver, contains(m_glExtensions, "GL_OES_texture_npot"));
        video::ITexture* texture = textureFromImage(info.name, image);
        if (image)
            image->drop();
        // Replaced textures are kept until the destructor, since a material may still hold the old
        // pointer.
        if (info.texture)
            m_texture_trash.push_back(info.texture);
        info.texture = texture;
    }
}

size_t TextureSource::getTextureCount()
{
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    return m_textureinfo_cache.size();
}

void TextureSource::insertFilename2HashTable(const std::string& name, const std::string& storedName)
{
    std::lock_guard<std::mutex> lock(m_known_mutex);
    m_media_names[name] = storedName;
}

std::string TextureSource::getStoredName(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_known_mutex);
    auto it = m_media_names.find(name);
    return it == m_media_names.end() ? std::string() : it->second;
}

void TextureSource::updateTimelimit(float dtime)
{
    m_sourcecache.updateTimelimit(dtime);
}

// ---- The block atlas and the icon atlases ----

void TextureSource::setModTexturePackPlistData(const std::string& text)
{
    m_atlasPlistText = text;
}

void TextureSource::addUIIconSpriteFramePlist(const std::string& name, const std::string& text)
{
    m_iconAtlases[name] = text;
}

// Finds the last part of the name that is an atlas frame: for "a.png^b.png" it tries "b.png", then
// "a.png". The caller must hold the cache mutex for as long as it uses the returned pointer,
// because loading a new atlas clears the map.
const TextureSource::AtlasFrame* TextureSource::findAtlasFrame(const std::string& name) const
{
    if (m_atlas_frames.empty())
        return nullptr;
    // Parts from the last to the first; a trailing empty part is not one.
    size_t end = name.size();
    for (;;) {
        // With end at 0, end - 1 would wrap round, so the search is skipped and the loop ends. For
        // "a.png^" the caret at 5 gives an empty part, which is passed over, and the next round
        // tests "a.png".
        const size_t caret = end == 0 ? std::string::npos : name.rfind('^', end - 1);
        const size_t begin = caret == std::string::npos ? 0 : caret + 1;
        if (end > begin || caret == std::string::npos) {
            const std::string part = name.substr(begin, end - begin);
            // Searching from position 1 requires at least one character before ".png". Modifiers
            // such as "[brighten" fail this test and cost no map lookup.
            if (part.find(".png", 1) != std::string::npos) {
                auto it = m_atlas_frames.find(part);
                if (it != m_atlas_frames.end())
                    return &it->second;
            }
        }
        if (caret == std::string::npos)
            return nullptr;
        end = caret;
    }
}

// A name without a frame gets the full rectangle, which suits a texture of its own.
AtlasRect TextureSource::getTextureCoords(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    const AtlasFrame* frame = findAtlasFrame(name);
    return frame ? frame->rect : fullAtlasRect();
}

video::ITexture* TextureSource::getTextureInPack(const std::string& name)
{
    // A colorized name is refused even if its base is in the atlas, so callers use a texture
    // generated for that name.
    if (name.find("colorize", 1) != std::string::npos)
        return nullptr;
    bool found;
    {
        std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
        found = findAtlasFrame(name) != nullptr;
    }
    // The lock is released by now, as getTexture() takes it again. The result is also null when
    // the frame is known but the atlas texture could not be made.
    return found ? getTexture(kAtlasTextureId) : nullptr;
}

bool TextureSource::isOpaqueTexture(const std::string& name)
{
    if (getTextureInPack(name)) {
        std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
        // Looked up afresh, since the lock was released after getTextureInPack() found it.
        const AtlasFrame* frame = findAtlasFrame(name);
        return frame && frame->opaque;
    }
    const u32 id = getTextureId(name);
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    return id < m_textureinfo_cache.size() && m_textureinfo_cache[id].opaque;
}

size_t TextureSource::getAtlasFrameCount()
{
    std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
    return m_atlas_frames.size();
}

size_t TextureSource::getIconAtlasCount()
{
    return m_iconAtlases.size();
}

// Uses up the stored atlas and icon texts, so those must be set before the call; repeating it
// without new texts leaves the atlas as it is. It creates textures and reads the image cache, so
// it belongs on the main thread.
void TextureSource::loadTexturePackPlist()
{
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    if (!m_atlasPlistText.empty()) {
        const e2d::ValueMap root = files->getValueMapFromData(m_atlasPlistText.data(), m_atlasPlistText.size());
        auto frames = root.find("frames");
        auto metadata = root.find("metadata");
        if (frames != root.end() && metadata != root.end() && metadata->second["format"].asInt() == 2) {
            const std::string named = metadata->second["textureFileName"].asString();
            std::string atlasFile = "modtexpak.plist";
            // A picture named in the sheet is resolved relative to the sheet; without one the
            // extension is swapped, giving "modtexpak.png".
            if (!named.empty())
                atlasFile = files->fullPathFromRelativeFile(named, atlasFile);
            else
                atlasFile = atlasFile.substr(0, atlasFile.rfind('.')) + ".png";
            if (video::IImage* image = generateImage(atlasFile)) {
                std::lock_guard<std::mutex> lock(m_textureinfo_cache_mutex);
                video::ITexture* texture = textureFromImage(atlasFile, image);
                const float w = float(image->getDimension().Width);
                const float h = float(image->getDimension().Height);
                TextureInfo& entry = m_textureinfo_cache[m_name_to_id[kAtlasName]];
                if (entry.texture)
                    m_texture_trash.push_back(entry.texture);
                entry.name = kAtlasName;
                entry.texture = texture;
                entry.color = 0;
                entry.atlas = fullAtlasRect();
                m_atlas_frames.clear();
                // A frame's edges in whole pixels; the sheet comes from the server, so anything
                // outside the picture (or not a number) is clamped to it.
                const auto edge = [](float v, float limit) { return v > 0 ? u32(std::lround(std::min(v, limit))) : 0u; };
                // Frames that overlap over and over (a sheet no packer writes) are not looked
                // through past twice the picture's texels: those left keep the alpha test.
                u64 budget = 2 * u64(image->getDimension().Width) * image->getDimension().Height;
                for (const auto& frame : frames->second.asDict()) {
                    const e2d::Rect r = e2d::rectFromString(frame.second["frame"].asString());
                    AtlasFrame f;
                    // Pixels become fractions of the picture: in a 256x256 atlas a frame from
                    // (64,0) to (96,32) gives 0.25, 0, 0.375, 0.125.
                    f.rect = AtlasRect{{r.getMinX() / w, r.getMinY() / h, r.getMaxX() / w, r.getMaxY() / h}};
                    const u32 x0 = edge(r.getMinX(), w), y0 = edge(r.getMinY(), h);
                    const u32 x1 = edge(r.getMaxX(), w), y1 = edge(r.getMaxY(), h);
                    const u64 area = x1 > x0 && y1 > y0 ? u64(x1 - x0) * (y1 - y0) : 0;
                    // For a 16x16 picture the budget is 512 texels, so two full-size frames are
                    // scanned and a third is not. A smaller frame that still fits is scanned even
                    // after a larger one was passed over.
                    if (area <= budget) {
                        budget -= area;
                        f.opaque = imageOpaque(image, x0, y0, x1, y1);
                    }
                    m_atlas_frames.emplace(frame.first, f);
                }
                image->drop();
            }
        }
    }
    m_atlasPlistText.clear();

    for (const auto& icon : m_iconAtlases) {
        video::IImage* image = m_sourcecache.getOrLoad(icon.first + ".png", m_device);
        if (!image)
            continue;
        const core::dimension2d<u32> dim = image->getDimension();
        std::vector<u32> pixels(size_t(dim.Width) * dim.Height);
        for (u32 y = 0; y < dim.Height; ++y)
            for (u32 x = 0; x < dim.Width; ++x)
                pixels[size_t(y) * dim.Width + x] = image->getPixel(x, y).color;
        // Converted in place, because the texture is created as RGBA8888 while SColor holds ARGB.
        convert_A8R8G8B8toA8B8G8R8(pixels.data(), pixels.size(), pixels.data());
        auto texture = e2d::Texture::create();
        if (texture->initWithData(pixels.data(), pixels.size() * 4, e2d::Texture::PixelFormat::RGBA8888,
                                  int(dim.Width), int(dim.Height)))
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(icon.second, texture);
        image->drop();
    }
    m_iconAtlases.clear();

    for (const char* list : kShippedIconLists) {
        const std::string path = files->fullPathForFilename(list);
        if (files->isFileExist(path))
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    }
}

// ---- Textures drawn from meshes ----

namespace {
// Draws the mesh with the given camera and light through a scene of its own.
void drawMeshScene(IrrlichtDevice* device, const TextureFromMeshParams& params, float scale)
{
    // A separate, empty scene manager keeps the game's own nodes out of the picture. It owns the
    // node, camera and light added below, and dropping it frees them together.
    scene::ISceneManager* smgr = device->getSceneManager()->createNewSceneManager(false);
    scene::IMeshSceneNode* node = smgr->addMeshSceneNode(params.mesh, nullptr, -1, v3f(0, 0, 0), v3f(0, 0, 0),
                                                         v3f(scale, scale, scale), true);
    node->setMaterialFlag(video::EMF_LIGHTING, true);
    node->setMaterialFlag(video::EMF_ANTI_ALIASING, true);
    node->setMaterialFlag(video::EMF_TRILINEAR_FILTER, false);
    node->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    // A scaled mesh keeps its light.
    node->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, scale != 1.0f);
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, params.camera_position, params.camera_lookat);
    camera->setProjectionMatrix(params.camera_projection_matrix, false);
    smgr->setAmbientLight(params.ambient_light);
    smgr->addLightSceneNode(nullptr, params.light_position, params.light_color, params.light_radius);
    smgr->drawAll();
    smgr->drop();
}
} // namespace

// Chooses between two ways of drawing: the setting or a renderer string containing one of these
// names selects the read-back from the frame buffer, otherwise a render target is used. Either
// result is left out of the id table, so the destructor does not remove it and the caller has to.
video::ITexture* TextureSource::generateTextureFromMesh(const TextureFromMeshParams& params)
{
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (!driver || !params.mesh || params.dim.Width == 0 || params.dim.Height == 0)
        return nullptr;
    const bool hack = (g_settings && g_settings->getBool("inventory_image_hack")) || contains(m_glRenderer, "Adreno") ||
                      contains(m_glRenderer, "Mali") || contains(m_glRenderer, "Immersion") ||
                      contains(m_glRenderer, "Tegra");
    if (hack)
        return renderMeshReadBack(params);
    if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET)) {
        if (!m_warnedNoRenderTarget) {
            errorstream << "EVDF_RENDER_TO_TARGET not supported." << std::endl;
            m_warnedNoRenderTarget = true;
        }
        return nullptr;
    }
    return renderMeshToTarget(params);
}

video::ITexture* TextureSource::renderMeshToTarget(const TextureFromMeshParams& params)
{
    video::IVideoDriver* driver = m_device->getVideoDriver();
    video::ITexture* rtt = driver->addRenderTargetTexture(params.dim, params.rtt_texture_name.c_str(),
                                                           video::ECF_A8R8G8B8);
    if (!rtt) {
        errorstream << "TextureSource::generateTextureFromMesh(): addRenderTargetTexture returned NULL." << std::endl;
        return nullptr;
    }
    if (!driver->setRenderTarget(rtt, true, true, video::SColor(0, 0, 0, 0))) {
        driver->removeTexture(rtt);
        errorstream << "TextureSource::generateTextureFromMesh(): failed to set render target" << std::endl;
        return nullptr;
    }
    drawMeshScene(m_device, params, 1.0f);
    driver->setRenderTarget(video::ERT_FRAME_BUFFER, false, false);
    // The hook runs after the switch to the frame buffer, so a target it sets is the one that
    // stays.
    if (m_restoreRenderTarget)
        m_restoreRenderTarget(driver);
    return rtt;
}

// Draws the mesh at a fifth of its size on the frame buffer, copies the middle fifth of the screen
// each way and scales that to the wanted size. The frame buffer is cleared first, so anything
// already drawn in this frame is lost.
video::ITexture* TextureSource::renderMeshReadBack(const TextureFromMeshParams& params)
{
    video::IVideoDriver* driver = m_device->getVideoDriver();
    driver->setRenderTarget(video::ERT_FRAME_BUFFER, true, true, video::SColor(0, 0, 0, 0));
    drawMeshScene(m_device, params, 0.2f);
    video::IImage* screen = driver->createScreenShot();
    // Done before the null check, so a failed screenshot also restores the target.
    if (m_restoreRenderTarget)
        m_restoreRenderTarget(driver);
    if (!screen)
        return nullptr;
    const core::dimension2d<u32> sd = screen->getDimension();
    // A 1000x500 screen gives a 200x100 part starting at (400,200). The minimum of 1 avoids an
    // empty image on a screen under five pixels wide or high.
    const core::dimension2d<u32> part(std::max<u32>(1, sd.Width / 5), std::max<u32>(1, sd.Height / 5));
    video::IImage* centre = driver->createImage(video::ECF_A8R8G8B8, part);
    video::ITexture* texture = nullptr;
    if (centre) {
        const s32 x0 = s32(sd.Width * 2 / 5), y0 = s32(sd.Height * 2 / 5);
        for (u32 y = 0; y < part.Height; ++y)
            for (u32 x = 0; x < part.Width; ++x) {
                u32 c = screen->getPixel(x0 + x, y0 + y).color;
                convert_A8R8G8B8toA8B8G8R8(&c, 1, &c);
                centre->setPixel(x, y, video::SColor(c));
            }
        if (video::IImage* sized = driver->createImage(video::ECF_A8R8G8B8, params.dim)) {
            centre->copyToScaling(sized);
            texture = driver->addTexture(params.rtt_texture_name.c_str(), sized);
            sized->drop();
        }
        centre->drop();
    }
    screen->drop();
    return texture;
}

// The caller owns the result and should call this on the GL thread, since the constructor takes
// the calling thread as the main one.
IWritableTextureSource* createTextureSource(IrrlichtDevice* device)
{
    return new TextureSource(device);
}
