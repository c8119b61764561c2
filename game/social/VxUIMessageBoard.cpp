/*
 * Runs the message board: rows made from the saved comment list, the entry field, deletion and the
 * home's figures. refreshList() copies the authored comments into m_pending, and addRows() turns
 * them into rows from the back, a page at a time. m_rowComments ties each row to its comment for
 * deletion. Deleting and clearing shorten the saved list and post kRefreshList, which redraws
 * through the same handler as a list from the server. Ages rest on m_baseTime, m_elapsed and
 * m_fillTime, which must be set before rows are added.
 */
#include "VxUIMessageBoard.h"

#include "social/SocialScreens.h"
#include "social/VxBoardComments.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxWallClock.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"

#include <ctime>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMessageBoard::kName, vxScreenFactory<VxUIMessageBoard>);

// The note this board posts itself to redraw from the saved list.
const VxNote<void> kRefreshList{"VxUImessageboard_refreshlist"};

// Whole seconds; the fraction is cut off.
int64_t nowSeconds()
{
    return VxWallClock::nowMicroseconds() / 1000000;
}

} // namespace

// An age of exactly 259200 still reads as time ago; from 259201 on, the date of `now - age` is
// shown. tm_year 116 and tm_mon 4 give "2016-5", with no leading zeros.
std::string VxUIMessageBoard::ageText(int age, int64_t now)
{
    if (age > kDateAfter) {
        const std::time_t when = static_cast<std::time_t>(now - age);
        std::tm local{};
        localtime_r(&when, &local);
        return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
               std::to_string(local.tm_mday);
    }
    return vxTimeDiff(age, VxTimeUnitKeys{}, "qian");
}

void VxUIMessageBoard::onInit()
{
    AddEditBox("text_enterval", 3, 6);
    // The box can be found under this name only after AddEditBox() has run.
    // handleEditBoxReturnEvent() compares with the same name.
    if (auto* box = find<e2d::ui::EditBox>("text_enterval_editbox"))
        box->setReturnType(e2d::ui::EditBox::KeyboardReturnType::SEND);
    auto relist = [this] {
        resetTimeBase();
        refreshList();
    };
    observe(notes::toClientCommentsList, relist);
    observe(kRefreshList, relist);
    observe(notes::toClientCommentsUpdate, [this] { newComment(); });
    observe(notes::toClientHome, [this] { refreshHomeInfo(); });
    observe(notes::toClientFamily, [this] { refreshHomeInfo(); });
    onEvent("senfmsg", [this] {
        postNotification(notes::uiLeadCallback);
        sendComment();
    });
    onEvent("history", [this] {
        postNotification(notes::uiLeadCallback);
        postNotification(notes::uiShow, "messagebd_history");
        hide();
    });
    onEvent("clear", [this] {
        postNotification(notes::uiLeadCallback);
        askClearAll();
    });
    if (auto* view = find<e2d::ui::ScrollView>("transfer_scrollview"))
        view->addEventListener([this](e2d::ui::ScrollView*, e2d::ui::ScrollView::EventType type) {
            // Adds the next page while comments are left. The offset is the list's age now: 100
            // seconds old at the fill and 40 seconds since make 140, so a comment with `sendtime`
            // 20 shows as 160 seconds old.
            if (type == e2d::ui::ScrollView::EventType::BOUNCE_BOTTOM && !m_pending.empty())
                addRows(kPageRows, m_elapsed + elapsedSinceFill(), Side::Bottom);
        });
}

void VxUIMessageBoard::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    // The layout fits a height of 750 as it is. At 800 the extra is 50: the three boxes grow by
    // 50, "right_node" moves down 25 and "panel_top" is set to 50. A lower window gives a negative
    // extra and shrinks them.
    const float extra = e2d::Director::getInstance()->getWinSize().height - 750.f;
    if (extra == 0.f)
        return;
    for (const char* name : {"area_transfer_label", "Image_bg_bg", "transfer_scrollview"})
        if (e2d::Node* node = getNodeByName(name))
            node->setContentSize(e2d::Size(node->getContentSize().width, node->getContentSize().height + extra));
    if (e2d::Node* right = getNodeByName("right_node"))
        right->setPositionY(right->getPositionY() - extra / 2);
    if (e2d::Node* top = getNodeByName("panel_top"))
        top->setPositionY(extra);
}

void VxUIMessageBoard::onShow()
{
    postNotification(notes::uiHide, "main");
    // Must come before refreshList(), which uses it as the age offset of the first page.
    m_elapsed = static_cast<int>(nowSeconds() - m_baseTime);
    refreshHomeInfo();
    refreshList();
}

void VxUIMessageBoard::onHide()
{
    postNotification(notes::uiShow, "main");
}

void VxUIMessageBoard::resetTimeBase()
{
    m_baseTime = nowSeconds();
    m_elapsed = 0;
}

// Seconds the present rows have been on the board, added to m_elapsed when a later page is built.
int VxUIMessageBoard::elapsedSinceFill() const
{
    return static_cast<int>(nowSeconds() - m_fillTime);
}

void VxUIMessageBoard::refreshList()
{
    const auto* list = boardcomments::savedList();
    if (!UIisVisible() || !list)
        return;
    setValue("msgnum", boardcomments::authoredCount(*list));
    m_pending.clear();
    auto* view = find<e2d::ui::ScrollView>("transfer_scrollview");
    if (!view)
        return;
    m_totalHeight = 0.f;
    // Top rows count down from 99 and bottom rows up from 100, so the two ranges never meet and
    // the order runs from the newest row to the oldest.
    m_topZ = 99;
    m_bottomZ = 100;
    view->removeAllChildren(true);
    // The keys are pointers to the rows just removed, so the map is emptied with them.
    m_rowComments.clear();
    // Comments with pid 0 have no author and get no row. The rest keep the list's order, so the
    // last one, taken first by addRows(), ends up on top.
    for (const auto& comment : list->alllist())
        if (comment.pid() != 0)
            m_pending.push_back(comment);
    m_fillTime = nowSeconds();
    addRows(kPageRows, m_elapsed, Side::Bottom);
}

// Makes up to `count` rows from the back of m_pending, stopping early when it runs out.
// `ageOffset` is added to each comment's `sendtime`.
void VxUIMessageBoard::addRows(int count, int ageOffset, Side side)
{
    auto* view = find<e2d::ui::ScrollView>("transfer_scrollview");
    auto* templ = find<e2d::ui::Widget>("transfer_item_list");
    if (!view || !templ)
        return;
    templ->setVisible(false);
    const int64_t now = nowSeconds();
    for (int made = 0; made < count && !m_pending.empty(); ++made) {
        e2d::ui::WidgetPtr row = templ->clone();
        row->setName("child_clone");
        row->setVisible(true);
        e2d::Node* deleteButton = _getNodeByName("btn_delete", row.get());
        // Tested before the comment is taken, so a template without the button loses nothing from
        // m_pending.
        if (!deleteButton)
            return;
        const proto::PROTO_COMMENT_INFO comment = m_pending.back();
        m_pending.pop_back();
        auto text = [&](const char* name, const std::string& value) {
            if (e2d::Node* node = _getNodeByName(name, row.get()))
                setNodeValue(node, value);
        };
        text("transferlist_text", comment.text());
        text("transferlist_name", comment.sendname() + ":");
        text("transferlist_time", ageText(ageOffset + comment.sendtime(), now));
        const float height = row->getContentSize().height;
        if (side == Side::Top) {
            row->setLocalZOrder(m_topZ--);
            // Positions count upwards from the bottom, so the present total height is the place
            // just above the highest row.
            row->setPosition(0.f, m_totalHeight);
        } else {
            // A bottom row goes to 0, so all others move up first. With rows 100 high, the first
            // stands at 0, then 100, then 200 once three are in.
            for (const e2d::NodePtr& other : view->getInnerContainer()->getChildren())
                other->setPositionY(other->getPositionY() + height);
            row->setLocalZOrder(m_bottomZ++);
            row->setPosition(0.f, 0.f);
        }
        m_totalHeight += height;
        view->addChild(row);
        // The inner area grows with the rows, otherwise those beyond the old height couldn't be
        // scrolled to.
        view->setInnerContainerSize(e2d::Size(view->getContentSize().width, m_totalHeight));
        e2d::Node* rowNode = row.get();
        m_rowComments[rowNode] = comment;
        // The pointer serves only as a key into m_rowComments; deleteRow() does nothing for a row
        // that is no longer there.
        social::onRelease(dynamic_cast<e2d::ui::Widget*>(deleteButton), [this, rowNode] { deleteRow(rowNode); });
        m_swipe.wire(row.get(), deleteButton->getContentSize().width);
    }
}

void VxUIMessageBoard::newComment()
{
    const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>();
    if (!UIisVisible() || !update)
        return;
    if (update->has_info() && update->info().pid() != 0) {
        setValue("msgnum", getValueInt("msgnum") + 1);
        // Put at the back, where addRows() takes from, so it is this comment that gets the row
        // even if older ones are waiting: A, B becomes A, B, C, and C is used. Having just
        // arrived, it needs no age offset.
        m_pending.push_back(update->info());
        addRows(1, 0, Side::Top);
    }
    refreshHomeInfo();
}

void VxUIMessageBoard::refreshHomeInfo()
{
    if (const auto* list = boardcomments::savedList())
        setValue("msgnum", boardcomments::authoredCount(*list));
    const auto* home = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_HOME>();
    // A saved home with a name wins; the family is used only without one. The entity count belongs
    // to a home and is hidden for a family.
    if (home && !home->homename().empty()) {
        setValue("text_renqizhi", home->hotnum());
        setValue("homegoodnum", home->goodnum());
        setValue("text_homename", home->lvtitle() + "  (" + home->retainday() + ")");
        setShown("text_entity", true);
        setValue("text_entitynum", std::to_string(home->entitynum()) + "/" + std::to_string(home->entitynummax()));
        return;
    }
    const auto* family = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY>();
    if (family && !family->family().name().empty()) {
        setValue("text_renqizhi", family->hotnum());
        setValue("homegoodnum", family->goodnum());
        setValue("text_homename", family->family().name());
        setShown("text_entity", false);
    }
}

// The keyboard's send key does the same as the send button.
void VxUIMessageBoard::handleEditBoxReturnEvent(e2d::ui::EditBox* editBox)
{
    if (editBox && editBox->getName() == "text_enterval_editbox")
        sendComment();
}

void VxUIMessageBoard::sendComment()
{
    std::string text = getValueString("text_enterval");
    if (text.empty())
        return;
    // Stays false if no client runs the call, so the text is kept then too. The lambda writes to
    // this local by reference, so it has to run before withClient() returns.
    bool sent = false;
    social::withClient([&](Client& client) { sent = client.sendAddComments(0, text); });
    // A refused text stays for the player to mend.
    if (sent)
        setValue("text_enterval", std::string());
}

void VxUIMessageBoard::askClearAll()
{
    confirm(getStrData("messageboard_clear_confirm"), [this](bool ok) {
        if (ok)
            clearAll();
    });
}

void VxUIMessageBoard::clearAll()
{
    social::withClient([](Client& client) { client.sendComments_Del(0, "", true); });
    if (auto* list = boardcomments::savedList()) {
        // Removes just the comments that have rows; those with pid 0 stay in the saved list.
        boardcomments::removeIf(*list, [](const proto::PROTO_COMMENT_INFO& c) { return c.pid() != 0; });
        postNotification(kRefreshList);
    }
}

void VxUIMessageBoard::deleteRow(e2d::Node* row)
{
    auto found = m_rowComments.find(row);
    if (found == m_rowComments.end())
        return;
    // A copy, because the redraw posted below empties m_rowComments, and the text is still needed
    // for the server afterwards.
    const proto::PROTO_COMMENT_INFO comment = found->second;
    auto* list = boardcomments::savedList();
    // The server is told which comment to delete by its text, so one without text is left alone.
    if (comment.text().empty() || !list)
        return;
    // The row's own comment leaves the list, not the first one with the same text.
    boardcomments::removeFirst(*list, comment);
    postNotification(kRefreshList);
    social::withClient([&](Client& client) { client.sendComments_Del(0, comment.text().c_str(), false); });
}
