// The shape of the three schema files as the generated code registered them:
// counts, imports, the file-wide rules, names and enums.
#include "ProtoFixtures.h"

#include <google/protobuf/descriptor.pb.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace prototest;
using google::protobuf::EnumDescriptor;

namespace {

template <typename Fn>
void forEachField(const FileDescriptor* file, Fn fn) {
    for (int m = 0; m < file->message_type_count(); ++m) {
        const Descriptor* type = file->message_type(m);
        for (int i = 0; i < type->field_count(); ++i) fn(type, type->field(i));
    }
}

std::string qualified(const Descriptor* type, const FieldDescriptor* field) {
    return type->name() + "." + field->name();
}

} // namespace

TEST(SchemaFiles, LoadUnderTheirNamesWithPackageSyntaxAndImports) {
    struct Case {
        const FileDescriptor* file;
        const char* name;
        std::vector<std::string> imports;
    };
    const Case cases[] = {
        {commonFile(), "packet_common.proto", {}},
        {toClientFile(), "packet_toclient.proto", {"packet_common.proto"}},
        {toServerFile(), "packet_toserver.proto", {"packet_common.proto"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.file->name(), c.name);
        EXPECT_EQ(google::protobuf::DescriptorPool::generated_pool()->FindFileByName(c.name), c.file);
        EXPECT_EQ(c.file->package(), "proto");
        EXPECT_EQ(c.file->syntax(), FileDescriptor::SYNTAX_PROTO2);
        std::vector<std::string> imports;
        for (int i = 0; i < c.file->dependency_count(); ++i) imports.push_back(c.file->dependency(i)->name());
        EXPECT_EQ(imports, c.imports);
    }
}

TEST(SchemaFiles, DeclareTheAgreedNumbersOfMessagesFieldsAndEnums) {
    struct Case {
        const FileDescriptor* file;
        int messages, fields, required, optional, repeated, enums, enumValues;
    };
    const Case cases[] = {
        {commonFile(), 80, 520, 121, 375, 24, 7, 125},
        {toClientFile(), 159, 498, 130, 293, 75, 0, 0},
        {toServerFile(), 104, 189, 31, 146, 12, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file->name());
        int fields = 0, required = 0, optional = 0, repeated = 0, values = 0;
        forEachField(c.file, [&](const Descriptor*, const FieldDescriptor* f) {
            ++fields;
            required += f->is_required();
            optional += f->is_optional();
            repeated += f->is_repeated();
        });
        for (int e = 0; e < c.file->enum_type_count(); ++e) values += c.file->enum_type(e)->value_count();
        EXPECT_EQ(c.file->message_type_count(), c.messages);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(required, c.required);
        EXPECT_EQ(optional, c.optional);
        EXPECT_EQ(repeated, c.repeated);
        EXPECT_EQ(c.file->enum_type_count(), c.enums);
        EXPECT_EQ(values, c.enumValues);
    }
}

// Top-level messages and enums only; no services, extensions, options, defaults,
// oneofs or packed lists, so an absent field always reads as its type's zero.
TEST(SchemaFiles, HoldOnlyPlainTopLevelDeclarations) {
    for (const FileDescriptor* file : schemaFiles()) {
        SCOPED_TRACE(file->name());
        EXPECT_EQ(file->service_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);
        EXPECT_EQ(file->options().ByteSizeLong(), 0u);
        for (int m = 0; m < file->message_type_count(); ++m) {
            const Descriptor* type = file->message_type(m);
            SCOPED_TRACE(type->name());
            EXPECT_EQ(type->nested_type_count(), 0);
            EXPECT_EQ(type->enum_type_count(), 0);
            EXPECT_EQ(type->extension_count(), 0);
            EXPECT_EQ(type->extension_range_count(), 0);
            EXPECT_EQ(type->oneof_decl_count(), 0);
            EXPECT_EQ(type->options().ByteSizeLong(), 0u);
        }
        forEachField(file, [](const Descriptor* type, const FieldDescriptor* f) {
            SCOPED_TRACE(qualified(type, f));
            EXPECT_FALSE(f->has_default_value());
            EXPECT_FALSE(f->is_packed());
            EXPECT_EQ(f->options().ByteSizeLong(), 0u);
        });
    }
}

TEST(SchemaFiles, UseOnlyTheAgreedWireTypes) {
    const std::set<FieldDescriptor::Type> allowed = {
        FieldDescriptor::TYPE_INT32, FieldDescriptor::TYPE_SINT32, FieldDescriptor::TYPE_UINT32,
        FieldDescriptor::TYPE_INT64, FieldDescriptor::TYPE_FLOAT,  FieldDescriptor::TYPE_BOOL,
        FieldDescriptor::TYPE_BYTES, FieldDescriptor::TYPE_ENUM,   FieldDescriptor::TYPE_MESSAGE,
    };
    std::set<std::string> zigzag, wide;
    for (const FileDescriptor* file : schemaFiles()) {
        forEachField(file, [&](const Descriptor* type, const FieldDescriptor* f) {
            EXPECT_TRUE(allowed.count(f->type())) << qualified(type, f) << " is " << f->type_name();
            if (f->type() == FieldDescriptor::TYPE_SINT32) zigzag.insert(qualified(type, f));
            if (f->type() == FieldDescriptor::TYPE_INT64) wide.insert(qualified(type, f));
        });
    }
    EXPECT_EQ(zigzag, (std::set<std::string>{"PROTO_V2S32.x", "PROTO_V2S32.y", "PROTO_V3S32.x", "PROTO_V3S32.y",
                                             "PROTO_V3S32.z", "PROTO_TOCLIENT_STOP_SOUND.handle"}));
    EXPECT_EQ(wide, (std::set<std::string>{"PROTO_TOCLIENT_AUTH_ACCEPT.map_seed", "PROTO_TOCLIENT_INIT_LEGACY.mapseed"}));
}

// Records are only ever shared through packet_common.proto: no file reaches into a
// sibling it does not import, and the common file uses nothing but itself.
TEST(SchemaFiles, RecordTypesComeFromTheFileItselfOrTheCommonFile) {
    for (const FileDescriptor* file : schemaFiles()) {
        forEachField(file, [&](const Descriptor* type, const FieldDescriptor* f) {
            const FileDescriptor* used = nullptr;
            if (f->message_type()) used = f->message_type()->file();
            if (f->enum_type()) used = f->enum_type()->file();
            if (!used) return;
            EXPECT_TRUE(used == file || used == commonFile()) << qualified(type, f) << " uses " << used->name();
        });
    }
}

TEST(SchemaNames, MessagesCarryTheirFilePrefixExceptTheListedRecords) {
    struct Case {
        const FileDescriptor* file;
        std::string prefix;
        std::set<std::string> exceptions;
    };
    const Case cases[] = {
        {commonFile(),
         "PROTO_",
         {"NPC_TALK", "MONSTER_DEF", "PLAYER_ACTION", "MOUNT_INFO", "SKILL_INFO_DATA", "SKILL_INFO", "SKILL_CD",
          "SKILL_LEARN", "PROFESS_INFO", "SHOPITEM_LIMIT", "PLAYER_ROBGIFT"}},
        {toClientFile(),
         "PROTO_TOCLIENT_",
         {"PROTO_INIT_ROLE", "PROTO_NAME_DATA", "PROTO_NAME_DIGEST", "PROTO_SHORTITEM", "PROTO_NODEDEF",
          "PROTO_ITEMDEF"}},
        {toServerFile(), "PROTO_TOSERVER_", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file->name());
        std::set<std::string> unprefixed;
        for (int m = 0; m < c.file->message_type_count(); ++m) {
            const std::string& name = c.file->message_type(m)->name();
            if (name.compare(0, c.prefix.size(), c.prefix) != 0) unprefixed.insert(name);
            // A common record never poses as a message of one direction.
            if (name.rfind("PROTO_TOCLIENT_", 0) == 0) {
                EXPECT_EQ(c.file, toClientFile()) << name;
            }
            if (name.rfind("PROTO_TOSERVER_", 0) == 0) {
                EXPECT_EQ(c.file, toServerFile()) << name;
            }
        }
        EXPECT_EQ(unprefixed, c.exceptions);
    }
}

// The eleven records without a prefix are declared together near the end of the
// common file, followed only by two prefixed records.
TEST(SchemaNames, UnprefixedRecordsAreDeclaredTogetherNearTheEnd) {
    const FileDescriptor* file = commonFile();
    const std::vector<std::string> tail = {"NPC_TALK",    "MONSTER_DEF",    "PLAYER_ACTION",    "MOUNT_INFO",
                                           "SKILL_INFO_DATA", "SKILL_INFO", "SKILL_CD",         "SKILL_LEARN",
                                           "PROFESS_INFO", "SHOPITEM_LIMIT", "PLAYER_ROBGIFT", "PROTO_MAGIC_INFO",
                                           "PROTO_ITEM_PRICE"};
    const int first = file->message_type_count() - static_cast<int>(tail.size());
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(file->message_type(first + int(i))->name(), tail[i]);
    EXPECT_EQ(file->message_type(0)->name(), "PROTO_NAME_VALUE");
    EXPECT_EQ(file->message_type(39)->name(), "PROTO_FAST_BUILD_ITEM");
    EXPECT_EQ(file->message_type(40)->name(), "PROTO_FAST_BUILD_BUILD");
}

// The generated accessors and reflection names come from the schema's own spelling.
TEST(SchemaNames, IrregularSpellingsStandAsTheServerWritesThem) {
    struct Case {
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        {"PROTO_FAMILY_DEATIL", "arealvup_gift"}, {"PROTO_ARCHIEVEMENT_ITEM", "award_descript"},
        {"PROTO_TOCLIENT_LOVE_POS", "hoeny"},     {"PROTO_TOCLIENT_LOVE_INFO", "honey"},
        {"PROTO_ITEMDEFINITION", "can_addmageic"}, {"PROTO_TOOLCAPABILITIES", "damageGroups"},
        {"PROTO_AABB3F", "MinEdge"},              {"PROTO_AABB3F", "MaxEdge"},
        {"PROTO_TOSERVER_PLAYERPOS", "keyPressed"}, {"PROTO_TOCLIENT_PLAYERINFO", "shareTitle"},
        {"PROTO_INVENTORY_LIST", "m_unlocknum"},  {"PROTO_TOCLIENT_MAILLIST", "mailist"},
    };
    for (const Case& c : cases) {
        const Descriptor* type = findMessage(c.message);
        ASSERT_NE(type, nullptr) << c.message;
        EXPECT_NE(type->FindFieldByName(c.field), nullptr) << c.message << "." << c.field;
    }
    EXPECT_NE(commonFile()->FindEnumValueByName("GIFT_STATUS_GETED"), nullptr);
    EXPECT_NE(commonFile()->FindEnumValueByName("PLAYER_DOFUNC_EQUMENTUP_SUCESSED"), nullptr);
}

TEST(SchemaEnums, DeclareTheirValuesUnderTheEnumsName) {
    struct Case {
        const FileDescriptor* file;
        const char* name;
        int values, firstNumber, lastNumber;
    };
    const Case cases[] = {
        {commonFile(), "INTERACT_ACTION", 5, 0, 4},   {commonFile(), "MAIL_STATUS", 4, 0, 3},
        {commonFile(), "GIFT_STATUS", 3, 0, 2},       {commonFile(), "PLAYER_DOFUNC", 91, 1, 139},
        {commonFile(), "CHAT_CHANNEL", 14, 0, 13},    {commonFile(), "TREASURE_STATUS", 4, 0, 3},
        {commonFile(), "SERVER_PARAM", 4, 10, 13},    {toServerFile(), "DAMAGE_TYPE", 3, 1, 3},
        {toServerFile(), "TEAM_OP", 7, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnumDescriptor* e = c.file->FindEnumTypeByName(c.name);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->value_count(), c.values);
        EXPECT_EQ(e->value(0)->number(), c.firstNumber);
        EXPECT_EQ(e->value(c.values - 1)->number(), c.lastNumber);
        std::set<int> numbers;
        for (int i = 0; i < e->value_count(); ++i) {
            EXPECT_EQ(e->value(i)->name().rfind(std::string(c.name) + "_", 0), 0u) << e->value(i)->name();
            numbers.insert(e->value(i)->number());
            if (i > 0) {
                EXPECT_LT(e->value(i - 1)->number(), e->value(i)->number());
            }
        }
        EXPECT_EQ(numbers.size(), size_t(c.values));
    }
    // PLAYER_DOFUNC leaves gaps that stay unassigned.
    const EnumDescriptor* dofunc = commonFile()->FindEnumTypeByName("PLAYER_DOFUNC");
    for (int gap : {33, 57, 100, 106, 127, 129}) EXPECT_EQ(dofunc->FindValueByNumber(gap), nullptr) << gap;
}

// Exactly these fields carry an enum; PLAYER_DOFUNC and SERVER_PARAM are only declared.
TEST(SchemaEnums, AreCarriedByExactlyTheseFields) {
    std::set<std::string> used;
    for (const FileDescriptor* file : schemaFiles()) {
        forEachField(file, [&](const Descriptor* type, const FieldDescriptor* f) {
            if (f->enum_type()) {
                used.insert(qualified(type, f) + ":" + f->enum_type()->name() + (f->is_required() ? ":required" : ""));
            }
        });
    }
    EXPECT_EQ(used, (std::set<std::string>{
                        "PROTO_TOSERVER_INTERACT.action:INTERACT_ACTION",
                        "PROTO_MAIL_ITEM.status:MAIL_STATUS:required",
                        "PROTO_TOCLIENT_EVERYDAYGIFT.getstate:GIFT_STATUS",
                        "PROTO_TOCLIENT_CHAT_MESSAGE.channel:CHAT_CHANNEL",
                        "PROTO_TOSERVER_CHAT_MESSAGE.channel:CHAT_CHANNEL",
                        "PROTO_TREASURE_INFO.status:TREASURE_STATUS",
                        "PROTO_TOSERVER_DAMAGE.damagetype:DAMAGE_TYPE",
                        "PROTO_TOSERVER_TEAM_OP.op:TEAM_OP:required",
                    }));
}

// Declaration order decides the order reflection visits fields; two records declare
// fields out of number order.
TEST(SchemaFields, KeepTheirDeclarationOrder) {
    auto numbers = [](const char* name) {
        std::vector<int> out;
        const Descriptor* type = findMessage(name);
        for (int i = 0; i < type->field_count(); ++i) out.push_back(type->field(i)->number());
        return out;
    };
    std::vector<int> itemdef;
    for (int n = 1; n <= 41; ++n) itemdef.push_back(n);
    for (int n : {46, 47, 48, 49, 50, 42, 43, 44, 51, 52, 53}) itemdef.push_back(n);
    EXPECT_EQ(numbers("PROTO_ITEMDEFINITION"), itemdef);
    EXPECT_EQ(numbers("PROTO_TASK_ITEM"), (std::vector<int>{1, 2, 3, 4, 9, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
    // Gaps stay unassigned.
    EXPECT_EQ(numbers("PROTO_CRAFTDEF"), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(numbers("SKILL_INFO_DATA"), (std::vector<int>{2, 4}));
    EXPECT_EQ(numbers("PROTO_TOCLIENT_FAMILY_REQ"), (std::vector<int>{1, 22}));
    EXPECT_EQ(numbers("PROTO_TOCLIENT_SKILL_CD"), (std::vector<int>{2, 3}));
}
