/*
 * Masks secrets in a protobuf message before it is turned into one line of log text. redactedText
 * copies the message, redact walks the copy by reflection, and isSecretField picks the text fields
 * to mask by name alone. The caller's message stays as it was.
 */
#include "Redact.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace devserver {

namespace {

void redact(google::protobuf::Message& message)
{
    const google::protobuf::Descriptor* descriptor = message.GetDescriptor();
    const google::protobuf::Reflection* reflection = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const google::protobuf::FieldDescriptor* field = descriptor->field(i);
        // CPPTYPE_STRING covers both string and bytes fields.
        if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_STRING && isSecretField(field->name())) {
            if (field->is_repeated()) {
                for (int j = 0; j < reflection->FieldSize(message, field); ++j)
                    reflection->SetRepeatedString(&message, field, j, "<redacted>");
            } else if (reflection->HasField(message, field)) {
                // Writing to an unset field would make it show up in the text as if it had been
                // sent.
                reflection->SetString(&message, field, "<redacted>");
            }
        } else if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int j = 0; j < reflection->FieldSize(message, field); ++j)
                    redact(*reflection->MutableRepeatedMessage(&message, field, j));
            } else if (reflection->HasField(message, field)) {
                // MutableMessage creates a submessage that is absent. Without the HasField test, a
                // message type that contains itself would recurse without end.
                redact(*reflection->MutableMessage(&message, field));
            }
        }
    }
    // Fields the schema does not know may hold anything: they are not shown.
    reflection->MutableUnknownFields(&message)->Clear();
}

} // namespace

// Matches anywhere in the name, whatever the case: "accessToken" becomes "accesstoken", which
// contains "token".
bool isSecretField(const std::string& fieldName)
{
    std::string name = fieldName;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"token", "password", "passwd", "pwd", "secret"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

std::string redactedText(const google::protobuf::Message& message)
{
    std::unique_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    redact(*copy);
    return copy->ShortDebugString();
}

} // namespace devserver
