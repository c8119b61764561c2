#pragma once
// The to-server commands the devserver reads, as the list of their message classes (each
// class's id is the schema's, proto/ProtoCommands.h): the table the transport parses frames
// with. A command missing here is logged by
// id and size and otherwise ignored; one listed here whose body does not parse closes its
// client. The handlers of the features register by the same ids (DevServer::on), which refuses
// (std::logic_error) a handler for a command missing here.
#include <memory>

#include <google/protobuf/message.h>

namespace devserver {

// A new, empty message of the command's class; null for a command the server does not read.
std::unique_ptr<google::protobuf::Message> newToServerMessage(int command);

} // namespace devserver
