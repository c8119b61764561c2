/*
 * Drives a dialog that sells from one bag stack. A bag update makes refreshUI() take the stack
 * into m_held and fill the fields from it. The count field and sale() later read that same m_held,
 * so price, limit and slot refer to one stack. sale() only sends the request; the dialog stays
 * open until saleResult() reads the answer.
 */
#include "VxUIbagsale.h"

#include "VxItemsNotes.h"

#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIbagsale::kName, vxScreenFactory<VxUIbagsale>);
const char* const kField = "TextField_salenum";
} // namespace

void VxUIbagsale::onInit()
{
    observe(notes::uiBagDetailedSaleUpdate, [this] { refreshUI(); });
    observe(notes::toClientSaleItem, [this] { saleResult(); });
    onEvent("cancel", [this] { hide(); });
    onEvent("sale", [this] { sale(); });
    itemkit::wireCountField(
        *this, kField, [this] { return static_cast<int>(m_held.current().count); },
        [this](int n) { setValue("Text_getgold", static_cast<int>(static_cast<long long>(n) * unitCoin())); },
        [this] { setValue("Text_getgold", 0); });
}

int VxUIbagsale::unitCoin() const
{
    const ItemDefinition* def = itemkit::definitionOf(m_held.name);
    // An item with no definition counts as 0 coin, so the totals show 0.
    return def ? def->coin : 0;
}

void VxUIbagsale::refreshUI()
{
    if (!itemkit::bagList())
        return;
    // Must come before current(), which reads what is held here.
    m_held.take();
    const ItemStack stack = m_held.current();
    showItemMsg(stack, unitCoin());
}

void VxUIbagsale::showItemMsg(const ItemStack& stack, int coin)
{
    const ItemDefinition* def = itemkit::definitionOf(stack.name);
    setValue("title_text", def ? def->showname : std::string());
    setValue("Text_itemnum", static_cast<int>(stack.count));
    setValue(kField, static_cast<int>(stack.count));
    // A stack of 20 at 15 coin each shows 300 here and 15 below.
    setValue("Text_getgold", static_cast<int>(static_cast<long long>(stack.count) * coin));
    setValue("Text_one_gold", coin);
}

void VxUIbagsale::sale()
{
    if (!Client::s_instance || !itemkit::bagList())
        return;
    const int n = itemkit::typedCount(getValueString(kField));
    const ItemStack stack = m_held.current();
    // The slot chosen anew, or the stack gone or changed since the dialog was filled: no sale.
    if (stack.empty())
        return;
    // A count that does not fit sends nothing and puts the whole stack back in the field, so
    // selling takes another press.
    if (!itemkit::countFits(n, stack.count)) {
        setValue(kField, static_cast<int>(stack.count));
        return;
    }
    Client::s_instance->sendSaleReq(m_held.slot, n);
}

void VxUIbagsale::saleResult()
{
    const auto* answer = itemkit::saved<proto::PROTO_TOCLIENT_SALEITEM>();
    if (!answer)
        return;
    // A non-zero ret shows the server's text and leaves the dialog open.
    if (answer->ret() != 0)
        message(answer->errmsg());
    else
        hide();
}
