// Skills, professions, buffs and the player's actions: the skill list, cooldowns and uses,
// learning skills; the professions offered and the one chosen; the buffs on the player and
// their cancelling; the list of actions the player can play.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "NetworkPacket.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/numeric.h"

using namespace clientmsg;

// ---- Skills ----

void Client::handleCommand_Skill_List(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Skill_CD(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Skill(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendSkillLearn(const std::map<int, int>& levels)
{
    proto::PROTO_TOSERVER_SKILL_LEARN msg;
    for (const auto& entry : levels) {
        auto* learn = msg.add_learn();
        learn->set_skillid(entry.first);
        learn->set_skilllev(entry.second);
    }
    sendMessage(msg);
}

void Client::sendUseSkill(int skillid, int targetid, v3f targetpos, int caoid)
{
    proto::PROTO_TOSERVER_SKILL msg;
    msg.set_skillid(skillid);
    msg.set_targetid(targetid);
    // World units to nodes, toward zero; far positions give the nearest whole numbers.
    setPos(msg.mutable_targetpos(), saturatingCast<int>(targetpos.X / 10.0), saturatingCast<int>(targetpos.Y / 10.0),
           saturatingCast<int>(targetpos.Z / 10.0));
    msg.set_caoid(caoid);
    sendMessage(msg);
}

// ---- Professions ----

void Client::handleCommand_Select_Profess(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (message<proto::PROTO_TOCLIENT_SELECT_PROFESS>(pkt).allprofess_size() > 0)
        show("profession");
}

void Client::sendSelectProfess(int profess)
{
    proto::PROTO_TOSERVER_SELECT_PROFESS msg;
    msg.set_profess(profess);
    sendMessage(msg);
}

// ---- Buffs ----

void Client::handleCommand_Buff(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_PlayerBuff(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendCancelBuffId(int buffid)
{
    proto::PROTO_TOSERVER_BUFF_CANCEL msg;
    msg.set_buffid(buffid);
    sendMessage(msg);
}

// ---- The player's actions ----

void Client::handleCommand_ActionList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    hide("main");
    show("player_action");
}

void Client::sendActionList(int)
{
    proto::PROTO_TOSERVER_ACTION_LIST msg;
    sendMessage(msg);
}
