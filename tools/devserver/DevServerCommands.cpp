#include "DevServerCommands.h"

#include "packet_toserver.pb.h"

namespace devserver {

std::unique_ptr<google::protobuf::Message> newToServerMessage(int command)
{
    switch (command) {
    case 4: return std::make_unique<proto::PROTO_TOSERVER_LOGOUT>();
    case 15: return std::make_unique<proto::PROTO_TOSERVER_CREATE_ROLE>();
    case 16: return std::make_unique<proto::PROTO_TOSERVER_INIT_LEGACY>();
    case 17: return std::make_unique<proto::PROTO_TOSERVER_INIT2>();
    case 35: return std::make_unique<proto::PROTO_TOSERVER_PLAYERPOS>();
    case 36: return std::make_unique<proto::PROTO_TOSERVER_GOTBLOCKS>();
    case 37: return std::make_unique<proto::PROTO_TOSERVER_DELETEDBLOCKS>();
    case 49: return std::make_unique<proto::PROTO_TOSERVER_INVENTORY_ACTION>();
    case 50: return std::make_unique<proto::PROTO_TOSERVER_CHAT_MESSAGE>();
    case 82: return std::make_unique<proto::PROTO_TOSERVER_ADDFRIEND>();
    case 83: return std::make_unique<proto::PROTO_TOSERVER_DELFRIEND>();
    case 53: return std::make_unique<proto::PROTO_TOSERVER_DAMAGE>();
    case 54: return std::make_unique<proto::PROTO_TOSERVER_PASSWORD_LEGACY>();
    case 55: return std::make_unique<proto::PROTO_TOSERVER_PLAYERITEM>();
    case 56: return std::make_unique<proto::PROTO_TOSERVER_RESPAWN>();
    case 57: return std::make_unique<proto::PROTO_TOSERVER_INTERACT>();
    case 61: return std::make_unique<proto::PROTO_TOSERVER_PASSWORD>();
    case 64: return std::make_unique<proto::PROTO_TOSERVER_REQUEST_MEDIA>();
    case 65: return std::make_unique<proto::PROTO_TOSERVER_RECEIVED_MEDIA>();
    case 66: return std::make_unique<proto::PROTO_TOSERVER_BREATH>();
    case 67: return std::make_unique<proto::PROTO_TOSERVER_CLIENT_READY>();
    case 128: return std::make_unique<proto::PROTO_TOSERVER_BLOCKDATA>();
    case 143: return std::make_unique<proto::PROTO_TOSERVER_MOVE_PLAYER_OK>();
    default: return nullptr;
    }
}

} // namespace devserver
