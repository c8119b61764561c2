/*
 * Keeps one owned message per command id in a map, behind an instance created on first use and
 * dropped by deleteself.
 */
#include "net/clientPacketMgr.h"

#include <google/protobuf/message.h>

namespace {
clientPacketMgr* s_cache = nullptr;
}

clientPacketMgr::clientPacketMgr() = default;
clientPacketMgr::~clientPacketMgr() = default;

clientPacketMgr* clientPacketMgr::getInstance()
{
    if (!s_cache)
        s_cache = new clientPacketMgr();
    return s_cache;
}

void clientPacketMgr::addClientSavePacket(int id, const google::protobuf::Message* message)
{
    if (!message)
        return;
    // New() on the source picks its concrete class, which is what lets the dynamic_cast in find
    // succeed later.
    std::unique_ptr<google::protobuf::Message> copy(message->New());
    copy->CopyFrom(*message);
    savedPackets[id] = std::move(copy);
}

google::protobuf::Message* clientPacketMgr::findClientSavePacket(int id) const
{
    auto it = savedPackets.find(id);
    return it == savedPackets.end() ? nullptr : it->second.get();
}

void clientPacketMgr::clearPacket()
{
    savedPackets.clear();
}

void clientPacketMgr::deleteself()
{
    // Deleting null does nothing, so this may run twice or before the first getInstance.
    delete s_cache;
    s_cache = nullptr;
}
