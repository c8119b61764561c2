#pragma once
// "email": the player's mail as the server last sent it (the saved MAILLIST), newest first,
// a row per mail with its state, title, sender and the time since it was sent. Rows are made
// four at once and then one by one as the list is scrolled. A tap marks the mail read and
// opens it in "email_receive"; "all_get" takes every attachment not yet taken, and
// "delete_all_checked" deletes every mail whose attachment was taken; the server answers
// with a new list, which rebuilds the screen (the buttons wait, disabled, until then). An
// empty list closes the screen and shows the HUD.
//
// GL thread only. Full-window: the HUD hides while it is shown.
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <vector>

class VxUIEmail : public VxUIScreen {
public:
    static constexpr const char* kName = "email";
    static constexpr const char* kLoadKey = "VxUIEmail_scheduleScrollListLoad";
    static constexpr int kFirstRows = 4;

    VxUIEmail() : VxUIScreen("VxUIEmail") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // The time since sending: "%d%s%s" with the count, the unit and "qian" (cut to 15 bytes).
    static std::string time_diff(int seconds);

    // The mails as the rows show them (sorted), for the reader and tests.
    const std::vector<proto::PROTO_MAIL_ITEM>& mails() const { return m_mails; }

private:
    void updateEmailInfos();
    void fillRow(int index, e2d::ui::Widget* row);
    void openMail(int index);
    void takeAll();
    void deleteTaken();
    void cancelLoad();

    std::vector<proto::PROTO_MAIL_ITEM> m_mails;
};
