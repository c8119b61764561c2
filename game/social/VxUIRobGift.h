#pragma once
// "robgift": who grabbed a share of a gift packet, how much and how long ago, from the saved
// ROBGIFT_INFO as it was when the screen showed. Once every part is gone the luckiest grab
// (the first of the greatest amount) carries the luck mark. Touching a grabber's head opens a
// private chat with that player; the player's own head only advances the guide.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include <memory>
#include <string>

namespace proto {
class PROTO_TOCLIENT_ROBGIFT_INFO;
}

class VxUIRobGift : public VxUIScreen {
public:
    static constexpr const char* kName = "robgift";
    static constexpr const char* kListLoadKey = "VxUIMessageBdHistory_scheduleScrollListLoad";
    static constexpr int kFirstRows = 6;

    VxUIRobGift() : VxUIScreen("VxUIRobGift") {}

    void onShow() override;
    void refreshUI();

    // The index of the luckiest grab, -1 while parts are left.
    static int luckiest(const proto::PROTO_TOCLIENT_ROBGIFT_INFO& gift);
    // "59" + second, "1" + minute, ... : the count in the largest of seconds, minutes, hours and
    // days that fits, the unit's text right after it.
    static std::string grabTime(int seconds);

private:
    void fillRow(int index, e2d::ui::Widget* row);
    void openChat(int index);

    // The packet as it was at the show.
    std::shared_ptr<const proto::PROTO_TOCLIENT_ROBGIFT_INFO> m_gift;
    int m_luckiest = -1;
};
