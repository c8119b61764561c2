// Required fields decide what parses: a body missing one anywhere in the message
// tree is refused, which is how the dispatcher drops incomplete server messages.
#include "ProtoFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace prototest;

namespace {

bool hasRequired(const Descriptor* type) {
    for (int i = 0; i < type->field_count(); ++i) {
        if (type->field(i)->is_required()) return true;
    }
    return false;
}

} // namespace

// Every message of the schema: an empty body parses exactly when nothing is required.
TEST(RequiredFields, EmptyBodyParsesExactlyWhenNothingIsRequired) {
    for (const FileDescriptor* file : schemaFiles()) {
        for (int m = 0; m < file->message_type_count(); ++m) {
            const Descriptor* type = file->message_type(m);
            std::unique_ptr<Message> message = newMessage(type);
            EXPECT_EQ(message->ParseFromString(std::string()), !hasRequired(type)) << type->name();
        }
    }
    // The cases the dispatcher meets most.
    EXPECT_TRUE(proto::PROTO_TOSERVER_LOGOUT().ParseFromString(""));
    EXPECT_TRUE(proto::PROTO_TOCLIENT_PLAYERPOS().ParseFromString(""));
    EXPECT_TRUE(proto::PROTO_TOCLIENT_CHAT_MESSAGE().ParseFromString(""));
    EXPECT_TRUE(proto::PROTO_TOCLIENT_TITLE_ALL().ParseFromString(""));
    EXPECT_FALSE(proto::PROTO_TOCLIENT_HELLO().ParseFromString(""));
}

// Every message with required fields: complete, it round-trips; with any one
// required field cleared it is incomplete and its bytes do not parse.
TEST(RequiredFields, EachMissingRequiredFieldMakesTheBodyUnparseable) {
    for (const FileDescriptor* file : schemaFiles()) {
        for (int m = 0; m < file->message_type_count(); ++m) {
            const Descriptor* type = file->message_type(m);
            if (!hasRequired(type)) continue;
            SCOPED_TRACE(type->name());
            std::unique_ptr<Message> complete = newMessage(type);
            fillRequired(complete.get());
            ASSERT_TRUE(complete->IsInitialized());
            const std::string bytes = complete->SerializeAsString();
            std::unique_ptr<Message> parsed = newMessage(type);
            ASSERT_TRUE(parsed->ParseFromString(bytes));
            EXPECT_EQ(parsed->SerializeAsString(), bytes);

            for (int i = 0; i < type->field_count(); ++i) {
                const FieldDescriptor* f = type->field(i);
                if (!f->is_required()) continue;
                std::unique_ptr<Message> partial(complete->New());
                partial->CopyFrom(*complete);
                partial->GetReflection()->ClearField(partial.get(), f);
                EXPECT_FALSE(partial->IsInitialized()) << f->name();
                std::unique_ptr<Message> reparsed = newMessage(type);
                EXPECT_FALSE(reparsed->ParseFromString(partial->SerializePartialAsString())) << f->name();
            }
        }
    }
}

// An optional or repeated record that is present must be complete itself, so one
// bad entry deep in a list refuses the whole message.
TEST(RequiredFields, AnIncompleteNestedRecordRefusesTheWholeMessage) {
    proto::PROTO_TOCLIENT_INIT_NOROLE noRole;
    EXPECT_TRUE(noRole.IsInitialized());
    proto::PROTO_INIT_ROLE* role = noRole.add_initrolelist();
    fillRequired(role);
    EXPECT_TRUE(proto::PROTO_TOCLIENT_INIT_NOROLE().ParseFromString(noRole.SerializeAsString()));
    role->clear_description();
    EXPECT_FALSE(noRole.IsInitialized());
    EXPECT_FALSE(proto::PROTO_TOCLIENT_INIT_NOROLE().ParseFromString(noRole.SerializePartialAsString()));

    // A mail whose required status carries an undeclared number is incomplete.
    const std::string goodMail = varintField(1, 8) + varintField(2, proto::MAIL_STATUS_RECEIVED);
    const std::string badMail = varintField(1, 9) + varintField(2, 7);
    EXPECT_TRUE(proto::PROTO_MAIL_ITEM().ParseFromString(goodMail));
    EXPECT_FALSE(proto::PROTO_MAIL_ITEM().ParseFromString(badMail));
    proto::PROTO_TOCLIENT_MAILLIST list;
    EXPECT_TRUE(list.ParseFromString(varintField(1, 2) + bytesField(2, goodMail)));
    EXPECT_EQ(list.mailist_size(), 1);
    EXPECT_FALSE(list.ParseFromString(varintField(1, 2) + bytesField(2, goodMail) + bytesField(2, badMail)));

    // The same holds for a required enum of the client's own messages.
    EXPECT_FALSE(proto::PROTO_TOSERVER_TEAM_OP().ParseFromString(varintField(1, 0)));
    EXPECT_TRUE(proto::PROTO_TOSERVER_TEAM_OP().ParseFromString(varintField(1, proto::TEAM_OP_CLOSEDIGHOME)));

    // Four levels down: inventory -> list -> item stack -> count.
    proto::PROTO_TOCLIENT_INVENTORY inventory;
    fillRequired(&inventory);
    proto::PROTO_ITEMSTACK* stack = inventory.mutable_inventoryinfo()->add_m_lists()->add_itemlist();
    EXPECT_FALSE(inventory.IsInitialized());
    fillRequired(inventory.mutable_inventoryinfo()->mutable_m_lists(0));
    fillRequired(stack);
    EXPECT_TRUE(proto::PROTO_TOCLIENT_INVENTORY().ParseFromString(inventory.SerializeAsString()));
    stack->clear_count();
    EXPECT_FALSE(proto::PROTO_TOCLIENT_INVENTORY().ParseFromString(inventory.SerializePartialAsString()));
}
