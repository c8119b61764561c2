/*
 * Combines a one-off placement of the map with a repeating marker refresh. onShow needs both a
 * saved region and a local player; without either it returns before setting the title, placing the
 * picture or starting the timer. Once started, the timer drives m_markers until onHide removes the
 * markers and cancels it.
 */
#include "VxUIMap.h"

#include "HudKit.h"

#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/MiniMapUpdateThread.h"

#include "LocalPlayer.h"
#include "render/Sprite.h"

#include "packet_toclient.pb.h"

#include <cmath>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMap::kName, vxScreenFactory<VxUIMap>);

VxMapMarkerStyle mapStyle()
{
    VxMapMarkerStyle style;
    style.container = "map_label_cover";
    style.factor = VxUIMap::kFactor;
    style.objectScale = 0.25f;
    style.teamNames = true;
    style.companionFirst = true;
    return style;
}

} // namespace

VxUIMap::VxUIMap() : VxUIScreen("VxUIMap"), m_markers(*this, mapStyle()) {}

void VxUIMap::onInit()
{
    observe(notes::toClientTaskList, [this] { m_markers.dropStaleTasks(); });
    observe(notes::toClientTeamInfo, [this] { m_markers.dropStaleTeam(); });
    observe(notes::toClientLoveInfo, [this] { m_markers.dropStaleCompanion(); });
}

std::string VxUIMap::titleText(const std::string& region, float x, float y, float z)
{
    return formatPrintf("%s(%.0f,%.0f,%.0f)", {region, static_cast<double>(x), static_cast<double>(y),
                                               static_cast<double>(z)},
                        kTitleMax);
}

void VxUIMap::onShow()
{
    const auto* region = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_REGION>();
    if (!region)
        return;
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!player)
        return;
    // Dividing by 10 turns world units into nodes. The title rounds, while the pixel lookup
    // truncates towards zero: X = 27 gives 2.7, shown as 3 but looked up as 2.
    const v3f p = player->getPosition();
    setValue("map_title", titleText(region->regionname(), p.X / 10.f, p.Y / 10.f, p.Z / 10.f));

    const e2d::Vec2 pixel = VxMapMarkers::clientTexturePosition(static_cast<int>(std::trunc(p.X / 10.f)),
                                                                static_cast<int>(std::trunc(p.Z / 10.f)));
    if (auto* sprite = find<e2d::Sprite>("map_sprite")) {
        sprite->setTexture(Client::s_instance->getMiniMapThread().texture);
        if (getNodeByName("map_label_cover")) {
            sprite->setTextureRect(e2d::Rect(0, 0, 1024, 1024));
            sprite->setScale(kFactor);
        }
        if (e2d::Node* needle = getNodeByName("image_zhen")) {
            needle->setRotation(-player->control.yaw);
            // The picture moves, not the needle: its place comes from the needle's position, the
            // player's pixel and the scale, so kFactor here has to match the setScale above.
            sprite->setPosition(mapgeo::mapPicturePosition(needle->getPosition(), pixel, kFactor));
        }
    }
    // Dropping the timer of this name first keeps a second show without a hide from leaving two
    // running.
    cancel("miniMapActionIcon");
    every("miniMapActionIcon", kRefreshInterval, [this] { miniMapActionIcon(); });
}

void VxUIMap::onHide()
{
    m_markers.removeAll();
    cancel("miniMapActionIcon");
}

void VxUIMap::onClear()
{
    m_markers.forget();
}
