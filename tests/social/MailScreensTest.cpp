// The mail list and the mail reader on their layouts: the time since sending, rows made four
// at once and then as the list scrolls, the list buttons and what they send, the attachment
// grid, and the reader waiting for the list that shows its request's outcome.
#include "SocialFixture.h"

#include "social/VxSocialNotes.h"
#include "social/VxUIEmail.h"
#include "social/VxUIEmailReceive.h"
#include "ui/VxTimeText.h"

#include "app/core/VxGetStrRes.h"
#include "packet_toserver.pb.h"

using namespace socialtest;

namespace {

// Texts are built from the id, so a row reading "Sender5" can only be mail 5. With attach set, the
// mail carries gold, coin and three items, which makes five grid cells. Without it the attach
// field is never touched and stays unset.
proto::PROTO_MAIL_ITEM mail(int id, proto::MAIL_STATUS status, int sendtime, bool attach)
{
    proto::PROTO_MAIL_ITEM m;
    m.set_id(id);
    m.set_status(status);
    // The colour code in front lets the row test see that it is not shown: the title there has to
    // begin with "Mail".
    m.set_title("[ffcc00]Mail#" + std::to_string(id));
    m.set_body("Body of " + std::to_string(id));
    m.set_from("Sender" + std::to_string(id));
    m.set_sendtime(sendtime);
    if (attach) {
        m.mutable_attach()->set_gold(100);
        m.mutable_attach()->set_coin(50);
        for (const char* item : {"coin.png", "exp.png", "icon_gift.png"}) {
            auto* it = m.mutable_attach()->add_items();
            it->set_id(item);
            it->set_num(3);
        }
    }
    return m;
}

class Mail : public SocialFixture {
protected:
    // Delivers the mails as one complete list, in the order given; sorting them is left to the
    // screen. An empty vector gives a message without entries, which stands for "no mail left".
    void list(const std::vector<proto::PROTO_MAIL_ITEM>& mails)
    {
        proto::PROTO_TOCLIENT_MAILLIST l;
        for (const auto& m : mails)
            *l.add_mailist() = m;
        deliver(89, l, "game.packet.email.listupdate");
    }
    // Row names end in their index, so this one vector shows how many rows exist and in what
    // order.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (e2d::Node* row : children("email", "emaillist"))
            out.push_back(row->getName());
        return out;
    }
    std::string rowText(int index, const std::string& widget)
    {
        for (e2d::Node* row : children("email", "emaillist"))
            if (row->getName() == "panel_emailitem" + std::to_string(index))
                if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(widget, row)))
                    return t->getString();
        return "<none>";
    }
    // Tells whether a screen's buttons can be used, which is how the tests see that a request is
    // pending. A missing panel also reads as false, so a check for true belongs beside each check
    // for false.
    bool panelEnabled(const std::string& screenName)
    {
        auto* w = dynamic_cast<e2d::ui::Widget*>(node(screenName, "Panel_"));
        return w && w->isEnabled();
    }
    // Holds each MAILREAD since the start of the test and is never emptied, so a test's second
    // request is sent()[1] and waitSent counts from the beginning too.
    std::vector<proto::PROTO_TOSERVER_MAILREAD> sent()
    {
        return server.messagesOf<proto::PROTO_TOSERVER_MAILREAD>(71);
    }
    // Waits for the `n`th MAILREAD.
    bool waitSent(size_t n)
    {
        return pump([&] { return sent().size() >= n; });
    }
};

// Joins ids with commas, as "3,4", and gives "" for an empty field, so one comparison checks the
// ids, their number and their order.
std::string ids(const google::protobuf::RepeatedField<int32_t>& field)
{
    std::string out;
    for (int id : field)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

TEST_F(Mail, TimeSinceSendingTakesTheLargestUnitThatFits)
{
    // Pairs sit on both sides of a unit's border, such as 59 and 60 seconds. 31104000 is 360 days
    // of 86400 seconds, so a year here is twelve months of 30 days, and one second less still
    // reads 11 months. A negative time picks its unit by size and keeps the sign.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {1, "1s\u00a0ago"},         {59, "59s\u00a0ago"},        {60, "1min\u00a0ago"},     {3599, "59min\u00a0ago"},
        {86399, "23h\u00a0ago"},    {86400, "1d\u00a0ago"},      {31103999, "11mo\u00a0ago"}, {31104000, "1y\u00a0ago"},
        {-120, "-2min\u00a0ago"},   {0, "0s\u00a0ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, VxUIEmail::time_diff(c.seconds)) << c.seconds;
    // Unit texts are data and the text is cut to 15 bytes, never inside a character.
    VxTimeUnitKeys wide;
    // Seven two-byte characters follow the "10" that 600 seconds give, 16 bytes in all. A cut at
    // byte 15 would split the seventh character, so it goes as a whole and 14 bytes remain.
    wide.minute = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9%s%n"; // a missing key: its own text
    const std::string cut = vxTimeDiff(600, wide, "");
    EXPECT_EQ("10\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", cut);
    EXPECT_EQ("01:00:00", vxCountdownText(3600));
    EXPECT_EQ("01:00", vxCountdownText(60));
    EXPECT_EQ("59", vxCountdownText(59));
}

TEST_F(Mail, NineMailsShowFourRowsNewestFirstAndTheRestAsTheListScrolls)
{
    std::vector<proto::PROTO_MAIL_ITEM> mails;
    // Sending times run from 1000 seconds ago for mail 1 down to 200 for mail 9. With mail 5 then
    // set to 0, the expected order is 5, 9, 8, 7, 6, 4, 3, 2, 1.
    for (int i = 0; i < 9; ++i)
        mails.push_back(mail(i + 1, proto::MAIL_STATUS_NEW, 1000 - i * 100, false));
    mails[4].set_sendtime(0); // sent just now
    list(mails);
    mgr()->show("email");
    EXPECT_TRUE(wasPosted("game.ui.hide", "main"));
    run(0.5f);
    EXPECT_EQ((std::vector<std::string>{"panel_emailitem0", "panel_emailitem1", "panel_emailitem2", "panel_emailitem3"}),
              rows());
    EXPECT_EQ("Sender5", rowText(0, "Text_from"));
    EXPECT_EQ("1s\u00a0ago", rowText(0, "text_sendtime")) << "a time of 0 reads one second";
    EXPECT_EQ("Sender9", rowText(1, "Text_from"));
    // Mail 9 was sent 200 seconds ago, and 200 / 60 is cut to 3 whole minutes.
    EXPECT_EQ("3min\u00a0ago", rowText(1, "text_sendtime"));
    EXPECT_EQ("Mail", rowText(0, "text_title").substr(0, 4));

    auto* view = dynamic_cast<e2d::ui::ScrollView*>(node("email", "emaillist"));
    ASSERT_NE(nullptr, view);
    // Each scroll by a row towards the end lets one more row in.
    const float scrollable = view->getInnerContainerSize().height - view->getContentSize().height;
    // The loop below divides by this height, so a list that fits its view has to stop the test
    // here.
    ASSERT_GT(scrollable, 0.f);
    size_t before = rows().size();
    float last = 0.f;
    for (int step = 1; step <= 5; ++step) {
        // Turns a distance of 86 per step into a percentage of the scrollable height, capped at
        // the end of the list. With a height of 258, for example, the steps would aim at 33.3,
        // 66.7, 100, 100 and 100.
        const float percent = std::min(100.f, 100.f * 86.f * static_cast<float>(step) / scrollable);
        // Once the cap is reached the target repeats, and scrolling to where the view already
        // stands would move nothing. Going to 90 first makes the next scroll a real move to the
        // end. Comparing floats exactly works because both values are then the cap itself.
        if (percent == last) {
            view->scrollToPercentVertical(90.f, 0.01f, false); // away from the end first
            run(0.1f);
        }
        view->scrollToPercentVertical(percent, 0.01f, false);
        last = percent;
        run(0.3f);
        // Four rows at the start and exactly one more for each of the five scrolls make the nine
        // mails.
        EXPECT_EQ(before + 1, rows().size()) << "scroll " << step;
        before = rows().size();
    }
    EXPECT_EQ(9u, rows().size());
    EXPECT_EQ("Sender1", rowText(8, "Text_from"));

    // An empty list closes the screen and brings the HUD back.
    posted.clear();
    list({});
    run(0.5f);
    EXPECT_FALSE(shown("email"));
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));
}

TEST_F(Mail, TheListButtonsSendTheRightMailsAndWaitForTheNextList)
{
    ASSERT_TRUE(connectScripted());
    // Neither mail has anything to take: the first is already received and the second has no
    // attachment. Take-all therefore answers with a text and sends nothing.
    list({mail(1, proto::MAIL_STATUS_RECEIVED, 10, true), mail(2, proto::MAIL_STATUS_READ, 20, false)});
    mgr()->show("email");
    run(0.3f);
    // Row states: a taken mail, a read one without attachment.
    press("email", "all_get");
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("email_mes2")));
    // A refused take-all leaves no request open, so the buttons must not be locked: no list would
    // come to unlock them.
    EXPECT_TRUE(panelEnabled("email"));
    press("email", "delete_all_checked");
    ASSERT_TRUE(waitSent(1));
    EXPECT_EQ("1", ids(sent()[0].delid())) << "nothing went for the refused take-all";
    EXPECT_FALSE(panelEnabled("email"));

    // Sending times 5 to 8 fix the rows: mail 3 is row 0, mail 4 row 1, mail 5 row 2 and mail 6
    // row 3.
    list({mail(3, proto::MAIL_STATUS_NEW, 5, true), mail(4, proto::MAIL_STATUS_READ, 6, true),
          mail(5, proto::MAIL_STATUS_RECEIVED, 7, true), mail(6, proto::MAIL_STATUS_NEW, 8, false)});
    EXPECT_TRUE(panelEnabled("email")) << "the new list makes the buttons touchable";
    run(0.3f);
    press("email", "all_get");
    ASSERT_TRUE(waitSent(2));
    // Mails 3 and 4 still hold an attachment, whether read or not. Mail 5 has had its own taken
    // and mail 6 has none.
    EXPECT_EQ("3,4", ids(sent()[1].getattachid()));
    auto visibleIn = [&](int index, const char* widget) {
        for (e2d::Node* row : children("email", "emaillist"))
            if (row->getName() == "panel_emailitem" + std::to_string(index))
                if (e2d::Node* n = VxUIBase::_getNodeByName(widget, row))
                    return n->isVisible();
        return false;
    };
    EXPECT_TRUE(visibleIn(0, "image_unread"));
    // Mail 4 is read but its attachment still waits, and the waiting attachment decides the
    // picture.
    EXPECT_TRUE(visibleIn(1, "Image_unrecived"));
    EXPECT_FALSE(visibleIn(1, "Image_read"));
    EXPECT_TRUE(visibleIn(2, "image_recived"));
}

class MailReader : public Mail {
protected:
    // The mail reaches the reader through the note, not through show. Calling this again while the
    // reader is up swaps the mail it holds.
    void open(const proto::PROTO_MAIL_ITEM& m)
    {
        mgr()->show("email_receive");
        postNotification(notes::uiEmailRecvUpdate, m);
    }
    // Lists the count shown in each cell and keeps hidden cells as "hidden", so a test sees the
    // filler of an incomplete grid row as well.
    std::vector<std::string> cells()
    {
        std::vector<std::string> out;
        for (e2d::Node* cell : children("email_receive", "lstview_accessory")) {
            auto* count = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_item_num", cell));
            out.push_back(cell->isVisible() ? (count ? count->getString() : "?") : "hidden");
        }
        return out;
    }
    VxUIEmailReceive* reader() { return screen<VxUIEmailReceive>("email_receive"); }
};

TEST_F(MailReader, TheAttachmentFillsATwoColumnGridInItsOrder)
{
    // Gold comes first, then coin, then the items in the order they were added: 2 + 3 = 5 cells.
    const auto cellsOf = VxUIEmailReceive::getAttachItems(mail(1, proto::MAIL_STATUS_NEW, 1, true).attach());
    ASSERT_EQ(5u, cellsOf.size());
    EXPECT_EQ("gold_gold.png", cellsOf[0].icon);
    EXPECT_EQ(2, cellsOf[0].kind);
    EXPECT_EQ("coin.png", cellsOf[1].icon);
    EXPECT_EQ(1, cellsOf[2].kind);

    open(mail(1, proto::MAIL_STATUS_READ, 1, true));
    EXPECT_EQ((std::vector<std::string>{"100", "50", "3", "3", "3", "hidden"}), cells()) << "5 cells, 3 rows";
    EXPECT_TRUE(visible("email_receive", "btn_getaccessory"));
    EXPECT_FALSE(visible("email_receive", "btn_deleteemail"));
    EXPECT_FALSE(visible("email_receive", "Image_received"));

    // Opening a mail without attachment over the previous one has to empty the grid. With nothing
    // to take and nothing received, neither button shows.
    open(mail(2, proto::MAIL_STATUS_NEW, 1, false));
    EXPECT_TRUE(cells().empty());
    EXPECT_FALSE(visible("email_receive", "btn_getaccessory"));
    EXPECT_FALSE(visible("email_receive", "btn_deleteemail"));

    open(mail(3, proto::MAIL_STATUS_RECEIVED, 1, true));
    EXPECT_TRUE(visible("email_receive", "btn_deleteemail"));
    EXPECT_TRUE(visible("email_receive", "Image_received"));
}

TEST_F(MailReader, ARequestWaitsForTheListThatShowsItsOutcome)
{
    ASSERT_TRUE(connectScripted());
    const auto m = mail(7, proto::MAIL_STATUS_READ, 1, true);
    list({m});
    open(m);
    press("email_receive", "get_attach");
    ASSERT_TRUE(waitSent(1));
    EXPECT_EQ("7", ids(sent()[0].getattachid()));
    EXPECT_EQ(VxUIEmailReceive::Attachment, reader()->pendingRequest());
    EXPECT_FALSE(panelEnabled("email_receive"));

    list({m}); // still status 2: keep waiting
    EXPECT_TRUE(shown("email_receive"));
    EXPECT_FALSE(wasPosted("game.ui.textmessage", getStrData("email_mes4")));

    // Another mail opened meanwhile drops the request and makes the buttons touchable again.
    open(mail(8, proto::MAIL_STATUS_READ, 1, true));
    EXPECT_EQ(VxUIEmailReceive::None, reader()->pendingRequest());
    EXPECT_TRUE(panelEnabled("email_receive"));

    open(m);
    // The press alone makes the request pending, so the list with the outcome can follow at once,
    // without waiting for the server to see the message.
    press("email_receive", "get_attach");
    auto taken = m;
    taken.set_status(proto::MAIL_STATUS_RECEIVED);
    list({taken});
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("email_mes4")));
    run(0.5f);
    EXPECT_FALSE(shown("email_receive"));

    // Deleting closes only once the mail is gone from the list.
    posted.clear();
    open(taken);
    press("email_receive", "delete_email");
    list({taken});
    EXPECT_TRUE(shown("email_receive"));
    list({});
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("email_mes5")));
    run(0.5f);
    EXPECT_FALSE(shown("email_receive"));
}

} // namespace
