/*
 * Lets the player store coin or gold, with the mode kept by the base dialog choosing which amount
 * and threshold fields count. refreshbag fills the dialog from two saved packets, the storage and
 * the player. The field check and store both pass the typed number through storedAmount, so what
 * is shown and what is sent follow one calculation. store reads the fields again and does not rely
 * on the earlier check.
 */
#include "VxUIFamilySaveMoney.h"

#include "VxFamilyKit.h"
#include "VxFamilyNotes.h"

#include "ui/VxCountField.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"

#include <cstdint>

namespace {
const VxUIBaseRegisterInstance s_register(VxUIFamilySaveMoney::kName, vxScreenFactory<VxUIFamilySaveMoney>);

using Storage = proto::PROTO_TOCLIENT_FAMILY_INVENTORY;
using PlayerUpdate = proto::PROTO_TOCLIENT_PLAYER_UPDATE;

const char* const kGoldAmount = "text_goldamount";

bool thresholdFits(int r) { return r >= 1 && r <= VxUIFamilySaveMoney::kMaxThreshold; }
} // namespace

void VxUIFamilySaveMoney::onInit()
{
    observeModes(notes::familyBagSaveCoin, notes::familyBagSaveGold);
    onEvent("save", [this] { store(); });
    for (const char* field : {kCoinField, kGoldField, "textfield_coinneedrank", "textfield_goldneedrank"})
        countfield::wireCheckedField(*this, field, [this, field](int) { return countPrice(field); }, nullptr);
}

void VxUIFamilySaveMoney::onShow()
{
    setValue(kCoinField, "");
    setValue(kGoldField, "");
    setValue(kGoldAmount, 0);
}

void VxUIFamilySaveMoney::refreshbag()
{
    const Storage* storage = familykit::saved<Storage>();
    if (!storage)
        return;
    setValue("text_familyhavecoin", storage->coin());
    setValue("text_familyhavegold", storage->gold());
    showRates(*storage);
    setValue("textfield_coinneedrank", storage->coin_rate());
    setValue("textfield_goldneedrank", storage->gold_rate());
    // Without a player packet the storage's figures are already set, but the player's own money
    // and showPart are left for a later refresh.
    const PlayerUpdate* player = familykit::saved<PlayerUpdate>();
    if (!player)
        return;
    setValue("text_myhavecoin", player->coin());
    setValue("text_myhavegold", player->gold());
    showPart();
}

long long VxUIFamilySaveMoney::storedAmount(int typed) const
{
    const Storage* storage = familykit::saved<Storage>();
    const PlayerUpdate* player = familykit::saved<PlayerUpdate>();
    if (!storage || !player || typed <= 0)
        return 0;
    // Widened before multiplying: with a gold_spec of 10, typing 5 gives 50, and the player must
    // own at least 50 gold. The INT32_MAX bound below is what lets store cast the amount to int.
    const long long amount = coinMode() ? typed : static_cast<long long>(typed) * storage->gold_spec();
    const long long own = coinMode() ? player->coin() : player->gold();
    return amount > 0 && amount <= own && amount <= INT32_MAX ? amount : 0;
}

bool VxUIFamilySaveMoney::countPrice(const std::string& field)
{
    // With either packet missing there is nothing to check against, so the field passes here.
    // store still sends nothing then: it returns without the storage and refuses without the
    // player, whose absence makes the amount 0.
    if (!familykit::saved<Storage>() || !familykit::saved<PlayerUpdate>())
        return true;
    const int v = countfield::typedCount(getValueString(field));
    if (field != amountField())
        return thresholdFits(v);
    const long long amount = storedAmount(v);
    if (!coinMode())
        setValue(kGoldAmount, std::to_string(amount));
    return amount > 0;
}

void VxUIFamilySaveMoney::store()
{
    if (!familykit::saved<Storage>() || !Client::s_instance)
        return;
    const int r = countfield::typedCount(getValueString(thresholdField()));
    const long long amount = storedAmount(countfield::typedCount(getValueString(amountField())));
    if (!thresholdFits(r) || amount <= 0) {
        countfield::showRefusal();
        return;
    }
    // Coin goes in the third argument and gold in the fourth; the one not being stored stays 0.
    if (coinMode())
        Client::s_instance->sendSaveFamilyInventory(0, r, static_cast<int>(amount), 0);
    else
        Client::s_instance->sendSaveFamilyInventory(0, r, 0, static_cast<int>(amount));
    hide();
}
