#pragma once
// The family screens' fixture: the social screens' set-up (screen manager started, the common
// posts watched, widget readers) with a world client joined to the devserver in this process.
#include "../hud/JoinedFixture.h"
#include "../social/SocialFixture.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"

#include "net/clientPacketMgr.h"

#include "packet_toclient.pb.h"

namespace familytest {

class FamilyFixture : public hudtest::JoinedFixture<socialtest::SocialFixture> {
protected:
    template <class M>
    const M* saved() const
    {
        return clientPacketMgr::getInstance()->find<M>();
    }
    // Leaves and joins again under another name, the saved packets forgotten.
    void rejoinAs(const std::string& name)
    {
        if (join)
            join->leave();
        join.reset();
        clientPacketMgr::getInstance()->clearPacket();
        joinAs(name);
    }
    void say(const std::string& line) { join->client()->sendChatMessage(line, 4, ""); }
    bool inFamily() const
    {
        const auto* info = saved<proto::PROTO_TOCLIENT_FAMILY_INFO>();
        return info && info->has_family();
    }
    // The family of the saved list with that name, else null.
    const proto::PROTO_FAMILY_INFO* listed(const std::string& name) const
    {
        if (const auto* list = saved<proto::PROTO_TOCLIENT_FAMILY_LIST>())
            for (const auto& f : list->familylist())
                if (f.name() == name)
                    return &f;
        return nullptr;
    }
};

} // namespace familytest
