#include "NetworkPacket.h"

#include "log.h"

#include <google/protobuf/message.h>

std::string NetworkPacket::getBuffer() const
{
    if (!message) {
        errorstream << "NetworkPacket: command " << command << " has no message, not sent" << std::endl;
        return std::string();
    }
    // The protobuf runtime would encode a message with unset required fields partially;
    // check it here so that an incomplete request is never sent.
    if (!message->IsInitialized()) {
        errorstream << "NetworkPacket: " << message->GetTypeName() << " for command " << command
                    << " lacks required fields (" << message->InitializationErrorString() << "), not sent"
                    << std::endl;
        return std::string();
    }
    const size_t size = message->ByteSizeLong();
    std::string out(2 + size, '\0');
    out[0] = static_cast<char>((command >> 8) & 0xff);
    out[1] = static_cast<char>(command & 0xff);
    if (size > 0 && !message->SerializeToArray(&out[2], static_cast<int>(size))) {
        errorstream << "NetworkPacket: " << message->GetTypeName() << " for command " << command
                    << " failed to encode, not sent" << std::endl;
        return std::string();
    }
    return out;
}
