/*
 * Gives the family screens guarded access to the client singleton, the local player and the saved
 * family list, and builds the text for a family's age. The lookups test the pointers they follow
 * and answer false or null when one is missing, so callers need no client check of their own.
 */
#include "family/FamilyKit.h"

#include "LocalPlayer.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotification.h"
#include "app/core/VxSafeFormat.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"
#include "world/ClientHost.h"

#include "packet_toclient.pb.h"
#include "ui/Widget.h"

namespace familykit {

bool withClient(const std::function<void(Client&)>& fn)
{
    if (!Client::s_instance)
        return false;
    fn(*Client::s_instance);
    return true;
}

LocalPlayer* localPlayer()
{
    return Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
}

bool inFamily()
{
    LocalPlayer* player = localPlayer();
    return player && player->isJoinFamily();
}

bool forbiddenText(const std::string& text)
{
    // A client without a host also gives false.
    return Client::s_instance && Client::s_instance->getHost() && Client::s_instance->getHost()->isHaveSpecialChar(text);
}

const proto::PROTO_TOCLIENT_FAMILY_LIST* savedList()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_LIST>();
}

// The result points into the saved list, so it must not outlive that message. The first match wins
// if an id repeats.
const proto::PROTO_FAMILY_INFO* listedFamily(int fid)
{
    if (const auto* list = savedList())
        for (const auto& family : list->familylist())
            if (family.fid() == fid)
                return &family;
    return nullptr;
}

std::string foundedText(int seconds)
{
    struct Unit {
        int size;
        const char* key;
    };
    static const Unit kUnits[] = {{86400, "day"}, {3600, "hour"}, {60, "minute"}, {1, "second"}};
    const Unit* unit = &kUnits[3];
    // Units run from largest to smallest, so the first that fits is the largest. 90000 seconds
    // selects 86400 and gives 1 day; the remaining 3600 are dropped by the integer division.
    for (const Unit& u : kUnits)
        if (seconds >= u.size) {
            unit = &u;
            break;
        }
    return formatPrintf("%d%s%s%s",
                        {seconds / unit->size, std::string(getStrData(unit->key)), std::string(getStrData("qian")),
                         std::string(getStrData("create"))},
                        255);
}

} // namespace familykit
