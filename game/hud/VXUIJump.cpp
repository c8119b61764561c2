/*
 * Turns touches on the control buttons into flags and camera angles in the shared run data, and
 * draws the skill slots with their cooldowns. Double presses switch between walking and flying or
 * between the two attack buttons; flying also depends on the "fly" privilege and is kept in the
 * "free_move" setting. Skill slots are rebuilt by showSkilIcon from three saved packets, then a
 * scheduled tick per slot runs the cooldown down. Using a skill sends the request and clears the
 * running sweeps.
 */
#include "VXUIJump.h"

#include "HudKit.h"
#include "VxControlNotes.h"
#include "VxHudNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxWallClock.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "ClientEnvironment.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "Settings.h"

#include "render/Sprite.h"
#include "ui/ProgressTimer.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const VxUIBaseRegisterInstance s_register(VXUIJump::kName, vxScreenFactory<VXUIJump>);

constexpr int64_t kDoubleWindowMs = 250;
const char* const kSweepPicture = "res/icon_tag/btn_attack_press.png";

using TouchType = e2d::ui::Widget::TouchEventType;

GameRunDataEx* runData() { return VxAppGame::s_instance ? VxAppGame::s_instance->getRunData() : nullptr; }

// Without a world client the answer is false, the same as for a missing privilege.
bool hasFly()
{
    bool fly = false;
    hudkit::withClient([&](Client& client) { fly = client.checkLocalPrivilege("fly"); });
    return fly;
}

// A setting that does not exist reads as false; its existence is asked first, so getBool is not
// called for an unknown name.
bool setting(const char* name) { return g_settings->exists(name) && g_settings->getBool(name); }

// A sprite of an icon name: a sprite frame of that name, else the file.
e2d::SpritePtr iconSprite(const std::string& name)
{
    return VxUIBase::creatSpriteIfFound(name);
}

// One key per slot, so stopping one slot's tick leaves the others running. The code that
// schedules, ends and cancels a tick must build the key here, or the tick would not be found.
std::string tickKey(int slot) { return VXUIJump::slotName("schedule_showSkilIcon_panel_skill_", slot); }
std::string sweepName(int slot) { return VXUIJump::slotName("progressCd_skill_", slot); }

} // namespace

// Time in milliseconds of the last press that may still become a double press; 0 when none is
// pending. It is static, so the buttons that ask isDoubleTouch share it.
int64_t VXUIJump::s_lastPress = 0;

bool VXUIJump::isDoubleTouch()
{
    const int64_t now = VxWallClock::nowMicroseconds() / 1000;
    const int64_t since = now - s_lastPress;
    // The lower bound matters when the clock is set back: a large negative difference counts as a
    // first press, not as a double one.
    if (since > -kDoubleWindowMs && since < kDoubleWindowMs) {
        // Cleared so that a third quick press starts a new pair: of presses 100 ms apart, the
        // second is double and the third is a first press again.
        s_lastPress = 0;
        return true;
    }
    s_lastPress = now;
    return false;
}

int VXUIJump::coolDownPercent(float elapsed, int length)
{
    if (length <= 0)
        return 0;
    // The share still left: 2.5 s into a cooldown of 10 gives 100 - 25 = 75. A length of 0 or less
    // is caught above, before the division.
    return 100 - static_cast<int>(std::floor(elapsed * 100.f / static_cast<float>(length)));
}

std::string VXUIJump::coolDownText(float elapsed, int length)
{
    // Whole seconds left, counted from above: for a length of 10, 0.1 s elapsed gives floor(10.9)
    // = 10 and 9.5 s gives floor(1.5) = 1. At exact whole seconds it is one more than what is
    // left, so 0 elapsed would read 11; tickSlot adds its step first.
    return std::to_string(static_cast<int>(std::floor(static_cast<float>(length) + 1.f - elapsed)));
}

void VXUIJump::onInit()
{
    observe(notes::toClientSkillCd, [this] { showSkilIcon(); });
    observeText(notes::uiJumpRefreshFly,
                [this](const std::string& text, bool isNull) { RefreshFlyState(isNull ? nullptr : text.c_str()); });
    wireButtons();
    // With the privilege the last saved mode comes back; without it the setting is cleared too,
    // since changeToFly copies free_move into noclip.
    if (hasFly()) {
        changeToFly(setting("free_move"));
    } else {
        g_settings->setBool("free_move", false);
        changeToFly(false);
    }
}

void VXUIJump::onShow()
{
    if (m_pUINode)
        m_pUINode->setLocalZOrder(2);
    showSkilIcon();
}

// ---- Buttons ---------------------------------------------------------------------------

void VXUIJump::wireButtons()
{
    // A button missing from the layout is skipped, so the handlers below can be wired without
    // checks of their own.
    auto listen = [this](const char* name, std::function<void(e2d::ui::Widget*, TouchType)> fn) {
        if (auto* widget = find<e2d::ui::Widget>(name))
            widget->addTouchEventListener(std::move(fn));
    };
    listen("btn_jump", [this](e2d::ui::Widget*, TouchType type) {
        GameRunDataEx* data = runData();
        if (!data)
            return;
        if (type == TouchType::BEGAN) {
            data->control.jump = true;
            if (isDoubleTouch()) {
                postNotification(notes::uiLeadCallback);
                checkDoublePress();
            }
        } else if (type == TouchType::ENDED || type == TouchType::CANCELED) {
            // A cancelled touch releases the jump as well; otherwise a finger that slides off
            // would leave it held.
            data->control.jump = false;
        }
    });
    listen("btn_fly", [this](e2d::ui::Widget*, TouchType type) {
        GameRunDataEx* data = runData();
        if (type == TouchType::BEGAN) {
            if (!data)
                return;
            data->control.jump = true;
            if (isDoubleTouch()) {
                postNotification(notes::uiLeadCallback);
                checkDoublePress();
                // free_move is cleared before the refresh, because RefreshFlyState picks the mode
                // from this setting when the player has the privilege.
                g_settings->setBool("free_move", false);
                RefreshFlyState(nullptr);
            }
        } else if ((type == TouchType::ENDED || type == TouchType::CANCELED) && data) {
            data->control.jump = false;
        }
    });
    auto sneak = [](e2d::ui::Widget*, TouchType type) {
        GameRunDataEx* data = runData();
        if (type == TouchType::BEGAN) {
            if (data)
                data->control.sneak = true;
        } else if (type == TouchType::ENDED) {
            postNotification(notes::uiLeadCallback);
            if (data)
                data->control.sneak = false;
        } else if (type == TouchType::CANCELED && data) {
            data->control.sneak = false;
        }
    };
    listen("btn_shift", sneak);
    listen("btn_swim", sneak);
    // Builds the handler for both attack buttons. battleOn is copied into the inner lambda, as the
    // outer call is over by the time a touch arrives. It names the mode a double press switches
    // to, so btn_attack turns battle on and btn_battle turns it off.
    auto attack = [this](bool battleOn) {
        return [this, battleOn](e2d::ui::Widget* sender, TouchType type) {
            GameRunDataEx* data = runData();
            switch (type) {
            case TouchType::BEGAN:
                // The drag starts from the touch point, so the first move does not turn the camera
                // by the distance from an earlier touch.
                m_dragX = sender->getTouchBeganPosition().x;
                m_dragY = sender->getTouchBeganPosition().y;
                if (!data)
                    return;
                data->control.attack_held = true;
                if (isDoubleTouch()) {
                    postNotification(notes::uiLeadCallback);
                    changetoBattle(battleOn);
                }
                break;
            case TouchType::MOVED: updateCamelView(sender->getTouchMovePosition()); break;
            case TouchType::ENDED:
                postNotification(notes::uiLeadCallback);
                if (data)
                    data->control.attack_held = false;
                break;
            case TouchType::CANCELED:
                if (data)
                    data->control.attack_held = false;
                break;
            }
        };
    };
    listen("btn_attack", attack(true));
    listen("btn_battle", attack(false));
}

void VXUIJump::updateCamelView(const e2d::Vec2& point)
{
    const float dx = point.x - m_dragX, dy = point.y - m_dragY;
    // The point becomes the start of the next step, so each move adds just its own distance.
    // Moving 50 to the right takes 10 off cam_yaw. It is updated without run data too, which keeps
    // a later step from jumping.
    m_dragX = point.x;
    m_dragY = point.y;
    if (GameRunDataEx* data = runData()) {
        data->cam_yaw -= 0.2f * dx;
        data->cam_pitch -= 0.2f * dy;
    }
}

// ---- Fly and battle --------------------------------------------------------------------

void VXUIJump::changeToFly(bool on)
{
    // Recorded even when the layout has none of the four buttons; the run data and the noclip
    // setting are then left alone.
    m_flyShown = on;
    const bool any = getNodeByName("btn_jump") || getNodeByName("btn_swim") || getNodeByName("btn_shift") ||
                     getNodeByName("btn_fly");
    if (!any)
        return;
    if (GameRunDataEx* data = runData())
        data->control.fly_mode = on;
    setShown("btn_fly", on);
    setShown("btn_swim", on);
    setShown("btn_jump", !on);
    setShown("btn_shift", !on);
    // noclip is taken from free_move and not from the argument, so callers have to write free_move
    // before calling this.
    g_settings->setBool("noclip", setting("free_move"));
}

void VXUIJump::checkDoublePress()
{
    if (!runData())
        return;
    const bool fly = hasFly();
    if (!fly) {
        postNotification(notes::uiTextMessage, getStrData("nofly_privilege"));
    } else if (!m_flyShown) {
        // Switches flying on only when it is not shown yet; with the privilege and flying already
        // on, this method changes nothing and btn_fly's handler does the switching off.
        g_settings->setBool("free_move", true);
        changeToFly(true);
    }
    if (m_flyShown && !fly) {
        g_settings->setBool("free_move", false);
        changeToFly(false);
    }
}

void VXUIJump::RefreshFlyState(const char* argument)
{
    if (hasFly()) {
        changeToFly(setting("free_move"));
        return;
    }
    if (setting("free_move"))
        g_settings->setBool("free_move", false);
    changeToFly(false);
    // The message goes with a null argument alone; any text, even an empty one, makes the change
    // silent.
    if (!argument)
        postNotification(notes::uiTextMessage, getStrData("nofly_privilege"));
}

void VXUIJump::changetoBattle(bool on)
{
    if (!getNodeByName("btn_attack") || !getNodeByName("btn_battle"))
        return;
    setShown("btn_attack", !on);
    setShown("btn_battle", on);
    // Aim mode and its notifications need a local player, while the two buttons have been swapped
    // by then in either case.
    hudkit::withLocalPlayer([on](LocalPlayer& player) {
        player.aimMode = on;
        postNotification(notes::uiMainShowAim);
        postNotification(notes::uiTextMessage, getStrData(on ? "jump_attack" : "jump_normal"));
    });
}

// ---- Skill slots -----------------------------------------------------------------------

bool VXUIJump::allSlotWidgets() const
{
    // All four widgets of each slot must exist. showSkilIcon and stopSkillAllSchedule rely on this
    // when they use nodes without testing them for null.
    for (int n = 1; n <= kSlots; ++n)
        for (const char* prefix : {"skill_node_", "panel_skill_", "node_sprite_skill_", "text_cd_"})
            if (!getNodeByName(slotName(prefix, n)))
                return false;
    return true;
}

void VXUIJump::showSkilIcon()
{
    if (!getNodeByName("skill_node"))
        return;
    const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!update)
        return;
    // A player whose profess is 0 has the whole skill bar hidden, whatever the other packets hold.
    if (update->profess() == 0) {
        setShown("skill_node", false);
        return;
    }
    setShown("skill_node", true);
    const auto* cds = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SKILL_CD>();
    if (!cds || cds->skillcd_size() == 0 || !allSlotWidgets())
        return;
    // Every slot is hidden first, so one that finds no matching skill below stays hidden.
    for (int n = 1; n <= kSlots; ++n)
        setShown(slotName("skill_node_", n), false);
    const auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SKILL_LIST>();
    if (!list)
        return;
    const int slots = std::min(kSlots, cds->skillcd_size());
    for (const proto::SKILL_INFO& skill : list->allskills()) {
        // The slot comes from the skill's place in the cooldown packet, not in the skill list:
        // with cooldown ids 7 and 9, skill 9 lands in slot 2. 0 means not found, and such a skill
        // is skipped; of equal ids the first place wins.
        int slot = 0;
        for (int n = 0; n < slots && !slot; ++n)
            if (cds->skillcd(n).skillid() == skill.skillid())
                slot = n + 1;
        if (!slot)
            continue;
        const int length = cds->skillcd(slot - 1).lasttime();
        auto* spriteNode = getNodeByName(slotName("node_sprite_skill_", slot));
        auto* panel = getNodeByName(slotName("panel_skill_", slot));
        // The old tick is stopped before its sweep is removed and the slot filled anew, so a
        // refresh during a cooldown does not leave two ticks on one slot.
        m_pUINode->unschedule(tickKey(slot));
        spriteNode->removeAllChildren();
        e2d::SpritePtr icon = iconSprite(VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(skill.icon())
                                                               : skill.icon());
        e2d::SpritePtr cover = icon ? iconSprite(kSweepPicture) : nullptr;
        if (!icon || !cover)
            return;
        const e2d::Size area = panel->getContentSize();
        // Scales a picture to half the panel on each axis separately: a 50 x 50 icon on a 100 x 80
        // panel gets 1.0 and 0.8. A picture with no size keeps its scale, which avoids a division
        // by zero.
        const auto fit = [&](e2d::Node& node) {
            const e2d::Size own = node.getContentSize();
            if (own.width > 0 && own.height > 0)
                node.setScale(area.width * 0.5f / own.width, area.height * 0.5f / own.height);
        };
        fit(*icon);
        spriteNode->addChild(icon);
        panel->setVisible(true);
        setShown(slotName("skill_node_", slot), true);
        fit(*cover);
        // Must come before the tick is scheduled, since tickSlot takes the elapsed time and the
        // length from the slot set here.
        fillSlot(slot, skill, length);
        if (length != 0) {
            // The panel carries the press handler; it stays hidden while the sweep runs, until
            // tickSlot or stopSkillAllSchedule shows it again.
            panel->setVisible(false);
            auto sweep = e2d::ui::ProgressTimer::create(cover);
            sweep->setName(sweepName(slot));
            sweep->setType(e2d::ui::ProgressTimer::Type::RADIAL);
            sweep->setReverseDirection(true);
            sweep->setPercentage(100.f);
            sweep->setPosition(icon->getPosition());
            sweep->setScale(icon->getScaleX(), icon->getScaleY());
            spriteNode->addChild(sweep);
            m_pUINode->schedule([this, slot](float dt) { tickSlot(slot, dt); }, kTick, tickKey(slot));
        }
    }
}

void VXUIJump::fillSlot(int slot, const proto::SKILL_INFO& skill, int length)
{
    // Slots are numbered from 1 in widget names and from 0 in the array. The elapsed time restarts
    // at 0 with each fill, and the length is what the packet says now.
    m_slots[slot - 1] = Slot{0.f, length};
    if (length != 0)
        return;
    if (auto* text = find<e2d::ui::Text>(slotName("text_cd_", slot)))
        text->setString("");
    if (auto* panel = find<e2d::ui::Widget>(slotName("panel_skill_", slot))) {
        // The id is copied for the handler, because the skill belongs to a saved packet that may
        // be replaced before the press.
        const int id = skill.skillid();
        panel->setTouchEnabled(true);
        panel->addTouchEventListener([this, id](e2d::ui::Widget*, TouchType type) {
            if (type == TouchType::ENDED)
                useSkill(id);
        });
    }
}

void VXUIJump::tickSlot(int slot, float dt)
{
    Slot& s = m_slots[slot - 1];
    auto* spriteNode = getNodeByName(slotName("node_sprite_skill_", slot));
    auto* text = find<e2d::ui::Text>(slotName("text_cd_", slot));
    // The sweep is drawn from the time before this step and the text from the time after it. With
    // a length of 2, 1 s elapsed and a step of 0.5, the sweep shows 50 and the text floor(1.5) =
    // 1.
    if (s.elapsed < static_cast<float>(s.length)) {
        if (spriteNode)
            if (auto* sweep = dynamic_cast<e2d::ui::ProgressTimer*>(spriteNode->getChildByName(sweepName(slot))))
                sweep->setPercentage(static_cast<float>(coolDownPercent(s.elapsed, s.length)));
        s.elapsed += dt;
        if (text)
            text->setString(coolDownText(s.elapsed, s.length));
    }
    // Tested again after the step and not as an else, so the tick that reaches the end also cleans
    // up and no finished sweep waits for another tick.
    if (s.elapsed >= static_cast<float>(s.length)) {
        m_pUINode->unschedule(tickKey(slot));
        if (spriteNode)
            spriteNode->removeChildByName(sweepName(slot));
        setShown(slotName("panel_skill_", slot), true);
        if (text)
            text->setString("");
    }
}

// Picks the target in order: the object pointed at, else the nearest one in range, else none. A
// pointed object that no longer exists ends the call early, before the sweeps are cleared.
void VXUIJump::useSkill(int skillId)
{
    Client* client = Client::s_instance;
    GameRunDataEx* data = runData();
    LocalPlayer* player = client ? client->getLocalPlayer() : nullptr;
    if (client && player) {
        auto send = [&](ClientActiveObject* object) {
            // An object of another class or one without a name sends nothing. For an entity that
            // is not a player the player id goes as 0, and the object id tells the target.
            auto* entity = dynamic_cast<GenericCAO*>(object);
            if (!entity || entity->getName().empty())
                return;
            const int pid = entity->isPlayer() ? static_cast<int>(entity->getPlayerId()) : 0;
            client->sendUseSkill(skillId, pid, entity->getPosition(), entity->getObjectId());
        };
        if (data && data->pointed.type == POINTEDTHING_OBJECT) {
            ClientActiveObject* object = client->getEnv().getActiveObject(data->pointed.object_id);
            if (!object)
                return;
            send(object);
        } else {
            std::vector<DistanceSortedActiveObject> near;
            client->getEnv().getActiveObjects(player->getPosition(), kTargetRange, near);
            std::sort(near.begin(), near.end());
            // The test for an empty list has to come first, as front() needs an element. With
            // nothing in range, or the player's own object nearest, the skill goes without a
            // target: zero ids and a zero position.
            if (near.empty() || near.front().obj == player->avatar || near.front().obj->isLocalPlayer())
                client->sendUseSkill(skillId, 0, v3f(0, 0, 0), 0);
            else
                send(near.front().obj);
        }
    }
    // Also runs when no request went out, for example without a client. The next cooldown packet
    // draws the slots again through showSkilIcon.
    stopSkillAllSchedule();
}

void VXUIJump::stopSkillAllSchedule()
{
    if (!allSlotWidgets())
        return;
    for (int n = 1; n <= kSlots; ++n) {
        // Ticks are stopped along with their sweeps; one left running would go on writing its
        // countdown into the text cleared below.
        m_pUINode->unschedule(tickKey(n));
        getNodeByName(slotName("node_sprite_skill_", n))->removeChildByName(sweepName(n));
        setShown(slotName("panel_skill_", n), true);
        if (auto* text = find<e2d::ui::Text>(slotName("text_cd_", n)))
            text->setString("");
    }
}
