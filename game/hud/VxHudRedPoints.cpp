/*
 * Sets the red marks on the HUD's buttons from saved server packets and mirrors the visible ones
 * into a summary strip. A handler reads its packet through saved, changes its mark and then lets
 * updateRedPoint rebuild the strip from what is visible. A handler whose packet is absent leaves
 * its mark alone, except the family and invite ones, which hide theirs. The app post runs apart
 * from the marks: m_appPostState decides whether opening it asks the player first or shows it at
 * once.
 */
#include "VxHudRedPoints.h"

#include "HudKit.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "LocalPlayer.h"
#include "services/UrlOpener.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

#include <functional>

// The order here is the order of the copies in the strip. Each name must exist in the layout,
// since updateRedPoint gives up at the first one it cannot find.
const char* const VxHudRedPoints::kStripMarks[9] = {
    "task_hint",       "achievement_hint",  "loginward_hint",    "gamelistrank_hint", "redpoint_friend",
    "redpoint_family", "redpoint_treasure", "redpoint_activity", "redpoint_email",
};

namespace {

const char* const kInviteMark = "redpoint_qrcode";
const char* const kCopySuffix = "copy";
// Where a mark goes once its button's copy carries it in the strip.
const e2d::Vec2 kOutOfSight(9999.f, 9999.f);

template <class M>
const M* saved()
{
    return clientPacketMgr::getInstance()->find<M>();
}

void setText(e2d::Node* node, int number)
{
    // A null node or one that is not a text fails the cast and is ignored, so callers can pass a
    // lookup's result unchecked.
    if (auto* text = dynamic_cast<e2d::ui::Text*>(node))
        text->setString(std::to_string(number));
}

// The clone, its children and their children take the suffix, so that the copies never
// answer a lookup of the buttons and marks they were made from.
void renameCopy(e2d::Node* clone)
{
    // "redpoint_friend" becomes "redpoint_friendcopy". Nodes deeper than grandchildren keep their
    // names.
    clone->setName(clone->getName() + kCopySuffix);
    for (const auto& child : clone->getChildren()) {
        child->setName(child->getName() + kCopySuffix);
        for (const auto& grandchild : child->getChildren())
            grandchild->setName(grandchild->getName() + kCopySuffix);
    }
}

} // namespace

void VxHudRedPoints::setCount(const char* widget, int count)
{
    setText(m_screen.getNodeByName(widget), count);
}

// ---- Finish hints ---------------------------------------------------------------------------

void VxHudRedPoints::showFinishHint(const std::string& text, const std::string& widget, int count)
{
    // `text` alone decides whether the mark shows: "1" shows it, "0" hides it, and other values
    // leave it as it is. `count` only fills in the number.
    e2d::Node* mark = m_screen.getNodeByName(widget);
    if (!mark)
        return;
    // The number goes to each direct child that is a text. A count of zero writes nothing, so the
    // old number stays.
    if (count > 0)
        for (const auto& child : mark->getChildren())
            setText(child.get(), count);
    if (text == "1")
        mark->setVisible(true);
    else if (text == "0")
        mark->setVisible(false);
    updateRedPoint();
}

void VxHudRedPoints::newTaskFinishHint(const std::string& text)
{
    const auto* tasks = saved<proto::PROTO_TOCLIENT_TASKLIST>();
    if (!tasks)
        return;
    int finished = 0;
    // Progress of 3/3, 5/4 and 2/3 counts as two finished tasks.
    for (const auto& task : tasks->tasklist())
        finished += task.progress() >= task.num() ? 1 : 0;
    showFinishHint(text, "task_hint", finished);
}

void VxHudRedPoints::newAchievementFinishHint(const std::string& text)
{
    const auto* list = saved<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>();
    if (!list)
        return;
    int finished = 0;
    // An achievement whose reward was already taken no longer counts, even at full progress.
    for (const auto& item : list->achilist())
        finished += item.progress() >= item.num() && !item.isget() ? 1 : 0;
    showFinishHint(text, "achievement_hint", finished);
}

void VxHudRedPoints::newRankListHint(const std::string& text)
{
    const auto* ranks = saved<proto::PROTO_TOCLIENT_RANK_LIST>();
    if (!ranks)
        return;
    int rewards = 0;
    for (const auto& rank : ranks->alllist())
        rewards += rank.award() == 1 ? 1 : 0;
    showFinishHint(text, "gamelistrank_hint", rewards);
}

// ---- Marks ----------------------------------------------------------------------------------

void VxHudRedPoints::resposeDayGiftUpdate()
{
    const auto* gift = saved<proto::PROTO_TOCLIENT_EVERYDAYGIFT>();
    if (!gift)
        return;
    // Only the state that lets the gift be taken shows the mark; other states hide it.
    if (e2d::Node* mark = m_screen.getNodeByName("loginward_hint"))
        mark->setVisible(gift->getstate() == proto::GIFT_STATUS_CAN);
    updateRedPoint();
}

void VxHudRedPoints::resposeEmailListUpdate()
{
    const auto* mail = saved<proto::PROTO_TOCLIENT_MAILLIST>();
    if (!mail)
        return;
    e2d::Node* mark = m_screen.getNodeByName("redpoint_email");
    if (mark) {
        // A packet without newnum touches neither the number nor, here, the mark.
        if (mail->has_newnum() && mail->newnum() > 0) {
            mark->setVisible(true);
            setCount("text_newmail", mail->newnum());
        } else if (mail->has_newnum() && mail->newnum() == 0) {
            mark->setVisible(false);
        }
        // An empty list has the last word: newnum 3 with no mails still ends with the mark hidden.
        if (mail->mailist_size() == 0)
            mark->setVisible(false);
    }
    updateRedPoint();
}

void VxHudRedPoints::refreshFriendRedPoint(int count)
{
    // A count of zero or less leaves the mark as it stands; this method only ever shows it.
    if (count > 0) {
        if (e2d::Node* mark = m_screen.getNodeByName("redpoint_friend")) {
            mark->setVisible(true);
            setCount("text_newfriend", count);
        }
    }
    updateRedPoint();
}

void VxHudRedPoints::refreshFamilyRedPoint()
{
    e2d::Node* mark = m_screen.getNodeByName("redpoint_family");
    if (!mark)
        return;
    // Read before the mark is hidden below, because it tells whether the strip may hold a copy
    // that has to go. A mark hidden both before and after needs no rebuild.
    const bool wasShown = mark->isVisible();
    mark->setVisible(false);
    bool joined = false;
    hudkit::withLocalPlayer([&](LocalPlayer& player) { joined = player.isJoinFamily(); });
    const auto* family = saved<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    const auto* requests = saved<proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST>();
    // All of it must hold: the player is in a family, its right is above 4, and at least one
    // request waits. A missing packet counts as no requests.
    if (joined && family && family->myright() > 4 && requests && requests->requestlist_size() > 0) {
        mark->setVisible(true);
        setCount("text_newfamily", requests->requestlist_size());
        updateRedPoint();
    } else if (wasShown) {
        // The strip must not keep the copy of a mark that just went.
        updateRedPoint();
    }
}

void VxHudRedPoints::refreshTreasureRedPoint()
{
    const auto* treasure = saved<proto::PROTO_TOCLIENT_TREASURE_LIST>();
    e2d::Node* mark = m_screen.getNodeByName("redpoint_treasure");
    if (!treasure || !mark)
        return;
    setCount("text_newtreasure", treasure->canopennum());
    mark->setVisible(treasure->canopennum() > 0);
    updateRedPoint();
}

void VxHudRedPoints::refreshActivityRedPoint()
{
    const auto* activities = saved<proto::PROTO_TOCLIENT_ACTIVITY_LIST>();
    if (!activities)
        return;
    if (activities->actlist_size() == 0 && m_screen.getNodeByName("btn_atcivity"))
        return;
    e2d::Node* mark = m_screen.getNodeByName("redpoint_activity");
    if (mark) {
        int open = 0;
        for (const auto& activity : activities->actlist())
            open += activity.isopen() ? 1 : 0;
        mark->setVisible(open > 0);
        // The number's widget is searched below the mark and not across the whole screen; at zero
        // the mark is hidden, so the text can keep its old value.
        if (open > 0)
            setText(VxUIBase::_getNodeByName("text_redactivity", mark), open);
    }
    updateRedPoint();
}

void VxHudRedPoints::refreshInviteRedPoint()
{
    e2d::Node* mark = m_screen.getNodeByName(kInviteMark);
    if (!mark)
        return;
    const auto* invite = saved<proto::PROTO_TOCLIENT_INVITE_INFO>();
    // A maximum of 5 with 3 used leaves 2. No packet gives 0, and a used count above the maximum
    // goes negative; both hide the mark.
    const int left = invite ? invite->todayclicknummax() - invite->todayclicknum() : 0;
    mark->setVisible(left >= 1);
    if (left >= 1)
        setText(VxUIBase::_getNodeByName("text_leftcode", mark), left);
    updateRedPoint();
}

// ---- The summary strip ----------------------------------------------------------------------

void VxHudRedPoints::updateRedPoint()
{
    e2d::Node* topHint = m_screen.getNodeByName("main_top_hint");
    if (!topHint || !m_screen.getNodeByName(kInviteMark))
        return;
    // The marks are gathered before anything changes, so a missing one returns with the old strip
    // still whole.
    std::vector<e2d::Node*> shown;
    for (const char* name : kStripMarks) {
        e2d::Node* mark = m_screen.getNodeByName(name);
        if (!mark)
            return;
        if (mark->isVisible())
            shown.push_back(mark);
    }
    topHint->setVisible(false);
    e2d::Node* strip = m_screen.getNodeByName("scroll_redpoing");
    if (!strip)
        return;
    // The strip is rebuilt from nothing on each call, which keeps copies from piling up.
    strip->removeAllChildren();
    const float height = strip->getContentSize().height;
    float x = 0.f;
    float y = 0.f;
    int placed = 0;
    for (e2d::Node* mark : shown) {
        e2d::Node* button = mark->getParent();
        if (!button)
            continue;
        const e2d::Size size = button->getContentSize();
        // An earlier pass may have left the mark at kOutOfSight, and the clone would carry it
        // there. It goes back on its button first: (80, 80) on a button of 100 by 100.
        mark->setPosition(size.width * 0.8f, size.height * 0.8f);
        auto* widget = dynamic_cast<e2d::ui::Widget*>(button);
        // A parent that is not a widget cannot be cloned; its mark then stays on the button.
        if (!widget)
            continue;
        e2d::ui::WidgetPtr copy = widget->clone();
        renameCopy(copy.get());
        // The clone takes over the button's state, and a hidden button must still show in the
        // strip.
        copy->setVisible(true);
        strip->addChild(copy);
        copy->setScale(kCopyScale);
        const float w = size.width * kCopyScale;
        const float h = size.height * kCopyScale;
        // y runs down from the strip's top while node positions run up from its bottom: height
        // 200, y 40 and h 40 put the copy's centre at 200 - 40 - 20 = 140.
        copy->setPosition(x + w * 0.5f, height - y - h * 0.5f);
        if (placed == 2) {
            x += w;
            y = 0.f;
        } else {
            y += h;
        }
        // Moved and not hidden, because the next pass picks its marks by isVisible.
        mark->setPosition(kOutOfSight);
        ++placed;
    }
}

// ---- The app post ---------------------------------------------------------------------------

void VxHudRedPoints::receivedAppPost()
{
    m_appPostState = 1;
    updateRedPoint();
}

void VxHudRedPoints::openAppPost()
{
    // State 2 is set when the player chose "later"; the question was already answered then, so the
    // post opens directly.
    if (m_appPostState == 2) {
        postNotification(notes::uiShow, "show_apppost");
        return;
    }
    const auto* post = saved<proto::PROTO_TOCLIENT_APP_POST>();
    // Without the saved packet there is nothing to ask about, so the state falls back to 0.
    if (!post) {
        m_appPostState = 0;
        updateRedPoint();
        return;
    }
    if (!m_confirm)
        return;
    // The answer may come after this method has returned, so this object must outlive the
    // question. Agreeing leaves the state as it is until appPostCallback brings the choice;
    // refusing sets it to 0.
    m_confirm(post->msg(), post->ok(), post->cancel(), [this](bool go) {
        if (go) {
            postNotification(notes::uiShow, "show_apppost");
        } else {
            m_appPostState = 0;
            updateRedPoint();
        }
    });
}

// "1" reports the post to the server and opens its address, "2" keeps it for openAppPost, and any
// other value drops it. Without the saved packet the choice has no effect.
void VxHudRedPoints::appPostCallback(const std::string& choice)
{
    const auto* post = saved<proto::PROTO_TOCLIENT_APP_POST>();
    if (!post)
        return;
    if (choice == "1") {
        m_appPostState = 0;
        // The id and address are copied out first, so the steps below do not lean on the saved
        // packet.
        const int id = post->postid();
        const std::string url = post->url();
        hudkit::withClient([id](Client& client) { client.sendApp_Post(true, id); });
        // Only an http or https address with a plain host leaves the game.
        e2d::UrlOpener::openURL(url);
        updateRedPoint();
    } else if (choice == "2") {
        m_appPostState = 2;
    } else {
        m_appPostState = 0;
        updateRedPoint();
    }
}
