/*
 * Prices a typed amount of coin or gold and asks the server for it. The two opening notifications
 * choose the mode, which then decides the rate, the cost text and the argument that carries the
 * amount.
 */
#include "VxUIFamilyGetMoney.h"

#include "VxFamilyKit.h"
#include "VxFamilyNotes.h"

#include "ui/VxCountField.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIFamilyGetMoney::kName, vxScreenFactory<VxUIFamilyGetMoney>);

using Storage = proto::PROTO_TOCLIENT_FAMILY_INVENTORY;
using FamilyInfo = proto::PROTO_TOCLIENT_FAMILY_INFO;
} // namespace

void VxUIFamilyGetMoney::onInit()
{
    observeModes(notes::familyBagGetCoin, notes::familyBagGetGold);
    onEvent("save", [this] { take(); });
    // `field` is captured by value because the loop variable is gone by the time the check runs.
    for (const char* field : {kCoinField, kGoldField})
        countfield::wireCheckedField(*this, field, [this, field](int) { return countPrice(field); }, nullptr);
}

void VxUIFamilyGetMoney::onShow()
{
    setValue(kCoinField, "");
    setValue(kGoldField, "");
    setValue("text_needrank", 0);
}

void VxUIFamilyGetMoney::refreshbag()
{
    // Zeroed before the early returns, so no old cost is left showing when the storage is missing.
    setValue("text_needrank2", 0);
    setValue("text_needrank", 0);
    const Storage* storage = familykit::saved<Storage>();
    if (!storage)
        return;
    setValue("text_havecoin", storage->coin());
    setValue("text_havegold", storage->gold());
    showRates(*storage);
    const FamilyInfo* info = familykit::saved<FamilyInfo>();
    if (!info)
        return;
    setValue("text_haverank2", info->mylastexp());
    setValue("text_haverank", info->mylastexp());
    showPart();
}

bool VxUIFamilyGetMoney::countPrice(const std::string& field)
{
    const Storage* storage = familykit::saved<Storage>();
    // With nothing saved to price against, the field is accepted and the cost text left alone.
    if (!storage || !familykit::saved<FamilyInfo>())
        return true;
    int v = countfield::typedCount(getValueString(field));
    const bool fits = v > 0;
    // A refused entry still updates the text, to a cost of 0.
    if (!fits)
        v = 0;
    if (coinMode())
        setValue("text_needrank2", std::to_string(static_cast<long long>(storage->coin_rate()) * v));
    else
        setValue("text_needrank", std::to_string(static_cast<long long>(storage->gold_rate()) * v));
    return fits;
}

void VxUIFamilyGetMoney::take()
{
    if (!familykit::saved<Storage>() || !Client::s_instance)
        return;
    const int a = countfield::typedCount(getValueString(amountField()));
    if (a <= 0) {
        countfield::showRefusal();
        return;
    }
    // Item id and count are zero in both calls; the coin amount goes third and the gold amount
    // fourth.
    if (coinMode())
        Client::s_instance->sendGetFamilyInventory(0, 0, a, 0);
    else
        Client::s_instance->sendGetFamilyInventory(0, 0, 0, a);
    // Closes at once, without waiting for the server's answer.
    hide();
}
