/*
 * Fills a dialog from the selected bag stack and asks for that stack to be stored at the typed
 * threshold. onShow remembers the slot and the item name; heldCount compares both with the present
 * selection, and the total shown and the request both rest on its answer. save reads and checks
 * the threshold again itself, whatever the field check said before.
 */
#include "VxUIFamilySave.h"

#include "VxFamilyKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "ui/VxCountField.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIFamilySave::kName, vxScreenFactory<VxUIFamilySave>);

const char* const kCountField = "TextField_salenum";
const char* const kPriceField = "textfield_saleprice";

ItemStack bagStack(int slot)
{
    InventoryList* bag = Client::s_instance ? Client::s_instance->getBaglist() : nullptr;
    // The sign is tested before the cast, since -1 as u32 would become 4294967295. With no client,
    // no bag or no such slot the caller gets an empty stack.
    if (!bag || slot < 0 || static_cast<u32>(slot) >= bag->getSize())
        return ItemStack();
    return bag->getItem(static_cast<u32>(slot));
}

bool thresholdFits(int t) { return t >= 1 && t <= VxUIFamilySave::kMaxThreshold; }
} // namespace

void VxUIFamilySave::onInit()
{
    onEvent("save", [this] { save(); });
    // The count is only shown: leaving it counts again and refuses nothing.
    countfield::wireCheckedField(*this, kCountField, [this](int) { countPrice(); return true; }, nullptr);
    countfield::wireCheckedField(*this, kPriceField, [this](int) { return countPrice(); }, nullptr);
}

void VxUIFamilySave::onShow()
{
    m_slot = Client::s_instance ? Client::s_instance->getSelectedBagSlot() : -1;
    const ItemStack stack = bagStack(m_slot);
    m_name = stack.name;
    const ItemDefinition* def = stack.empty() ? nullptr : familykit::definitionOf(stack.name);
    const int coin = def ? def->coin : 0;
    setValue("title_text", formatPrintf(getStrData("family_saveitem"), {def ? def->showname : std::string()}, 63));
    setValue("text_itemnum", static_cast<int>(stack.count));
    setValue(kCountField, static_cast<int>(stack.count));
    // Multiplied as long long, so a large count of a costly item does not overflow int.
    setValue("Text_getgold", std::to_string(static_cast<long long>(stack.count) * coin));
    setValue("Text_one_gold", coin);
    setValue("text_iteminfo", def ? def->description : std::string());
    setValue("text_needrank", 0);
}

int VxUIFamilySave::heldCount() const
{
    if (!Client::s_instance || Client::s_instance->getSelectedBagSlot() != m_slot)
        return 0;
    const ItemStack stack = bagStack(m_slot);
    // The count is read from the bag now, so a stack partly used up since onShow counts with what
    // is left of it.
    return !stack.empty() && stack.name == m_name ? static_cast<int>(stack.count) : 0;
}

bool VxUIFamilySave::countPrice()
{
    const int t = countfield::typedCount(getValueString(kPriceField));
    const bool fits = thresholdFits(t);
    // A threshold of 5 on 64 held items shows 320; a threshold out of range, or a stack that is
    // gone, shows 0.
    const long long whole = fits ? static_cast<long long>(t) * heldCount() : 0;
    setValue("text_needrank", std::to_string(whole));
    return fits;
}

void VxUIFamilySave::save()
{
    const int t = countfield::typedCount(getValueString(kPriceField));
    if (!thresholdFits(t)) {
        countfield::showRefusal();
        return;
    }
    // The whole stack goes; nothing for a stack that is no longer the one shown.
    if (heldCount() <= 0 || !Client::s_instance)
        return;
    Client::s_instance->sendSaveFamilyInventory(0, t, 0, 0);
    hide();
}
