/*
 * Shows the last spoken line of an object as a bubble at its head's screen position. bindClone
 * caches the widgets of one clone under its index, and fillClone reads that cache unchecked, so an
 * index must have been bound successfully first. A fill looks up the line, tests its age and
 * either hides the bubble or refreshes and places it.
 */
#include "VxUIActiveObjChat.h"

#include "app/core/VxWallClock.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ClientEnvironment.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIActiveObjChat::kName, vxScreenFactory<VxUIActiveObjChat>, false);

// A player's chat line lasts this long.
constexpr int kPlayerLineSeconds = 6;

} // namespace

bool VxUIActiveObjChat::beforePool()
{
    e2d::Node* own = getNodeByName("active_obj_chat");
    if (own)
        own->setVisible(false);
    return own != nullptr;
}

bool VxUIActiveObjChat::bindClone(int index, e2d::Node* clone)
{
    if (static_cast<int>(m_widgets.size()) <= index)
        m_widgets.resize(index + 1);
    Widgets& w = m_widgets[index];
    e2d::Node* backdrop = _getNodeByName(kBackdrop, clone);
    w.bubble = backdrop ? _getNodeByName("active_obj_chat", backdrop) : nullptr;
    w.text = w.bubble ? dynamic_cast<e2d::ui::Text*>(_getNodeByName("active_obj_chat_text", w.bubble)) : nullptr;
    return w.text != nullptr;
}

bool VxUIActiveObjChat::fillClone(int index, GenericCAO& object, float distance, Client& client)
{
    Widgets& w = m_widgets[index];
    const std::string* text = nullptr;
    int64_t arrival = 0;
    int duration = 0;
    // Players are looked up by player id in the local player's own record, other objects by object
    // id, cut to 16 bits, in the environment.
    if (object.getPlayerId() != 0) {
        LocalPlayer* player = client.getLocalPlayer();
        if (const auto* line = player ? player->chatLastMsgs.find(object.getPlayerId()) : nullptr) {
            text = &line->text;
            arrival = line->time;
            duration = kPlayerLineSeconds;
        }
    } else if (const auto* line = client.getEnv().getObjChatLastMsg(static_cast<u16>(object.getObjectId()))) {
        text = &line->text;
        arrival = line->time;
        duration = line->delay;
    }
    const int64_t now = VxWallClock::nowMicroseconds() / 1000000;
    const v2s32 head = object.getHeadHungPointScreenPos();
    // A player's line that arrived at second 100 passes up to 106 and is hidden at 107. A negative
    // head coordinate on either axis hides the bubble too.
    if (!text || text->empty() || object.getProperties().hp_max == 0 || head.X < 0 || head.Y < 0 ||
        !lasts(now, arrival, duration)) {
        w.bubble->setVisible(false);
        return true;
    }
    // The rich text is rebuilt only when the line changes.
    if (w.shown != *text) {
        createRichText(w.text, *text, false);
        w.shown = *text;
    }
    place(w.bubble, head, distance, object.isPlayer() ? kPlayerLift : kObjectLift);
    return true;
}
