#pragma once
// "get_award": the player types a gift code; the account service redeems it for the player of
// the last player record and its reply message is shown; a redeemed code closes the screen.
// A failed exchange is not sent again (the player may press again); a reply over the account
// replies' size limit is unreadable.
//
// GL thread only. The gift reply needs nothing of the screen, which may be gone by then.

#include "ui/VxUIBase.h"

#include "VxAccountReply.h"

#include <string>

class VxUIGetAward : public VxUIBase {
public:
    static constexpr const char* kName = "get_award";

    void onInit() override;
    void redeem();
    // The redemption URL of a code for the saved player record ("" without one).
    static std::string awardUrl(const std::string& code);
    // The reply's handling (also for a failed exchange, read as an empty body).
    static void handleReply(const VxAccountReply& reply);
};
