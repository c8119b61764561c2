// The game controller's small services: the forbidden-text check, the real time and the
// world's brightness, energy saving, hardware buffers, screenshots, the confirm dialog, the
// camera mode at world entry, the teleport flag and the debug-info toggle.
#include "VxAppGame.h"

#include "app/core/VxCsvHelper.h"
#include "VxEngineDevice.h"
#include "VxMemoryWriteFile.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUINotes.h"

#include "Inventory.h"
#include "packet_common.pb.h"
#include "porting.h"

#include "base/Director.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "services/UserDefault.h"

#include <irrlicht/irrlicht.h>

#include <cmath>

// A set of separate helpers joined only by the controller's members. Text checking works in two
// stages: the list is filled from the first column of a CSV file, then isHaveSpecialChar looks for
// those entries in a text, so with an unfilled list no text matches. Screenshots go from the
// view's pixels through one 32-bit image to a full PNG, a small PNG and a texture. Dialogs and the
// debug panel are reached by notification rather than by direct call.
void VxAppGame::loadSpecialCharList()
{
    // Once filled, the list is kept and the file is not read again; while it is still empty, each
    // call tries the file again.
    if (!m_specialChars.empty())
        return;
    VxCsvHelper csv;
    csv.loadFile("conf/specialchar.csv", ",", 0);
    for (const auto& row : csv.getData()) {
        if (!row.empty())
            m_specialChars.push_back(row[0]);
    }
}

bool VxAppGame::isHaveSpecialChar(const std::string& text)
{
    if (text.empty())
        return false;
    // Tested before the remembered text, so an admin is not refused a text that was rejected
    // earlier.
    if (m_client && m_client->checkLocalPrivilege("admin"))
        return false;
    // Only a rejected text is remembered: sending it again skips the scan, while an accepted one
    // is scanned each time.
    if (!m_lastSpecialText.empty() && text == m_lastSpecialText)
        return true;
    for (const std::string& bad : m_specialChars) {
        // Matches anywhere in the text and by exact case: an entry "ab" rejects "cabin" but not
        // "CAB". An empty entry must be skipped, since find would report it in every text.
        if (!bad.empty() && text.find(bad) != std::string::npos) {
            m_lastSpecialText = text;
            return true;
        }
    }
    return false;
}

u32 VxAppGame::getRealTime() const
{
    return porting::getTimeMs();
}

float VxAppGame::getBrightness()
{
    VxEnvironmentView* env = m_client ? m_client->getEnv() : nullptr;
    // A ratio of 500 gives 0.5; without an environment the result is 0.
    return env ? static_cast<float>(env->getDayNightRatio()) / 1000.0f : 0.0f;
}

void VxAppGame::onEnergySavingSettingChanged()
{
    e2d::Director* director = e2d::Director::getInstance();
    const double interval = director->getAnimationInterval();
    // Saving holds the interval at 0.05 seconds, 20 frames a second; turning it off brings back
    // m_startupInterval. Each branch first compares with the current interval, so repeated calls
    // do not set the director again.
    if (interval != 0.05 && getGamePerformanceOnOff())
        director->setAnimationInterval(0.05);
    else if (interval != m_startupInterval && !getGamePerformanceOnOff())
        director->setAnimationInterval(m_startupInterval);
}

void VxAppGame::removeHWBuffer(irr::scene::IMeshBuffer* buffer)
{
    if (!buffer || !m_engineDevice || !m_engineDevice->getVideoDriver())
        return;
    m_engineDevice->getVideoDriver()->removeHardwareBuffer(buffer);
}

namespace {

// Writes an image as PNG into memory through the 3D library's writer.
std::vector<unsigned char> writePng(irr::video::IVideoDriver* driver, irr::video::IImage* image)
{
    auto* file = new VxMemoryWriteFile("ScreenShot.png");
    std::vector<unsigned char> out;
    if (driver->writeImageToFile(image, file, 0))
        out = file->take();
    // The file is reference counted and starts with one reference, so this drop frees it; the
    // bytes have to be taken before. A failed write returns an empty vector.
    file->drop();
    return out;
}

} // namespace

// Returns null and leaves both vectors untouched when there is no driver, view or frame. If only
// the texture fails, the result is null but the PNGs are still filled.
std::shared_ptr<e2d::Texture> VxAppGame::getScreenShotTexture(std::vector<unsigned char>& fullPng,
                                                              std::vector<unsigned char>& smallPng, bool noRedraw)
{
    irr::video::IVideoDriver* driver = m_engineDevice ? m_engineDevice->getVideoDriver() : nullptr;
    e2d::GLView* view = m_engineDevice ? m_engineDevice->getView() : nullptr;
    if (!driver || !view)
        return nullptr;
    // Draws a new frame first, so the pixels read below show the current state unless the caller
    // asks for the frame as it stands.
    if (!noRedraw)
        updateFrame();
    e2d::Image frame;
    if (!view->readFramePixels(frame) || frame.isEmpty())
        return nullptr;
    using namespace irr;
    const u32 w = static_cast<u32>(frame.getWidth()), h = static_cast<u32>(frame.getHeight());
    video::IImage* shot = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            const e2d::Color4B c = frame.getPixel(static_cast<int>(x), static_cast<int>(y));
            shot->setPixel(x, y, video::SColor(255, c.r, c.g, c.b));
        }
    video::IImage* full = driver->createImage(video::ECF_R8G8B8, core::dimension2du(w, h));
    // The small picture is 256 high and keeps the proportions, rounded down: 1334 x 750 becomes
    // 455 x 256.
    video::IImage* small = driver->createImage(video::ECF_R8G8B8, core::dimension2du(w * 256 / h, 256));
    std::shared_ptr<e2d::Texture> texture;
    if (full) {
        shot->copyTo(full);
        std::vector<unsigned char> png = writePng(driver, full);
        // The texture takes the pixels in red, green, blue order.
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x) {
                const video::SColor c = full->getPixel(x, y);
                // Rows are packed without padding, three bytes a pixel: in an image 4 wide, pixel
                // (2, 1) starts at byte 18.
                unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                p[0] = static_cast<unsigned char>(c.getRed());
                p[1] = static_cast<unsigned char>(c.getGreen());
                p[2] = static_cast<unsigned char>(c.getBlue());
            }
        auto tex = e2d::Texture::create();
        if (tex->initWithData(rgb.data(), rgb.size(), e2d::Texture::PixelFormat::RGB888, static_cast<int>(w),
                              static_cast<int>(h)))
            texture = tex;
        fullPng = std::move(png);
        full->drop();
    }
    if (small) {
        shot->copyToScaling(small);
        smallPng = writePng(driver, small);
        small->drop();
    }
    // Released last, because both copies above are made from it.
    shot->drop();
    return texture;
}

void VxAppGame::postNotificationConfirm(const std::string& name1, const std::string& name2,
                                        std::initializer_list<std::string> more)
{
    std::vector<std::string> parts{name1, name2};
    for (const std::string& text : more) {
        // The first empty text ends the list: "a", "", "b" adds only "a". The two names are sent
        // even when empty.
        if (text.empty())
            break;
        parts.push_back(text);
    }
    postNotification(notes::uiShowMessageProcess, parts);
}

void VxAppGame::initCameraMode()
{
    e2d::UserDefault* ud = e2d::UserDefault::getInstance();
    const int mode = ud->getIntegerForKey("gameset_camera_mode", 1);
    // Writes the value back, so the default of 1 is stored on first use, even if no player is
    // there yet.
    ud->setIntegerForKey("gameset_camera_mode", mode);
    VxEnvironmentView* env = m_client ? m_client->getEnv() : nullptr;
    VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr;
    if (!player || !player->hasAvatar())
        return;
    if (m_camera)
        m_camera->setCameraMode(mode);
    // Mode 0 looks out of the player's own eyes, so the avatar is hidden; modes 1 and 2 show it.
    player->setAvatarVisible(mode > 0);
}

void VxAppGame::useTeleportFlag()
{
    if (!m_client || !m_runData || !m_runData->inventory)
        return;
    const InventoryList* main = m_runData->inventory->getList("main");
    const u16 index = m_client->getPlayerItem();
    ItemStack item;
    if (main && index < main->getSize())
        item = main->getItem(index);
    // Only the part before the first colon counts: "teleport:red" passes, plain "teleport" does
    // not. An index beyond the list leaves an empty stack, whose name has no colon and ends here
    // too.
    const size_t colon = item.name.find(':');
    if (colon == std::string::npos || item.name.substr(0, colon) != "teleport")
        return;
    m_client->interact(proto::INTERACT_ACTION_USE_ITEM, m_runData->pointed, 0);
}

void VxAppGame::toggleDebug(bool* flag)
{
    if (!flag)
        return;
    // The old value picks the message: a flag that was true sends hide. It is flipped before the
    // notification goes out.
    const bool was = *flag;
    *flag = !was;
    postNotification(was ? notes::uiHide : notes::uiShow, "debuginfo");
}
