#pragma once
// One direction's command table of the game protocol, and for the server-to-client
// direction the dispatcher.
//
// Indexed directly by command id: each entry holds an empty instance of the command's
// message class, its name (such as "TOCLIENT_CHAT_MESSAGE") and its listeners.
// processPacket parses received bytes into a new message of the entry's class, calls
// the listeners with it, frees it and posts the command's name through the notification
// centre with a null argument. Bytes that do not parse are dropped: no listener runs
// and nothing is posted (the log line that says so is rate-limited, since a server can
// send such bytes at will). An exception from a listener ends that message's listener
// calls (the name is still posted) and is logged and dropped.
//
// GL thread only; no lock.
#include "app/core/VxCowList.h"
#include "app/core/VxNotificationCenter.h"
#include "net/NetLog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

struct PacketInfo
{
    PacketInfo();
    ~PacketInfo();
    PacketInfo(PacketInfo&&) noexcept;
    PacketInfo& operator=(PacketInfo&&) noexcept;

    std::unique_ptr<google::protobuf::Message> prototype; // null in an empty entry
    int command = 0;                                      // 0 marks an empty entry
    bool reliable = false;
    int channel = 0;
    std::string name;
    VxCowList<std::function<void(google::protobuf::Message*, int)>> peerListeners;
    VxCowList<std::function<void(google::protobuf::Message*)>> listeners;
    VxNotificationCenter::NameCache nameCache; // where `name`'s observers are
};

class VxProto
{
public:
    explicit VxProto(int count);
    ~VxProto();

    // Registers a command: a null message or a negative id is ignored, the table grows
    // for a higher id, and the first registration of an id wins. The table keeps its own
    // empty instance of the message's class.
    void registerPacket(int command, const google::protobuf::Message* message, bool reliable, int channel,
                        const char* name);
    void registerPacket(int command, const google::protobuf::Message& message, bool reliable, int channel,
                        const char* name);

    // Appends a listener to an id's list (the id need not be registered); an id outside
    // the table is ignored.
    void addListener(int command, std::function<void(google::protobuf::Message*)> listener);
    void addListenerPeer(int command, std::function<void(google::protobuf::Message*, int)> listener);
    // Empties every entry's listener lists.
    void clearListener();

    // Writes the entry's channel and reliability for an id inside the table.
    void getCmdInfo(int command, int& channel, bool& reliable) const;
    // The entry of an id inside the table, else null.
    const PacketInfo* getPacketInfo(int command) const;
    // A new message of the command's class parsed from the bytes (the caller owns it);
    // null for an unknown id or bytes that do not parse.
    google::protobuf::Message* getPacket(int command, const unsigned char* data, int length) const;
    // Parses, calls the listeners (peer listeners first, each list in the order added),
    // frees the message and posts the command's name. Returns whether the message parsed
    // (and the name was posted). Listeners may add or clear listeners and register
    // commands while they run: the dispatch goes on over the lists as they were when it
    // began, and changes take effect from the next message.
    bool processPacket(int command, const unsigned char* data, int length, int peer);

    size_t size() const { return packetInfos.size(); }
    // Number of registered (non-empty) entries.
    size_t registeredCount() const;

private:
    void grow(size_t count);
    bool inRange(int command) const { return command >= 0 && static_cast<size_t>(command) < packetInfos.size(); }

    // Entries never move when the table grows, so a dispatch keeps its entry and name
    // while listeners register new commands.
    std::vector<std::unique_ptr<PacketInfo>> packetInfos;
    NetLogLimiter parseFailureLog;
};
