/*
 * Shows what one fast build costs against what the bag holds, and sends the build request when the
 * bag covers it. RefreshUI, run by the refresh note with a build name, looks the build up in the
 * saved server message, fills m_materials, settles m_materialsComplete and only then draws the
 * list, whose fill and tap callbacks read m_materials by index. confirm decides by
 * m_materialsComplete alone, so a refresh that found a build has to come before anything can be
 * sent.
 */
#include "VxUIFastBuild.h"

#include "VxInventoryKit.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUILog.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFastBuild::kName, vxScreenFactory<VxUIFastBuild>);

const char* const kList = "itemlist";
const char* const kCell = "panel_item";

const e2d::Color4B kEnough(0, 255, 0, 255);
const e2d::Color4B kLacking(255, 0, 0, 255);

// The result points into the message itself, so it must not be kept beyond the saved message. The
// first build of that name wins; no match gives null.
const proto::PROTO_FAST_BUILD_BUILD* buildNamed(const proto::PROTO_TOCLIENT_FASTBUILD& message, const std::string& name)
{
    for (const proto::PROTO_FAST_BUILD_BUILD& build : message.itemlist())
        if (build.name() == name)
            return &build;
    return nullptr;
}

} // namespace

void VxUIFastBuild::onInit()
{
    observeText(notes::uiFastbuildRefresh,
                [this](const std::string& name, bool isNull) { RefreshUI(isNull ? nullptr : name.c_str()); });
    onEvent("queren", [this] { confirm(); });
}

InventoryList* VxUIFastBuild::getbaglist() { return Client::s_instance ? Client::s_instance->getBaglist() : nullptr; }

ItemStack VxUIFastBuild::getbagitembyName(const char* name)
{
    // A null name is passed on as an empty one, so no null pointer reaches totalOf.
    return invkit::totalOf(getbaglist(), name ? name : "");
}

void VxUIFastBuild::RefreshUI(const char* buildName)
{
    // Both are reset before the first return, so a refresh that stops at any later step leaves
    // confirm refusing instead of acting on the build shown before.
    m_materialsComplete = false;
    m_materials.clear();
    e2d::Node* list = getNodeByName(kList);
    if (!list)
        return;
    list->removeAllChildren();
    if (auto* scroll = dynamic_cast<e2d::ui::ScrollView*>(list))
        scroll->jumpToTop();
    const auto* message = invkit::saved<proto::PROTO_TOCLIENT_FASTBUILD>();
    if (!buildName || !message)
        return;
    if (message->itemlist().empty()) {
        vxUILog("error:  TOCLIENT_FASTBUILD packet->itemlist() is null");
        return;
    }
    const proto::PROTO_FAST_BUILD_BUILD* build = buildNamed(*message, buildName);
    if (!build)
        return;
    for (const proto::PROTO_FAST_BUILD_ITEM& item : build->items())
        m_materials.emplace_back(item.name(), item.num());
    const ItemDefinition* def = invkit::definitionOf(build->name());
    if (m_materials.empty()) {
        vxUILog("allcommand[0] != fastbuild1 failed");
        return;
    }
    if (def)
        setValue("text_itemname", def->showname);
    // Every material is checked against the bag, whatever its cell can show: a confirm must
    // never send a build the bag cannot pay for.
    m_materialsComplete = true;
    for (const auto& material : m_materials)
        if (getbagitembyName(material.first.c_str()).count < material.second)
            m_materialsComplete = false;
    const int n = static_cast<int>(m_materials.size());
    // The row count leaves at least one spare cell: 7 materials give 7 / 3 + 1 = 3 rows, and 6
    // materials give 3 rows too, the last one empty. That is why fillCell hides cells past the end
    // and the tap handler checks its index.
    fillList(
        kList, kCell, kColumns, n / kColumns + 1, kSpacing,
        [this](int index) {
            if (index >= 0 && index < static_cast<int>(m_materials.size()) && VxAppGame::s_instance)
                VxAppGame::s_instance->showNameByItemName(m_materials[static_cast<size_t>(index)].first.c_str(), -1);
        },
        [this](int index, e2d::ui::Widget* cell) { fillCell(index, cell); }, nullptr);
}

void VxUIFastBuild::fillCell(int index, e2d::ui::Widget* cell)
{
    if (index >= static_cast<int>(m_materials.size())) {
        cell->setScale(0.f);
        cell->setVisible(false);
        return;
    }
    const std::string& name = m_materials[static_cast<size_t>(index)].first;
    const int needed = m_materials[static_cast<size_t>(index)].second;
    e2d::SpritePtr icon = creatSprite(invkit::iconOf(name));
    if (!icon)
        return;
    if (e2d::Node* holder = _getNodeByName("panel_image", cell)) {
        if (icon->getTexture())
            icon->getTexture()->setAliasTexParameters();
        const e2d::Size area = holder->getContentSize();
        const float width = icon->getContentSize().width;
        icon->setPosition(area.width / 2, area.height / 2);
        // Scaled by width alone: a 50 wide icon in a 100 wide holder gets 0.9 * 100 / 50 = 1.8. An
        // icon of width 0 keeps its scale, which avoids a division by zero.
        if (width > 0.f)
            icon->setScale(kIconScale * area.width / width);
        icon->setName(invkit::kIconSprite);
        holder->addChild(icon);
    }
    const int held = getbagitembyName(name.c_str()).count;
    auto* caption = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_mi", cell));
    auto* amount = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_num", cell));
    if (caption && amount) {
        // Holding exactly the needed amount counts as enough, the same test RefreshUI makes for
        // m_materialsComplete.
        const e2d::Color4B colour = held < needed ? kLacking : kEnough;
        caption->setTextColor(colour);
        amount->setTextColor(colour);
    }
    if (amount)
        amount->setString(std::to_string(held) + "/" + std::to_string(needed));
}

void VxUIFastBuild::confirm()
{
    if (!m_materialsComplete) {
        toast(getStrData("fastbuild_notenough"));
        return;
    }
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->sendFastBuild();
    hide();
}
