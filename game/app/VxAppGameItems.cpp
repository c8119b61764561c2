// Items as the screens show them: icons (a loaded sprite frame, else a resource file, else
// "unknown.png"), shown names and the name line of the HUD's item message, the teleport
// flag's confirmation, and the craft definitions of the world connection.
#include "VxAppGame.h"

#include "app/core/VxCraftDefManager.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxSafeFormat.h"

#include "net/clientPacketMgr.h"
#include "ui/VxUINotes.h"

#include "CItemDefManager.h"
#include "Inventory.h"
#include "log.h"

#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

#include "packet_toclient.pb.h"

namespace {

const char* const kTeleportFlag = "teleport:flag1";
const char* const kUnknownIcon = "unknown.png";
// Icon names are kept to what the icon buffers of the screens hold.
constexpr size_t kMaxIconName = 255;
// The confirmation texts are kept to what the message box's buffer holds.
constexpr size_t kMaxConfirmText = 127;
constexpr int kPlayerUpdateCommand = 107;

} // namespace

// ---- Icons ------------------------------------------------------------------------------

bool VxAppGame::isSpriteFrame(const std::string& name) const
{
    return e2d::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
}

std::string VxAppGame::getIconByIconName(const std::string& name) const
{
    if (isSpriteFrame(name))
        return name;
    std::string path = e2d::FileUtils::getInstance()->fullPathForFilename(name);
    return path.empty() ? kUnknownIcon : path;
}

std::string VxAppGame::getIconByItemName(const char* itemName) const
{
    std::string icon;
    if (m_itemdef)
        icon = m_itemdef->get(itemName ? itemName : "").icon.substr(0, kMaxIconName);
    return getIconByIconName(icon);
}

std::string VxAppGame::getPlayerHeadIconPath(std::string id) const
{
    return getIconByIconName("playerheadid_" + id + ".png");
}

// ---- Names ------------------------------------------------------------------------------

std::string VxAppGame::getNameByByItemName(const char* itemName, int slot) const
{
    const std::string name = itemName ? itemName : "";
    if (!m_itemdef)
        return name;
    const ItemDefinition& def = m_itemdef->get(name);
    if (def.showname.empty())
        return name;
    if (name != kTeleportFlag || slot < 0 || !m_runData || !m_runData->inventory)
        return def.showname;
    const InventoryList* main = m_runData->inventory->getList("main");
    if (!main || static_cast<u32>(slot) >= main->getSize())
        return def.showname;
    const ItemStack& stack = main->getItem(static_cast<u32>(slot));
    if (stack.empty() || stack.name != name)
        return def.showname;
    // The flag's metadata is its stored target.
    if (!stack.metadata.empty())
        return def.showname + "(" + stack.metadata + ")";
    return def.showname + getStrData("teleportflag_undefine");
}

std::string VxAppGame::getNameByByItemName(const ItemStack& stack, int slot) const
{
    std::string name = getNameByByItemName(stack.name.c_str(), slot);
    if (!stack.title.empty())
        name += "(" + stack.title + ")";
    return name;
}

int VxAppGame::playerLevel() const
{
    const auto* update =
        clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(kPlayerUpdateCommand);
    return update ? update->lv() : 0;
}

void VxAppGame::showNameByItemName(const char* itemName, int slot)
{
    if (!itemName || !*itemName)
        return;
    std::string line = getNameByByItemName(itemName, slot);
    if (line.empty())
        return;
    const int needed = m_itemdef ? m_itemdef->get(itemName).uselv : 0;
    if (m_itemdef && !m_itemdef->get(itemName).showname.empty()) {
        const bool tooLow = playerLevel() < needed;
        if (tooLow)
            line += "(" + std::to_string(needed) + getStrData("player_lv_law") + ")";
        line += tooLow ? "^1" : "^3";
    }
    postNotification(notes::uiItemDefMessage, line);
}

void VxAppGame::showNameByItemName(const ItemStack& stack, int slot)
{
    if (stack.title.empty()) {
        showNameByItemName(stack.name.c_str(), slot);
        return;
    }
    const std::string line = getNameByByItemName(stack, slot);
    if (!line.empty())
        postNotification(notes::uiItemDefMessage, line);
}

// ---- The teleport flag ------------------------------------------------------------------

void VxAppGame::confirmTeleportFlag(const ItemStack& stack)
{
    // The table texts are data: the target goes in through the checked formatter, and a
    // text without a target is copied, never read as a format.
    const std::string text =
        stack.metadata.empty()
            ? formatPrintf("%s", {getStrData("set_teleportflag")}, kMaxConfirmText)
            : formatPrintf(getStrData("use_teleportflag"), {stack.metadata}, kMaxConfirmText);
    postNotificationConfirm(text, notes::appUseTeleportFlag.name);
}

// ---- Craft definitions ------------------------------------------------------------------

void VxAppGame::fillCraftDefs(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message)
{
    if (m_craftdef)
        m_craftdef->fillData(&message);
    else
        infostream << "VxAppGame: craft definitions outside a world connection dropped" << std::endl;
}
