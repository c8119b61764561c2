#pragma once
// What the two family money dialogs share: the part shown (coin or gold: "nodecoin" and
// "nodegold" in one layout), set by the storage window's button that opened the dialog and
// kept across hiding, and the per-unit contribution texts of the storage's rates.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <string>

namespace proto {
class PROTO_TOCLIENT_FAMILY_INVENTORY;
}

class VxFamilyMoneyDialog : public VxUIScreen {
public:
    using VxUIScreen::VxUIScreen;

    bool coinMode() const { return m_coin; }

protected:
    // Observes the storage messages and the two mode notifications, each refreshing.
    void observeModes(const VxNote<VxText>& coinNote, const VxNote<VxText>& goldNote);
    virtual void refreshbag() = 0;
    // "text_needcoin" and "text_needgold" from the storage's rates.
    void showRates(const proto::PROTO_TOCLIENT_FAMILY_INVENTORY& storage);
    // The part of the mode shown, the other hidden (when the layout has both).
    void showPart();
    // The mode's amount field and its name.
    const char* amountField() const { return m_coin ? kCoinField : kGoldField; }

    static constexpr const char* kCoinField = "textfield_savecoin";
    static constexpr const char* kGoldField = "textfield_savegold";

private:
    bool m_coin = true;
};
