/*
 * Calls the derived dialog's refreshbag() on each storage message and on each coin or gold note,
 * and fills the texts and parts that the dialogs have in common.
 */
#include "VxFamilyMoneyDialog.h"

#include "VxFamilyNotes.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"

#include "packet_toclient.pb.h"

void VxFamilyMoneyDialog::observeModes(const VxNote<VxText>& coinNote, const VxNote<VxText>& goldNote)
{
    observe(notes::toClientFamilyInventory, [this] { refreshbag(); });
    observe(notes::toClientFamilyInventoryUpdate, [this] { refreshbag(); });
    observe(coinNote, [this](const char*) {
        // The mode is set before the refresh, so that refreshbag() already works with the new part
        // and amount field.
        m_coin = true;
        refreshbag();
    });
    observe(goldNote, [this](const char*) {
        m_coin = false;
        refreshbag();
    });
}

void VxFamilyMoneyDialog::showRates(const proto::PROTO_TOCLIENT_FAMILY_INVENTORY& storage)
{
    setValue("text_needcoin", formatPrintf(getStrData("family_coinneedrank"), {storage.coin_rate()}, 63));
    setValue("text_needgold", formatPrintf(getStrData("family_goldneedrank"), {storage.gold_rate()}, 63));
}

void VxFamilyMoneyDialog::showPart()
{
    // Both nodes are checked first, so a layout with only one part never has it hidden.
    if (!getNodeByName("nodecoin") || !getNodeByName("nodegold"))
        return;
    setShown("nodecoin", m_coin);
    setShown("nodegold", !m_coin);
}
