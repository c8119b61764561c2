/*
 * Each box list leads to a full redraw: refreshUIBox() hides the slots, fills one panel per listed
 * box and collects the running countdowns in m_timers, and tick() then rewrites just those texts
 * once a second. When a countdown ends, tick() goes back through refreshUIBox(), which draws the
 * box as ready. A press on a panel's button reaches openBox(), which either sends the request at
 * once or asks first and sends on a yes. Nothing here changes a box's status; a new one comes with
 * a new list.
 */
#include "VxUITreasure.h"

#include "VxTaskPictures.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxSafeFormat.h"
#include "app/core/VxWallClock.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "render/Sprite.h"
#include "ui/Button.h"

#include "packet_toclient.pb.h"

#include <cmath>
#include <cstdio>

namespace {

const VxUIBaseRegisterInstance s_register(VxUITreasure::kName, vxScreenFactory<VxUITreasure>);

// The confirmations were printed into buffers of these sizes.
const size_t kCostTextBytes = 127;
const size_t kUnlockTextBytes = 63;

int64_t nowSeconds()
{
    return VxWallClock::nowMicroseconds() / 1000000;
}

// Without a client the request is dropped silently and the panel stays as it is.
void sendOpen(int idx)
{
    if (Client::s_instance)
        Client::s_instance->sendTreasureOpen(idx);
}

} // namespace

void VxUITreasure::onInit()
{
    observe(notes::toClientTreasureList, [this] { refreshUIBox(); });
}

void VxUITreasure::onShow()
{
    postNotification(notes::uiHide, "main");
    refreshUIBox();
}

// The countdown stops with the screen. Start times stay in the cached list, so the time spent
// hidden still counts when onShow() refreshes again.
void VxUITreasure::onHide()
{
    postNotification(notes::uiShow, "main");
    if (e2d::Node* root = getUINode())
        root->unschedule(kTimerKey);
}

std::string VxUITreasure::time_diff(int seconds)
{
    return vxTimeDiff(seconds, VxTimeUnitKeys{}, "");
}

int VxUITreasure::earlyOpenCost(const proto::PROTO_TREASURE_INFO& box, int64_t now)
{
    // The sum is made in 64 bits, so start plus length cannot overflow an int.
    const double left = static_cast<double>(static_cast<int64_t>(box.lasttime()) + box.unixtime() - now);
    // Rounding up charges the started minute: with 61 s left and a needgold of 5 this gives 2
    // minutes and 10 gold, with 60 s left 1 minute and 5 gold.
    const float minutes = std::ceil(static_cast<float>(left) / 60.f);
    return static_cast<int>(minutes * static_cast<float>(box.needgold()));
}

std::string VxUITreasure::countdownText(int seconds)
{
    char text[48];
    // 3725 gives "01:02:05"; 360000 gives "100:00:00", as two digits are a minimum width.
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

void VxUITreasure::refreshUIBox()
{
    // Hiding every slot first makes those that the new list no longer names disappear.
    if (e2d::Node* list = getNodeByName("node_boxlist"))
        for (const auto& child : list->getChildren())
            child->setVisible(false);
    // Cleared before the list is looked up, so old countdowns do not outlive a missing list.
    m_timers.clear();

    auto* cached = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TREASURE_LIST>();
    if (!cached)
        return;
    // The panels are filled from a copy; stamps go into the cached list as well.
    const auto boxes = cached->list();
    // The panel is chosen by the box's idx, not by its place in the list; `i` goes along so that
    // fillBox() can stamp the matching cached entry.
    for (int i = 0; i < boxes.size(); ++i) {
        proto::PROTO_TREASURE_INFO box = boxes.Get(i);
        e2d::Node* panel = getNodeByName("panel_box" + std::to_string(box.idx()));
        if (!panel)
            continue;
        panel->setVisible(true);
        // A panel without its button ends the refresh here, with no countdown started.
        if (!fillBox(panel, box, i))
            return;
    }

    e2d::Node* root = getUINode();
    if (!root)
        return;
    // Removing the old timer first leaves a single tick however often the list is refreshed, and
    // none when no countdown runs.
    root->unschedule(kTimerKey);
    if (!m_timers.empty())
        root->schedule([this](float) { tick(); }, 1.f, kTimerKey);
}

bool VxUITreasure::fillBox(e2d::Node* panel, proto::PROTO_TREASURE_INFO& box, int listIndex)
{
    setNodeValue(_getNodeByName("text_boxname", panel), box.name());
    taskpictures::show(dynamic_cast<e2d::Sprite*>(_getNodeByName("sprite_box", panel)),
                       taskpictures::resolve(box.icon()));
    auto* button = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("btn_openbox", panel));
    if (!button)
        return false;
    e2d::Node* state = _getNodeByName("text_lefttime", panel);
    auto setEnabled = [button](bool on) {
        button->setEnabled(on);
        button->setBright(on);
    };
    // Panels are reused between refreshes, so a button disabled for an earlier state has to be
    // enabled again before the status decides.
    setEnabled(true);

    switch (box.status()) {
    case proto::TREASURE_STATUS_OPEN:
        setNodeValue(state, getStrData("treasure_open"));
        break;
    case proto::TREASURE_STATUS_UNLOCK:
        setNodeValue(state, std::string(getStrData("treasure_openspend")) + time_diff(box.lasttime()));
        break;
    case proto::TREASURE_STATUS_LASTTIME: {
        const int64_t now = nowSeconds();
        // The stamp goes into `box` for the timer and the button below, and into the cached entry
        // so that the next refresh does not start the countdown over.
        if (box.unixtime() == 0) {
            box.set_unixtime(static_cast<int32_t>(now));
            auto* cached = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TREASURE_LIST>();
            if (cached && listIndex < cached->list_size())
                cached->mutable_list(listIndex)->set_unixtime(box.unixtime());
        }
        // Started at 1000 with a length of 600, the box still counts down at 1599 and is ready at
        // 1600. tick() uses the same limit, so the refresh it triggers does not add the finished
        // box to the timers again.
        if (now - box.unixtime() < box.lasttime()) {
            if (state)
                m_timers.push_back({state->shared_from_this(), box});
            // A price of zero means no early opening: the button stays off until the refresh at
            // the end of the countdown.
            if (box.needgold() == 0)
                setEnabled(false);
        } else {
            setNodeValue(state, getStrData("treasure_open"));
        }
        break;
    }
    case proto::TREASURE_STATUS_PROG:
        setNodeValue(state, std::string(getStrData("treasure_activity")) + std::to_string(box.prognum()) + "/" +
                                std::to_string(box.progmaxnum()));
        if (box.prognum() < box.progmaxnum())
            setEnabled(false);
        break;
    default:
        break;
    }

    // The handler keeps its own copy of the box, start time included, so a press works on what the
    // panel showed when it was filled.
    button->addTouchEventListener([this, box](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        if (type != e2d::ui::Widget::TouchEventType::ENDED)
            return;
        postNotification(notes::uiLeadCallback);
        VxGameServices::get().playSound("ui_button", false, 0.1f);
        openBox(box);
    });
    return true;
}

void VxUITreasure::tick()
{
    const int64_t now = nowSeconds();
    for (size_t i = 0; i < m_timers.size(); ++i) {
        const proto::PROTO_TREASURE_INFO& box = m_timers[i].box;
        const int64_t left = static_cast<int64_t>(box.unixtime()) + box.lasttime() - now;
        // The refresh clears m_timers, which `box` points into, so neither may be used after it.
        if (left <= 0) {
            // The panels and the timers are built again; this tick ends with them.
            refreshUIBox();
            return;
        }
        setNodeValue(m_timers[i].node.get(),
                     std::string(getStrData("treasure_lefttime")) + countdownText(static_cast<int>(left)));
    }
}

void VxUITreasure::openBox(const proto::PROTO_TREASURE_INFO& box)
{
    const int idx = box.idx();
    switch (box.status()) {
    case proto::TREASURE_STATUS_LASTTIME: {
        const int64_t now = nowSeconds();
        // The time is checked again at the press, since the countdown may have ended after the
        // last tick; then no gold question is asked.
        if (now - box.unixtime() >= box.lasttime()) {
            sendOpen(idx);
            return;
        }
        // Whether the player has the gold is the server's to decide.
        const std::string question =
            formatPrintf(getStrData("treasure_showmsg2"), {earlyOpenCost(box, now)}, kCostTextBytes);
        // Just the idx outlives this call. A null answer is a no, and the price in the question is
        // the one at the moment of asking.
        showMessageProcess(question, [idx](void* answer) {
            if (answer)
                sendOpen(idx);
        });
        return;
    }
    case proto::TREASURE_STATUS_PROG:
    case proto::TREASURE_STATUS_OPEN:
        sendOpen(idx);
        return;
    case proto::TREASURE_STATUS_UNLOCK: {
        const std::string question = formatPrintf(getStrData("treasure_showmsg1"),
                                                  {box.name(), time_diff(box.lasttime())}, kUnlockTextBytes);
        showMessageProcess(question, [idx](void* answer) {
            if (answer && Client::s_instance)
                Client::s_instance->sendTreasureUnlock(idx);
        });
        return;
    }
    default:
        return;
    }
}
