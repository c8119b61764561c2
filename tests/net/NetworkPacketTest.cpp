// NetworkPacket's payload: command id, big-endian, then the message; incomplete messages
// give nothing to send.
#include "NetworkPacket.h"

#include "packet_toserver.pb.h"

TEST(NetworkPacket, PayloadIsTheBigEndianCommandFollowedByTheMessage)
{
    proto::PROTO_TOSERVER_CHAT_MESSAGE chat;
    chat.set_msg("hello");
    chat.set_toplayer("you");
    NetworkPacket packet(&chat, 0, 0x1234);
    EXPECT_EQ(&chat, packet.getMessage());
    EXPECT_EQ(0x1234, packet.getCommand());
    EXPECT_EQ(0, packet.getPeerId());
    // The buffer starts with the command id, 0x1234 as 12 34, and holds no length prefix.
    EXPECT_EQ(std::string("\x12\x34", 2) + chat.SerializeAsString(), packet.getBuffer());

    // With no field set the message adds no bytes, so only the id 17, hex 11, is left.
    proto::PROTO_TOSERVER_INIT2 empty;
    EXPECT_EQ(std::string("\x00\x11", 2), NetworkPacket(&empty, 0, 17).getBuffer());
}

TEST(NetworkPacket, MessagesLackingRequiredFieldsAreNotEncoded)
{
    proto::PROTO_TOSERVER_ACHIEVEMENT_GET get; // achid is required
    EXPECT_EQ("", NetworkPacket(&get, 0, 76).getBuffer());
    // Being set is what counts, not the value: -1 satisfies the required field.
    get.set_achid(-1);
    EXPECT_EQ(std::string("\x00\x4c", 2) + get.SerializeAsString(), NetworkPacket(&get, 0, 76).getBuffer());
    // A null message takes the same way out as an incomplete one: an empty buffer, without even
    // the id.
    EXPECT_EQ("", NetworkPacket(nullptr, 0, 76).getBuffer());
}
