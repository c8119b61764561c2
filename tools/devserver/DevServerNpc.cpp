// A character to talk to: "/npc" brings the miner beside the spawn (an object of the player's
// figure, standing still) for the speaker and sends the dialog NPC_DIALOG with three talks
// (three answers, one, none); a tap on the miner (INTERACT place on its object) sends the
// dialog too. The answers (NPC_DIALOG 124) are recorded (`npcAnswers`) and logged; the client
// walks the talks itself. "/npc close" sends an empty dialog, which closes it.
#include "DevServerInternal.h"

#include "WorldObjects.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr u16 kNpcObject = 1010;
// Beside the spawn at node (8, ground, 8), in the first view of a player who looks along +z.
constexpr int kNpcX = 10, kNpcZ = 12;

struct Talk {
    const char* message;
    std::vector<const char*> answers;
    const char* icon;
    const char* face;
    int faceX, faceY;
    int xoffset;
};

const Talk kTalks[] = {
    {"Hello, stranger! The mine below is deep. Do you want to dig with me?",
     {"Not now", "Tell me more", "Yes, let's dig"}, "npc_miner.png", "npc_blush.png", 100, 142, 220},
    {"Bring me ten stones and I will make you a better pick.", {"I will"}, "npc_miner.png", "", 0, 0, 220},
    {"Good luck down there. Tap anywhere to go.", {}, "", "", 0, 0, 220},
};

} // namespace

void DevServer::registerNpcHandlers()
{
    on<proto::PROTO_TOSERVER_NPC_DIALOG>([this](Player& p, const google::protobuf::Message& message) {
        const auto& answer = static_cast<const proto::PROTO_TOSERVER_NPC_DIALOG&>(message);
        {
            std::lock_guard<std::mutex> lock(m_guideMutex);
            m_npcAnswers.emplace_back(answer.dialogidx(), answer.mytalkidx());
        }
        m_log << "client " << p.id << ": answered talk " << answer.dialogidx() << " with " << answer.mytalkidx()
              << std::endl;
    });
}

std::vector<std::pair<int, int>> DevServer::npcAnswers() const
{
    std::lock_guard<std::mutex> lock(m_guideMutex);
    return m_npcAnswers;
}

void DevServer::sendNpcDialog(Player& p)
{
    proto::PROTO_TOCLIENT_NPC_DIALOG dialog;
    for (const Talk& t : kTalks) {
        proto::NPC_TALK* talk = dialog.add_talklist();
        talk->set_npcid(kNpcObject);
        talk->set_npcname("Miner Bo");
        talk->set_npcicon(t.icon);
        talk->set_msg(t.message);
        for (const char* answer : t.answers)
            talk->add_mytalk(answer);
        if (*t.face) {
            talk->set_npcface_icon(t.face);
            talk->mutable_npcface_pos()->set_x(t.faceX);
            talk->mutable_npcface_pos()->set_y(t.faceY);
        }
        talk->set_npc_xoffset(t.xoffset);
    }
    send(p, dialog);
}

void DevServer::showNpc(Player& p)
{
    if (!m_npcShown.insert(p.id).second)
        return;
    const v3f feet(kNpcX * BS, (m_world.groundHeight(kNpcX, kNpcZ) + 0.5f) * BS, kNpcZ * BS);
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD add;
    // It faces the spawn (-z).
    add.set_datas(WorldObjects::removeAdd({}, {{kNpcObject, WorldObjects::playerInit(kNpcObject, "Miner Bo", 0, feet, 180)}}));
    send(p, add);
}

bool DevServer::onNpcCommand(Player& p, const std::string& text)
{
    if (text == "/npc close") {
        send(p, proto::PROTO_TOCLIENT_NPC_DIALOG());
        return true;
    }
    if (text != "/npc")
        return false;
    showNpc(p);
    sendNpcDialog(p);
    return true;
}

bool DevServer::onNpcInteract(Player& p, const proto::PROTO_TOSERVER_INTERACT& interact)
{
    if (interact.action() != proto::INTERACT_ACTION_PLACE || interact.pointed().type() != 2 ||
        interact.pointed().object_id() != kNpcObject)
        return false;
    sendNpcDialog(p);
    return true;
}

} // namespace devserver
