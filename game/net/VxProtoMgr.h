#pragma once
// The two command tables of the game protocol: `toServer` (client to server) and
// `toClient` (server to client, with the world client's listeners). A command's name is
// "TOCLIENT_" or "TOSERVER_" and its word; its message class is proto::PROTO_ and the
// name. The commands, their ids and classes are the schema's (proto/ProtoCommands.h).
// Every command is registered reliable on channel 1 (only getCmdInfo reads them;
// everything travels on one TCP stream).
//
// GL thread only.
#include "net/VxProto.h"

class VxProtoMgr
{
public:
    // Inline: the world client asks for it with every received frame.
    static VxProtoMgr* getInstance()
    {
        static VxProtoMgr* instance = create();
        return instance;
    }

    // Registers both command tables.
    void InitProtocol();

    VxProto toServer;
    VxProto toClient;

private:
    VxProtoMgr();
    static VxProtoMgr* create();
};
