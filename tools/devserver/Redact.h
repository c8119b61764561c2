#pragma once
// The one-line text of a protocol message for the server's log, with every secret left
// out: text fields whose name speaks of a token or a password show "<redacted>".
#include <string>

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

namespace devserver {

// Whether a field of that name carries a secret.
bool isSecretField(const std::string& fieldName);
std::string redactedText(const google::protobuf::Message& message);

} // namespace devserver
