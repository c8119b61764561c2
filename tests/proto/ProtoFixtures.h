// Small helpers for the schema tests: the three schema files, generic message
// creation by name, hand-written wire bytes and a reader of the tags on the wire.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/wire_format_lite.h>

#include "packet_common.pb.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace prototest {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;

// The files as the generated code registered them. Naming one class of each file
// keeps its object in the link, so its descriptor is in the generated pool.
inline const FileDescriptor* commonFile() { return proto::PROTO_V3S32::descriptor()->file(); }
inline const FileDescriptor* toClientFile() { return proto::PROTO_TOCLIENT_HELLO::descriptor()->file(); }
inline const FileDescriptor* toServerFile() { return proto::PROTO_TOSERVER_LOGOUT::descriptor()->file(); }

inline std::vector<const FileDescriptor*> schemaFiles() {
    return {commonFile(), toClientFile(), toServerFile()};
}

inline const Descriptor* findMessage(const std::string& name) {
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("proto." + name);
}

// A fresh, empty message of the generated class, made the way the dispatcher makes
// them: from the class's default instance through the generic interface.
inline std::unique_ptr<Message> newMessage(const Descriptor* type) {
    const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    return std::unique_ptr<Message>(prototype->New());
}

inline std::unique_ptr<Message> newMessage(const std::string& name) {
    const Descriptor* type = findMessage(name);
    return type ? newMessage(type) : nullptr;
}

// Wire building blocks, written out by hand so the tests check the encoding itself.
inline std::string varint(uint64_t value) {
    std::string out;
    do {
        uint8_t byte = value & 0x7f;
        value >>= 7;
        if (value) byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (value);
    return out;
}

inline std::string tag(int field, int wireType) { return varint((uint64_t(field) << 3) | wireType); }
inline std::string varintField(int field, uint64_t value) { return tag(field, 0) + varint(value); }
inline std::string bytesField(int field, const std::string& data) {
    return tag(field, 2) + varint(data.size()) + data;
}
inline std::string fixed32Field(int field, uint32_t value) {
    std::string out = tag(field, 5);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return out;
}

inline std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The field numbers of the top-level tags of an encoded message, in wire order.
inline std::vector<int> wireFieldNumbers(const std::string& bytes) {
    using google::protobuf::internal::WireFormatLite;
    google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int>(bytes.size()));
    std::vector<int> numbers;
    while (uint32_t t = in.ReadTag()) {
        numbers.push_back(static_cast<int>(WireFormatLite::GetTagFieldNumber(t)));
        if (!WireFormatLite::SkipField(&in, t)) break;
    }
    return numbers;
}

// Sets every required field, in nested records too, to a value other than the
// field's default, so the message becomes complete.
inline void fillRequired(Message* message) {
    const Descriptor* type = message->GetDescriptor();
    const google::protobuf::Reflection* r = message->GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* f = type->field(i);
        if (!f->is_required()) continue;
        switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(message, f, -3); break;
        case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(message, f, -5); break;
        case FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(message, f, 7); break;
        case FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(message, f, 9); break;
        case FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(message, f, 1.5f); break;
        case FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(message, f, 2.5); break;
        case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(message, f, true); break;
        case FieldDescriptor::CPPTYPE_STRING: r->SetString(message, f, "x"); break;
        case FieldDescriptor::CPPTYPE_ENUM:
            r->SetEnum(message, f, f->enum_type()->value(f->enum_type()->value_count() - 1));
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE: fillRequired(r->MutableMessage(message, f)); break;
        }
    }
}

} // namespace prototest
