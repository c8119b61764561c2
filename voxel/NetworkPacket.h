#pragma once
// One protocol message with its peer id and command id: what the world client's
// handlers receive and what Client::Send sends.
//
// The packet does not own its message: a sender owns the message it sends, the
// dispatcher owns a received one until its last listener returns. A handler that needs
// the message later keeps a copy.
#include <string>

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

class NetworkPacket
{
public:
    NetworkPacket(google::protobuf::Message* message, int peerId, int command)
        : message(message), peerId(peerId), command(command)
    {
    }

    google::protobuf::Message* getMessage() const { return message; }
    int getPeerId() const { return peerId; }
    int getCommand() const { return command; }

    // The payload that ClientNet frames: the command id as a big-endian unsigned 16-bit
    // number, then the message's protobuf encoding. A message that lacks a required field
    // (or no message at all) is logged and gives the empty string, which ClientNet
    // refuses to send: such a message must never reach the server.
    std::string getBuffer() const;

private:
    google::protobuf::Message* message;
    int peerId;
    int command;
};
