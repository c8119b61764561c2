#pragma once
// "login_reward": the daily login gifts the server offers. The count of login days, then one
// cell per gift day (the days still to go, the day's gold, coin, experience and gift money, its
// first item); the first cell carries the get button of the gift that can be taken now. One
// claim is sent per showing; the server's confirmation plays a stamp over the first cell and
// the screen hands back to the HUD.
//
// Opened by the world client when the day's gift list arrives ready to take. GL thread only.

#include "ui/VxUIScreen.h"

#include <string>

namespace e2d::ui {
class Widget;
}
namespace proto {
class PROTO_TOCLIENT_EVERYDAYGIFT;
}

class VxUILoginReward : public VxUIScreen {
public:
    static constexpr const char* kName = "login_reward";
    static constexpr const char* mess_callback = "ui.message.VxUILoginReward.callback";

    // The claim: not yet asked for, sent, confirmed.
    enum ClaimState { Ready = 0, Sent = 1, Confirmed = 2 };

    // One currency line of a cell.
    struct REWARDITEM {
        int number = 0;
        std::string icon;
    };

    VxUILoginReward() : VxUIScreen("VxUILoginReward") {}

    void onInit() override;
    void onShow() override;
    void onHide() override {}

    void update();
    void reset() { m_claimState = Ready; }
    void getReward();
    void initGiftitem(e2d::ui::Widget* cell, const proto::PROTO_TOCLIENT_EVERYDAYGIFT& gift, int index);
    void initGiftitemTitle(e2d::ui::Widget* cell, const proto::PROTO_TOCLIENT_EVERYDAYGIFT& gift, int index);

    int claimState() const { return m_claimState; }

private:
    void addCurrencyLines(e2d::ui::Widget* cell, const std::vector<REWARDITEM>& lines);
    void playStamp();

    int m_claimState = Ready;
};
