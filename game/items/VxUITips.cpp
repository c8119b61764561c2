/*
 * Fills one floating tooltip for an item, a skill or a magic attribute when a notification asks
 * for it. Each kind of tip takes the same path: look up the data, clear(), set the icon and name,
 * append lines with addAttachText(), then place(). The height of tips_add_panel is the shared
 * state: it holds the summed height of the lines, tips_bg_img is stretched by the same amount, and
 * both clear() and place() read it. So clear() has to come before the first line and place() after
 * the last.
 */
#include "items/VxUITips.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "app/core/VxStringUtil.h"
#include "app/core/VxWallClock.h"
#include "items/VxShopKit.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/SlotAddress.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register("tips", vxScreenFactory<VxUITips>, false);

constexpr e2d::Color3B kWhite{255, 255, 255};
constexpr e2d::Color3B kOrange{255, 165, 0};
// Limits of the texts the tooltip builds.
constexpr size_t kMaxValueLine = 255;
constexpr size_t kMaxSkillLine = 1023;

// The stack an item slot address names, or null.
const ItemStack* stackAt(const ItemSpec& slot)
{
    // A negative index is turned away before the cast to u32 below, which would make a huge number
    // of it.
    if (!Client::s_instance || slot.listName.empty() || slot.index < 0)
        return nullptr;
    Inventory* inventory = Client::s_instance->getInventory(slot.location);
    if (!inventory)
        return nullptr;
    InventoryList* list = inventory->getList(slot.listName);
    // A name the inventory does not know as a normal list is tried among its recycle lists.
    if (!list)
        list = inventory->getRecycleList(slot.listName);
    if (!list || static_cast<u32>(slot.index) >= list->getSize())
        return nullptr;
    // Points into the list itself, so it holds only until that list changes; the caller copies the
    // stack at once.
    return &list->getItem(static_cast<u32>(slot.index));
}

} // namespace

void VxUITips::onInit()
{
    addObserver(notes::uiShowTips, [this](const ItemSpec& slot) {
        const ItemStack* stack = stackAt(slot);
        if (!stack) {
            hide();
            return;
        }
        // A copy: the tooltip may outlive the list's next change.
        RefreshUI(ItemStack(*stack));
    }, this);
    addObserver(notes::uiShowTipsItem, [this](const ItemStack& stack) { RefreshUI(stack); }, this);
    addObserver(notes::uiShowTipsSkill, [this](const VxSkillTip& tip) { onShowUISkill(tip.skillId); }, this);
    addObserver(notes::uiShowTipsMagic, [this](int id) { onShowUIMagicTips(id); }, this);
}

void VxUITips::onHide() { clear(); }

void VxUITips::clear()
{
    // All five nodes are required before anything is touched, so the panel height and the
    // background height are never changed one without the other.
    e2d::Node* added = getNodeByName("tips_add_panel");
    e2d::Node* lines = getNodeByName("tips_text_panel");
    e2d::Node* back = getNodeByName("tips_bg_img");
    auto* icon = dynamic_cast<e2d::ui::ImageView*>(getNodeByName("tips_icon"));
    auto* name = dynamic_cast<e2d::ui::Text*>(getNodeByName("tips_name_text"));
    if (!added || !lines || !back || !icon || !name)
        return;
    // Takes off exactly what the lines had added. A background of 200 with 60 of lines returns to
    // 140; the panel height is then set to 0, so a second clear(), as when a refill ends in
    // hide(), subtracts nothing more.
    e2d::Size size = back->getContentSize();
    size.height -= added->getContentSize().height;
    back->setContentSize(size);
    icon->removeAllChildren();
    name->setString("");
    lines->removeAllChildren();
    added->setContentSize(e2d::Size(added->getContentSize().width, 0.f));
}

// Clones the hidden template line, measures it at the template's width and hangs it below the
// lines already there. With heights of 20 and 30, the first line sits at y 0, the second at -20,
// and the panel ends 50 high.
void VxUITips::addAttachText(const std::string& text, const e2d::Color3B& colour)
{
    auto* templ = dynamic_cast<e2d::ui::Text*>(getNodeByName("tips_text_clone"));
    e2d::Node* lines = getNodeByName("tips_text_panel");
    e2d::Node* added = getNodeByName("tips_add_panel");
    e2d::Node* back = getNodeByName("tips_bg_img");
    if (!getNodeByName("tips_node") || !templ || !lines || !added || !back)
        return;
    e2d::NodePtr copy = templ->clone();
    auto* line = dynamic_cast<e2d::ui::Text*>(copy.get());
    if (!line)
        return;
    const float width = templ->getContentSize().width;
    line->setName(text);
    line->setVisible(true);
    line->setTextColor(e2d::Color4B(colour, 255));
    // Width fixed and height 0 lets the text wrap and find its own height, which is read back only
    // after the string is set.
    line->setTextAreaSize(e2d::Size(width, 0.f));
    line->setString(trimRichEdit(text));
    const float height = line->getContentSize().height;
    line->setContentSize(e2d::Size(width, height));
    // Uses the panel height before this line is added to it, which is the bottom edge of the
    // previous line.
    line->setPosition(0.f, -added->getContentSize().height);
    lines->addChild(copy);
    added->setContentSize(e2d::Size(added->getContentSize().width, added->getContentSize().height + height));
    e2d::Size size = back->getContentSize();
    size.height += height;
    back->setContentSize(size);
    // Comes last because it gets the untrimmed text together with a line that already has its size
    // and place.
    createRichText(line, text, false);
}

// Adds the sprite without removing an earlier one, so the callers run clear() first. On false
// nothing was added and they hide the tooltip.
bool VxUITips::setIcon(const std::string& frameName)
{
    auto* box = dynamic_cast<e2d::ui::ImageView*>(getNodeByName("tips_icon"));
    e2d::SpritePtr sprite = shopkit::frameSprite(frameName);
    if (!box || !sprite)
        return false;
    shopkit::fitIcon(sprite.get(), box);
    box->addChild(sprite);
    box->setVisible(true);
    return true;
}

// Raises the node by half the height of the lines, which grow downwards, to keep them around the
// middle. In a 1280 x 720 window a touch at x 300 with 100 of lines gives (960, 410); a touch at
// exactly 640 counts as the right half and gives x 320.
e2d::Vec2 VxUITips::placement(float touchX, const e2d::Size& window, float linesHeight)
{
    const float x = touchX < window.width / 2 ? window.width * 0.75f : window.width * 0.25f;
    return e2d::Vec2(x, window.height / 2 + linesHeight / 2);
}

void VxUITips::place()
{
    e2d::Node* node = getNodeByName("tips_node");
    e2d::Node* added = getNodeByName("tips_add_panel");
    if (!node || !added)
        return;
    const float touchX = VxGameServices::get().getCurScreenTouch().x;
    node->setPosition(placement(touchX, e2d::Director::getInstance()->getWinSize(), added->getContentSize().height));
    show();
}

// For example 150 x 4 levels x rate 10 is 6000, so 0.6 and "+ 0.60"; with rate 30 it is 1.8, cut
// to "+ 1".
std::string VxUITips::bonusText(int64_t value, int64_t level, int64_t rate)
{
    // In 64 bits: a negative value (a critical malus) stays negative instead of wrapping.
    const double bonus = static_cast<double>(value * level * rate) / 10000.0;
    if (bonus <= 0)
        return "";
    if (bonus < 1)
        return formatPrintf("+ %.2f", {bonus});
    return formatPrintf("+ %d", {static_cast<long long>(bonus)});
}

// Picks the largest unit that fits and drops the remainder: 7199 seconds show as 1 hour, 90000 as
// 1 "tian".
std::string VxUITips::effectTimeText(int64_t left)
{
    const char* unit = "second";
    int64_t count = left;
    if (left >= 86400) {
        unit = "tian";
        count = left / 86400;
    } else if (left >= 3600) {
        unit = "hour";
        count = left / 3600;
    } else if (left >= 60) {
        unit = "minute";
        count = left / 60;
    }
    return formatPrintf(getStrData("item_effecttime"), {static_cast<long long>(count), std::string(getStrData(unit))});
}

void VxUITips::RefreshUI(const ItemStack& stack)
{
    clear();
    const ItemDefinition* def = Client::itemDefinition(stack.name);
    auto* name = dynamic_cast<e2d::ui::Text*>(getNodeByName("tips_name_text"));
    // setIcon() is tested last because it changes the tooltip: it runs only once the definition
    // and the name label are there.
    if (!def || !name || !setIcon(shopkit::itemIconName(stack.name))) {
        hide();
        return;
    }
    name->setString(def->showname);
    if (def->isbind || def->effecttime > 0)
        addAttachText(getStrData("itemdef_isbind"), kWhite);
    // Both fields have to be set for a time to be shown. The end is recvtime plus effecttime in
    // seconds, hence the division of the clock: received at 1000 with 600 to run, at 1300 there
    // are 300 left, shown as 5 minutes.
    if (stack.effecttime != 0 && stack.recvtime != 0) {
        const int64_t now = VxWallClock::nowMicroseconds() / 1000000;
        const int64_t left = static_cast<int64_t>(stack.effecttime) + stack.recvtime - now;
        // An effect that has run out shows no time left.
        if (left > 0)
            addAttachText(effectTimeText(left), kWhite);
    }
    const int64_t level = stack.addlv;
    // Written at level 0 too, so that the level of the item shown before does not stay on the
    // label.
    if (auto* strengthen = dynamic_cast<e2d::ui::Text*>(getNodeByName("tips_strengthen")))
        strengthen->setString(level == 0 ? std::string()
                                         : formatPrintf("%s + %d", {std::string(getStrData("strengthen_tips")), level}));
    // The bonus rates come from the saved movement message; without it no item tip is shown, not
    // even for an item without attributes.
    const auto* rates = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_MOVEMENT>();
    if (!rates) {
        hide();
        return;
    }
    struct Value {
        bool shown;
        int64_t value;
        const char* key;
        int64_t rate;
    };
    // The critical value is tested against 0 rather than for being positive, so a malus gets its
    // line too; bonusText() then returns nothing for it.
    const Value values[] = {
        {def->ap > 0, def->ap, "attri_attack_power", rates->uplev_ap()},
        {def->dp > 0, def->dp, "attri_defence_power", rates->uplev_dp()},
        {def->hp > 0, def->hp, "attri_hp_power", rates->uplev_hp()},
        {def->crit != 0, def->crit, "attri_crit_power", rates->uplev_crit()},
    };
    for (const Value& v : values) {
        if (!v.shown)
            continue;
        // The length limit covers the base value only; the bonus is appended afterwards and cannot
        // be cut by it.
        std::string line = formatPrintf(getStrData(v.key), {static_cast<long long>(v.value)}, kMaxValueLine);
        const std::string bonus = bonusText(v.value, level, v.rate);
        if (!bonus.empty())
            line += " " + bonus;
        addAttachText(line, kOrange);
    }
    addAttachText(formatPrintf(getStrData("itemdef_des"), {def->description}), kWhite);
    place();
}

// An unknown skill or a missing list returns before clear(), leaving the tooltip as it was; only a
// missing name label or icon hides it.
void VxUITips::onShowUISkill(int32_t skillId)
{
    const auto* skills = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SKILL_LIST>();
    if (!skills)
        return;
    const proto::SKILL_INFO* skill = nullptr;
    for (const auto& s : skills->allskills())
        if (s.skillid() == skillId) {
            skill = &s;
            break;
        }
    if (!skill)
        return;
    clear();
    auto* name = dynamic_cast<e2d::ui::Text*>(getNodeByName("tips_name_text"));
    if (!name || !setIcon(shopkit::iconNameOf(skill->icon()))) {
        hide();
        return;
    }
    name->setString(skill->name());
    // The profession line appears only for an id above 0 that the same message also lists.
    if (skill->profess() > 0)
        for (const auto& profess : skills->allprofess())
            if (profess.id() == skill->profess()) {
                addAttachText(formatPrintf("%s", {profess.name()}, kMaxSkillLine), kOrange);
                break;
            }
    if (!skill->desc().empty()) {
        const int level = VxUIDataMgr::getInstance()->getSkillPointVxUIRole();
        std::string desc = skill->desc();
        // Levels count from 1 and lvdata from 0, so level 3 reads entry 2. Outside the range, as
        // at level 0, the description is shown without its parameters filled in.
        if (level >= 1 && level <= skill->lvdata_size()) {
            const auto& params = skill->lvdata(level - 1).param();
            desc = formatStringVec(desc, std::vector<std::string>(params.begin(), params.end()));
        }
        // The description is passed as an argument and not as the format, so a percent sign in it
        // is not read as a conversion.
        addAttachText(formatPrintf("%s", {desc}, kMaxSkillLine), kWhite);
    }
    place();
}

// The first entry with the id fills the tooltip and ends the search; when none matches, the
// tooltip is left untouched. Every magic attribute uses the same icon.
void VxUITips::onShowUIMagicTips(int32_t magicId)
{
    const auto* magics = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ITEM_ADDMAGIC>();
    if (!magics)
        return;
    for (const auto& magic : magics->lists()) {
        if (magic.id() != magicId)
            continue;
        clear();
        auto* name = dynamic_cast<e2d::ui::Text*>(getNodeByName("tips_name_text"));
        if (!name || !setIcon(shopkit::iconNameOf("unknown.png"))) {
            hide();
            return;
        }
        name->setString(magic.msg());
        if (!magic.descript().empty())
            addAttachText(magic.descript(), kWhite);
        place();
        return;
    }
}
