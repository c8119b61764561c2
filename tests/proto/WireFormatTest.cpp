// The schema on the wire: hand-written bytes against the generated classes.
#include "ProtoFixtures.h"

#include <google/protobuf/unknown_field_set.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace prototest;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// Checks the generated proto2 classes against bytes assembled with varintField, bytesField and
// fixed32Field or written out as hex, so a changed field number or integer encoding shows up as a
// byte difference. Some tests go one way, from setters to bytes; others parse prepared bytes and
// inspect the resulting message. Where a table names message types as strings, newMessage creates
// them and descriptors and reflection reach their fields. The tests share no state, and serialised
// bytes are mostly compared through hex so that a mismatch prints readably.
TEST(WireFormat, SignedCoordinatesAreZigzagVarints) {
    struct Case {
        int x, y, z;
        std::string bytes;
    };
    // Zigzag maps n >= 0 to 2n and n < 0 to -2n - 1, so -1 gives 1, -64 gives 127 and -65 gives
    // 129. The second row straddles the one-byte limit of 127, and the third takes both ends of
    // the 32-bit range. The zero coordinates are expected on the wire because a proto2 field that
    // has been set is written even when it holds its default.
    const Case cases[] = {
        {-1, 0, 1, varintField(1, 1) + varintField(2, 0) + varintField(3, 2)},
        {-64, 63, -65, varintField(1, 127) + varintField(2, 126) + varintField(3, 129)},
        {INT_MIN, INT_MAX, 0, varintField(1, 0xffffffffu) + varintField(2, 0xfffffffeu) + varintField(3, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        proto::PROTO_V3S32 v;
        v.set_x(c.x);
        v.set_y(c.y);
        v.set_z(c.z);
        EXPECT_EQ(hex(v.SerializeAsString()), hex(c.bytes));

        // Parsing starts from the hand-written bytes, not from the serialised output, so an
        // encoder and decoder that were wrong in the same way could not cancel out.
        proto::PROTO_V3S32 back;
        ASSERT_TRUE(back.ParseFromString(c.bytes));
        EXPECT_EQ(back.x(), c.x);
        EXPECT_EQ(back.y(), c.y);
        EXPECT_EQ(back.z(), c.z);
    }
    proto::PROTO_V2S32 size;
    size.set_x(-2);
    size.set_y(2);
    // 08 and 10 are the varint tags of fields 1 and 2 (number * 8 + wire type 0); -2 zigzags to 3
    // and 2 to 4.
    EXPECT_EQ(hex(size.SerializeAsString()), "08031004");
    proto::PROTO_TOCLIENT_STOP_SOUND stop;
    stop.set_handle(-1);
    EXPECT_EQ(hex(stop.SerializeAsString()), "0801");
    // A plain int32 would take ten bytes for -1.
    proto::PROTO_TOCLIENT_HELLO hello;
    hello.set_deployed(-1);
    // One tag byte plus ten for the value: a negative int32 is sign-extended to 64 bits, and at
    // seven bits per byte that fills ten.
    EXPECT_EQ(hello.SerializeAsString().size(), 11u);
}

// A submessage is written as a length-delimited field whose payload is its own serialisation, with
// the zigzag coordinates inside it.
TEST(WireFormat, NestedCoordinatesTravelInsideTheirRecord) {
    proto::PROTO_TOSERVER_PLAYERPOS pos;
    pos.mutable_position()->set_x(123);
    pos.mutable_position()->set_y(-50);
    pos.mutable_position()->set_z(2000);
    pos.set_keypressed(0x81);
    // Zigzag values: 123 becomes 246, -50 becomes 99 and 2000 becomes 4000. The key bits in field
    // 5 are a plain varint, so 0x81 goes out undoubled.
    const std::string inner = varintField(1, 246) + varintField(2, 99) + varintField(3, 4000);
    EXPECT_EQ(hex(pos.SerializeAsString()), hex(bytesField(1, inner) + varintField(5, 0x81)));
}

// proto2 lists are unpacked: one tag per element, never one length-delimited block.
TEST(WireFormat, RepeatedNumbersAreOneTaggedVarintEach) {
    proto::PROTO_TOCLIENT_TITLE_MY titles;
    for (int id : {1, 2, 300}) titles.add_mytitle(id);
    // 300 needs two bytes, low seven bits first: 0x2c with the continuation bit gives ac, then 300
    // >> 7 gives 02.
    EXPECT_EQ(hex(titles.SerializeAsString()), "0801080208ac02");

    proto::PROTO_TOSERVER_MAILREAD read;
    read.add_delid(-1);
    read.add_readid(4);
    // readid is field 1 and goes out before delid, field 3, although it was added second. The -1
    // is sign-extended to 64 bits, not zigzagged.
    EXPECT_EQ(hex(read.SerializeAsString()), hex(varintField(1, 4) + varintField(3, 0xffffffffffffffffull)));

    proto::PROTO_TOSERVER_REMOVED_SOUNDS removed;
    for (int id : {5, 6, 7}) removed.add_soundlist(id);
    // The count is an ordinary field that the list does not update, so it has to be set after the
    // last add. It is field 1 and precedes the elements on the wire.
    removed.set_server_ids(removed.soundlist_size());
    EXPECT_EQ(hex(removed.SerializeAsString()), "0803100510061007");
}

// The wire is always in ascending field number, whatever the declaration order.
TEST(WireFormat, FieldsGoOutInNumberOrderNotDeclarationOrder) {
    struct Case {
        const char* message;
        int declaredFirst, numberedFirst;
    };
    // Pairs of field numbers in which the higher one is declared earlier in the message.
    const Case cases[] = {{"PROTO_ITEMDEFINITION", 46, 42}, {"PROTO_TASK_ITEM", 9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::unique_ptr<Message> m = newMessage(c.message);
        ASSERT_NE(m, nullptr);
        fillRequired(m.get());
        const Descriptor* type = m->GetDescriptor();
        const FieldDescriptor* early = type->FindFieldByNumber(c.declaredFirst);
        const FieldDescriptor* late = type->FindFieldByNumber(c.numberedFirst);
        // index() is the position in the declaration, so this confirms that the pair really is
        // declared against its numeric order; otherwise the case would prove nothing.
        ASSERT_LT(early->index(), late->index());
        for (const FieldDescriptor* f : {early, late}) {
            // Reflection setters must match the field's C++ type, so a new case may only use
            // string or int32 fields unless a branch is added here.
            if (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
                m->GetReflection()->SetString(m.get(), f, "v");
            } else {
                m->GetReflection()->SetInt32(m.get(), f, 5);
            }
        }
        const std::vector<int> wire = wireFieldNumbers(m->SerializeAsString());
        EXPECT_TRUE(std::is_sorted(wire.begin(), wire.end()));
        // Gives the position of the first occurrence, or wire.size() when the number is absent.
        auto at = [&](int n) { return std::find(wire.begin(), wire.end(), n) - wire.begin(); };
        EXPECT_LT(at(c.numberedFirst), at(c.declaredFirst));
        // Rules out an absent field: with the check above, both positions are below the size, so
        // both fields were written.
        EXPECT_LT(at(c.declaredFirst), static_cast<long>(wire.size()));
    }
}

// Numbers the schema does not declare are kept, copied through the generic
// interface (as the saved-packet cache copies) and written out again unchanged.
TEST(WireFormat, UnknownFieldsSurviveCopyAndReserialisation) {
    struct Case {
        const char* message;
        std::string bytes;
        int unknownNumber;
    };
    // The undeclared field stands last in each row because the output is compared with these same
    // bytes; in the second row 5 therefore follows 22. The rows cover varint, fixed32 and
    // length-delimited unknowns.
    const Case cases[] = {
        {"PROTO_TOCLIENT_CHAT_MESSAGE", bytesField(1, "hi") + varintField(5, 9) + varintField(7, 3), 7},
        {"PROTO_TOCLIENT_FAMILY_REQ", varintField(1, 4) + varintField(22, 1) + bytesField(5, "gap"), 5},
        {"PROTO_TOCLIENT_SKILL_CD", varintField(1, 77), 1},
        {"PROTO_TOCLIENT_PLAYERPOS", fixed32Field(3, 0xdeadbeef), 3},
        {"PROTO_TOCLIENT_HP", bytesField(9, varintField(1, 1) + bytesField(2, "nested")), 9},
        {"PROTO_TOSERVER_LOGOUT", varintField(1000, 1), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::unique_ptr<Message> m = newMessage(c.message);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->ParseFromString(c.bytes));
        // Guards the table: if the schema later declares this number, the case no longer tests an
        // unknown field.
        EXPECT_EQ(m->GetDescriptor()->FindFieldByNumber(c.unknownNumber), nullptr);

        // New() returns an empty message of the same concrete type, owned by the caller.
        std::unique_ptr<Message> copy(m->New());
        copy->CopyFrom(*m);
        const UnknownFieldSet& unknown = copy->GetReflection()->GetUnknownFields(*copy);
        // Must stop the test on failure, since field(0) below needs an element to exist.
        ASSERT_EQ(unknown.field_count(), 1);
        EXPECT_EQ(unknown.field(0).number(), c.unknownNumber);
        // Known fields come first on the wire, the kept unknown field after them.
        EXPECT_EQ(hex(copy->SerializeAsString()), hex(c.bytes));
    }
}

// An enum number the enum does not declare leaves the field unset; the number is
// kept among the unknown fields and goes out again.
TEST(WireFormat, UndeclaredEnumNumbersGoToUnknownFields) {
    struct Case {
        const char* message;
        const char* field;
        // The raw varint as sent, kept at 64 bits so that -1 can be given in its ten-byte form.
        uint64_t number;
        int readsAs;
    };
    const Case cases[] = {
        {"PROTO_TOCLIENT_CHAT_MESSAGE", "channel", 14, proto::CHAT_CHANNEL_NONE},
        {"PROTO_TOCLIENT_CHAT_MESSAGE", "channel", uint64_t(-1), proto::CHAT_CHANNEL_NONE},
        {"PROTO_TOSERVER_CHAT_MESSAGE", "channel", 100, proto::CHAT_CHANNEL_NONE},
        {"PROTO_TOSERVER_DAMAGE", "damagetype", 0, proto::DAMAGE_TYPE_FALL},
        {"PROTO_TOSERVER_INTERACT", "action", 5, proto::INTERACT_ACTION_START_DIG},
        {"PROTO_TOCLIENT_EVERYDAYGIFT", "getstate", 3, proto::GIFT_STATUS_CANNT},
        {"PROTO_TREASURE_INFO", "status", 4, proto::TREASURE_STATUS_LASTTIME},
    };
    for (const Case& c : cases) {
        // The cast to signed makes the trace show -1 instead of 18446744073709551615.
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(int64_t(c.number)));
        std::unique_ptr<Message> m = newMessage(c.message);
        const FieldDescriptor* f = m->GetDescriptor()->FindFieldByName(c.field);
        ASSERT_NE(f, nullptr);
        const std::string bytes = varintField(f->number(), c.number);
        ASSERT_TRUE(m->ParseFromString(bytes));
        const google::protobuf::Reflection* r = m->GetReflection();
        EXPECT_FALSE(r->HasField(*m, f));
        // With the field unset, the getter falls back to its default, so a receiver that skips the
        // HasField check cannot tell this from an absent field.
        EXPECT_EQ(r->GetEnumValue(*m, f), c.readsAs);
        const UnknownFieldSet& unknown = r->GetUnknownFields(*m);
        ASSERT_EQ(unknown.field_count(), 1);
        EXPECT_EQ(unknown.field(0).number(), f->number());
        // The full 64-bit value is kept, not one cut down to the enum's 32 bits; that is what lets
        // -1 go out again byte for byte.
        EXPECT_EQ(unknown.field(0).varint(), c.number);
        EXPECT_EQ(hex(m->SerializeAsString()), hex(bytes));
    }
}

// An absent optional enum reads as the first value its enum declares, which for
// DAMAGE_TYPE is 1, not 0.
TEST(WireFormat, AbsentEnumsReadAsTheirFirstDeclaredValue) {
    EXPECT_EQ(proto::PROTO_TOSERVER_DAMAGE().damagetype(), proto::DAMAGE_TYPE_FALL);
    EXPECT_EQ(int(proto::DAMAGE_TYPE_FALL), 1);
    EXPECT_EQ(proto::PROTO_TOCLIENT_CHAT_MESSAGE().channel(), proto::CHAT_CHANNEL_NONE);
    EXPECT_EQ(proto::PROTO_TOSERVER_TEAM_OP().op(), proto::TEAM_OP_JOIN);
    // Zero is not a declared operation, so an absent op, which reads as TEAM_OP_JOIN, does not
    // read as zero.
    EXPECT_FALSE(proto::TEAM_OP_IsValid(0));
    EXPECT_TRUE(proto::CHAT_CHANNEL_IsValid(13));
    // 13 is accepted and 14 is not, which is why 14 serves as an undeclared channel in the test
    // above.
    EXPECT_FALSE(proto::CHAT_CHANNEL_IsValid(14));
}

// Texts are bytes: any byte sequence passes both ways, with no UTF-8 check.
TEST(WireFormat, TextFieldsCarryArbitraryBytes) {
    // The explicit length is needed because the literal contains a zero byte, where a plain C
    // string would end after two bytes. 0xff never occurs in UTF-8, and 0xc3 lacks its
    // continuation byte.
    const std::string raw("\xff\xfe\x00\xc3(", 5);
    proto::PROTO_TOCLIENT_CHAT_MESSAGE chat;
    chat.set_msg(raw);
    proto::PROTO_TOCLIENT_CHAT_MESSAGE back;
    ASSERT_TRUE(back.ParseFromString(chat.SerializeAsString()));
    EXPECT_EQ(back.msg(), raw);
}
