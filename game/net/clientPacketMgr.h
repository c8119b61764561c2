#pragma once
// The saved-packet cache: for each server-to-client command id, a copy of the last
// message of that command that the world client chose to keep. Screens, the game
// controller and the world client's getters read it whenever they need received state.
//
// The cache owns what it stores: a message comes in by deep copy and leaves when it is
// replaced, when the cache is cleared or destroyed. A pointer returned by
// findClientSavePacket stays valid until the next save under the same id, clearPacket
// or deleteself.
//
// GL thread only; no lock.
#include <map>
#include <memory>

#include "ProtoCommands.h"

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

class clientPacketMgr
{
public:
    static clientPacketMgr* getInstance();

    // Stores a deep copy of `message` under `id`, replacing (and freeing) what was stored
    // there; the caller keeps its message. A null message changes nothing.
    void addClientSavePacket(int id, const google::protobuf::Message* message);
    // Stores a deep copy under the server command that carries M.
    template <class M>
    void keep(const M& message)
    {
        addClientSavePacket(proto::toClientCommand<M>(), &message);
    }
    // The stored message of `id`, or null; the cache keeps it. Cast it to the command's
    // message class.
    google::protobuf::Message* findClientSavePacket(int id) const;
    // Typed form of findClientSavePacket: null also when the stored message is of another
    // class.
    template <class M>
    M* find(int id) const
    {
        return dynamic_cast<M*>(findClientSavePacket(id));
    }
    // The stored message of the server command that carries M.
    template <class M>
    M* find() const
    {
        return find<M>(proto::toClientCommand<M>());
    }
    // Frees every stored message.
    void clearPacket();
    // Frees every stored message and the cache itself; the next getInstance makes a new
    // empty one.
    static void deleteself();

    ~clientPacketMgr();

private:
    clientPacketMgr();

    std::map<int, std::unique_ptr<google::protobuf::Message>> savedPackets;
};
