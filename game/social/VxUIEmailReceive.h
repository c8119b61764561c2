#pragma once
// "email_receive": one mail, its text and its attachment as a grid of icons with counts (two
// columns), with the take button while the attachment waits or the delete button once it is
// taken. After a request the screen waits, its buttons disabled, for a mail list that shows
// the outcome (the mail taken, or gone), then closes with a short message. Showing a mail
// makes the buttons touchable again, so a request the server never answered does not leave
// the next mail without them.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <string>
#include <vector>

class VxUIEmailReceive : public VxUIScreen {
public:
    static constexpr const char* kName = "email_receive";

    // One cell of the attachment grid.
    struct ATTACHITEM {
        int kind = 0; // 1 an item, 2 a currency or experience
        std::string icon;
        int count = 0;
    };
    enum Pending { None = 0, Attachment = 1, Deletion = 2 };

    VxUIEmailReceive() : VxUIScreen("VxUIEmailReceive") {}

    void onInit() override;

    // The cells of an attachment, in the order the grid shows them.
    static std::vector<ATTACHITEM> getAttachItems(const proto::PROTO_DROP& attach);

    int mailId() const { return m_mailId; }
    int pendingRequest() const { return m_pendingRequest; }

private:
    void refreshEmailInfo(const proto::PROTO_MAIL_ITEM& mail);
    void resposeEmailListUpdate();
    void fillCell(int index, e2d::ui::Widget* cell);
    void request(Pending kind);

    int32_t m_mailId = 0;
    int m_pendingRequest = None;
    std::vector<ATTACHITEM> m_cells;
};
