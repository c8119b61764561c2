#include "net/VxProtoMgr.h"

#include "ProtoCommands.h"

VxProtoMgr::VxProtoMgr() : toServer(256), toClient(256) {}

VxProtoMgr* VxProtoMgr::create()
{
    VxProtoMgr* mgr = new VxProtoMgr();
    mgr->InitProtocol();
    return mgr;
}

void VxProtoMgr::InitProtocol()
{
    // Every command of the schema, in its file's order, each direction in its own table.
    for (const proto::CommandInfo& command : proto::commands(proto::Direction::ToClient))
        toClient.registerPacket(command.id, command.prototype(), true, 1, command.name);
    for (const proto::CommandInfo& command : proto::commands(proto::Direction::ToServer))
        toServer.registerPacket(command.id, command.prototype(), true, 1, command.name);
}
