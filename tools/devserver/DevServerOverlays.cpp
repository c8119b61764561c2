// What the overlays above heads show of the scripted objects: the boars carry a name with a
// level, a health bar colour, satiety and love, and say a line every 10 s (OBJ_SAY, shown for
// 5 s); the walker has a name colour of its own that blinks, a family and a title, and says a
// chat line on the world channel every 10 s, under its player id, so its bubble shows over it.
// "/boars" brings the boars and the walker in front of the speaker, and they speak at once.
#include "DevServerInternal.h"
#include "WorldObjects.h"

#include <cmath>
#include <sstream>

#include "constants.h"
#include "packet_toclient.pb.h"
#include "util/serialize.h"

namespace devserver {
namespace {

// The object commands of the overlays, in the wire form of object messages.
std::string condition(s16 damage, s16 hp, u16 satiety, s16 love)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 4);
    writeS16(os, damage);
    writeS16(os, hp);
    writeU16(os, satiety);
    writeU16(os, static_cast<u16>(love));
    return os.str();
}

std::string level(u8 lv, const std::string& displayName)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 21);
    writeU8(os, lv);
    writeU8(os, 1);
    os << serializeString(displayName);
    return os.str();
}

std::string family(const std::string& name)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 11);
    os << serializeString(name);
    return os.str();
}

std::string title(u32 colour, const std::string& name)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 12);
    writeU32(os, 0);
    writeU32(os, colour);
    os << serializeString(name);
    return os.str();
}

std::string nameColour(u32 colour, bool blink)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 17);
    writeU32(os, colour);
    writeU8(os, blink ? 1 : 0);
    return os.str();
}

// Every this many seconds each boar and the walker say their next line.
constexpr double kSayInterval = 10.0;
// A boar's line shows this long.
constexpr int kSaySeconds = 5;

const char* const kBoarLines[] = {"Oink!", "[f0c040]Grunt#... snuffle", "Acorns, anyone?"};
const char* const kWalkerLines[] = {"Nice day for building.", "Have you seen the [40c0ff]boars#?",
                                    "I walk in circles all day."};

} // namespace
} // namespace devserver

void WorldObjects::dressForOverlays(const Object& o, ObjectProperties& prop, std::vector<std::string>& messages)
{
    if (o.kind == Object::Mob) {
        // The first boar: a green bar, hungry, fond of the player (three hearts); the second:
        // five levels up, the default red bar, no satiety, hostile (the skull).
        const bool first = o.id == FIRST_ID + 1;
        prop.hpbar_color = first ? 0x30C040 : 0;
        prop.eatfull_max = first ? 10 : 0;
        prop.love_max = 100;
        messages.push_back(devserver::condition(0, first ? 7 : 10, first ? 6 : 0, first ? 60 : -20));
        messages.push_back(devserver::level(first ? 1 : 6, first ? "Boar" : "Wild boar"));
    } else if (o.kind == Object::Walker) {
        messages.push_back(devserver::nameColour(0xFF40E0FF, true));
        messages.push_back(devserver::family("Stonecutters"));
        messages.push_back(devserver::title(0xFFFFD040, "Master builder"));
    }
}

namespace devserver {

void DevServer::stepOverlays(double now)
{
    if (m_lastSay != 0 && now - m_lastSay < kSayInterval)
        return;
    m_lastSay = now;
    const int turn = m_sayTurn++;
    for (const WorldObjects::Object& o : m_objects->objects()) {
        if (o.kind == WorldObjects::Object::Mob) {
            proto::PROTO_TOCLIENT_OBJ_SAY say;
            say.set_objid(o.id);
            say.set_msg(kBoarLines[(turn + o.id) % 3]);
            say.set_delay(kSaySeconds);
            for (auto& p : m_players)
                if (p->stage == Player::Playing)
                    send(*p, say);
        } else if (o.kind == WorldObjects::Object::Walker) {
            for (auto& p : m_players)
                if (p->stage == Player::Playing)
                    sendChatLine(*p, kWalkerLines[turn % 3], proto::CHAT_CHANNEL_WORLD, o.name, o.id, "");
        }
    }
}

bool DevServer::onOverlaysCommand(Player& p, const std::string& text)
{
    if (text != "/boars")
        return false;
    // Yaw a looks along (-sin a, cos a); "right" is (cos a, sin a).
    const float a = p.yaw * 3.14159265f / 180.f;
    const v3f ahead(-std::sin(a), 0, std::cos(a)), right(std::cos(a), 0, std::sin(a));
    const v3f places[] = {p.position + ahead * (4 * BS) - right * (1.5f * BS),
                          p.position + ahead * (4.5f * BS) + right * (1.5f * BS), p.position + ahead * (7 * BS)};
    std::string moves;
    for (int i = 0; i < 3; ++i)
        moves += m_objects->summon(static_cast<u16>(WorldObjects::FIRST_ID + (i + 1) % 3), places[i]);
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES messages;
    messages.set_datas(moves);
    for (auto& other : m_players)
        if (other->stage == Player::Playing)
            send(*other, messages);
    // They speak at once.
    m_lastSay = 0;
    m_log << "client " << p.id << ": the boars and the walker came over" << std::endl;
    return true;
}

} // namespace devserver
