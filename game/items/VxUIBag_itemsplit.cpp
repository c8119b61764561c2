/*
 * Remembers the selected bag stack when shown and asks the server to split off the typed count on
 * confirm. m_held links the two steps: onShow takes the stack, and confirm reads it again, finding
 * it empty once it no longer applies.
 */
#include "VxUIBag_itemsplit.h"

#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIBag_itemsplit::kName, vxScreenFactory<VxUIBag_itemsplit>);
const char* const kField = "TextField_salenum";
} // namespace

void VxUIBag_itemsplit::onInit()
{
    onEvent("sale", [this] { confirm(); });
    // The limit is a callback, so the field wired once here follows whichever stack is held later.
    itemkit::wireCountField(
        *this, kField, [this] { return static_cast<int>(m_held.current().count); }, [](int) {}, [] {});
}

void VxUIBag_itemsplit::onShow()
{
    if (!itemkit::bagList())
        return;
    m_held.take();
    const ItemStack stack = m_held.current();
    const ItemDefinition* def = itemkit::definitionOf(stack.name);
    setValue("title_text", def ? def->showname : std::string());
    setValue("Text_itemnum", static_cast<int>(stack.count));
    setValue(kField, "");
}

void VxUIBag_itemsplit::confirm()
{
    if (!Client::s_instance || !itemkit::bagList())
        return;
    const int n = itemkit::typedCount(getValueString(kField));
    const ItemStack stack = m_held.current();
    if (stack.empty()) {
        // The slot chosen anew, or the stack gone or changed since: nothing to split.
        hide();
        return;
    }
    // A count that does not fit leaves the dialog open for another try.
    if (!itemkit::countFits(n, stack.count))
        return;
    if (n != stack.count)
        Client::s_instance->sendItemSplit(m_held.slot, n);
    hide();
}
