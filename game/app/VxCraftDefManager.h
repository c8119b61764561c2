#pragma once
// VxCraftDefManager: the crafting recipes of one world connection, from the server's
// "TOCLIENT_CRAFTITEMDEF" messages. The controller makes one per connection
// (createCraftdef_manager) and frees it when the world is left.
//
// This least form keeps the messages as they came, in order; the recipe lists, groups and
// categories that the crafting screens read are built on them with those screens.
//
// Threads: GL thread only.
#include <vector>

#include "packet_toclient.pb.h"

class VxCraftDefManager
{
public:
    virtual ~VxCraftDefManager() = default;

    void fillData(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message) { m_messages.push_back(message); }
    const std::vector<proto::PROTO_TOCLIENT_CRAFTITEMDEF>& getMessages() const { return m_messages; }

private:
    std::vector<proto::PROTO_TOCLIENT_CRAFTITEMDEF> m_messages;
};

inline VxCraftDefManager* createCraftdef_manager()
{
    return new VxCraftDefManager();
}
