#include "ProtoCommands.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace proto {
namespace {

#define PROTO_INFO_TOCLIENT(id, word)                                                               \
    {id, "TOCLIENT_" #word,                                                                         \
     []() -> const google::protobuf::Message& { return PROTO_TOCLIENT_##word::default_instance(); }},
#define PROTO_INFO_TOSERVER(id, word)                                                               \
    {id, "TOSERVER_" #word,                                                                         \
     []() -> const google::protobuf::Message& { return PROTO_TOSERVER_##word::default_instance(); }},

const CommandInfo kToClient[] = {PROTO_TOCLIENT_COMMANDS(PROTO_INFO_TOCLIENT)};
const CommandInfo kToServer[] = {PROTO_TOSERVER_COMMANDS(PROTO_INFO_TOSERVER)};

#undef PROTO_INFO_TOCLIENT
#undef PROTO_INFO_TOSERVER

} // namespace

CommandList commands(Direction direction)
{
    if (direction == Direction::ToClient)
        return {kToClient, sizeof(kToClient) / sizeof(kToClient[0])};
    return {kToServer, sizeof(kToServer) / sizeof(kToServer[0])};
}

const CommandInfo* findCommand(Direction direction, int id)
{
    for (const CommandInfo& command : commands(direction))
        if (command.id == id)
            return &command;
    return nullptr;
}

} // namespace proto
