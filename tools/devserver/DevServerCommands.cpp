/*
 * Turns a command number into an empty protobuf message of the matching class, so that a received
 * body has something to be parsed into. The public function holds nothing but a list of message
 * classes; the template behind it compares the number with the id that proto::toServerCommand
 * gives for each class and builds the one that fits. No table is kept at run time and no state is
 * shared, so calls do not depend on each other. The caller owns the result and has to test it for
 * null before use.
 */
#include "DevServerCommands.h"

#include "ProtoCommands.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

// A new message of whichever of the classes travels under `command`, else null.
template <class... M>
std::unique_ptr<google::protobuf::Message> newMessageOf(int command)
{
    // Stays null unless a class matches. The fold below runs over the whole list without stopping
    // at a hit, so with two classes of the same id the later one would replace the earlier. Both
    // branches are cast to void because the two sides of the conditional need one type: the
    // assignment alone would yield a unique_ptr reference.
    std::unique_ptr<google::protobuf::Message> out;
    ((command == proto::toServerCommand<M>() ? (void)(out = std::make_unique<M>()) : (void)0), ...);
    // The message is handed out through its base class; a handler casts it back to the class
    // registered for the same command.
    return out;
}

} // namespace

// The number may be anything a client sent: an unlisted one, negative ones included, matches no
// class and comes back as null, without an exception.
std::unique_ptr<google::protobuf::Message> newToServerMessage(int command)
{
    // To have the server read a further command, add its class to this list; the id follows from
    // the class and is not written here. The order of the entries has no effect as long as the ids
    // differ. A handler's static_cast relies on the class built here being the one it was
    // registered with.
    return newMessageOf<proto::PROTO_TOSERVER_LOGOUT, proto::PROTO_TOSERVER_CREATE_ROLE,
                        proto::PROTO_TOSERVER_INIT_LEGACY, proto::PROTO_TOSERVER_INIT2,
                        proto::PROTO_TOSERVER_PLAYERPOS, proto::PROTO_TOSERVER_GOTBLOCKS,
                        proto::PROTO_TOSERVER_DELETEDBLOCKS, proto::PROTO_TOSERVER_INVENTORY_ACTION,
                        proto::PROTO_TOSERVER_CHAT_MESSAGE, proto::PROTO_TOSERVER_ADDFRIEND,
                        proto::PROTO_TOSERVER_DELFRIEND, proto::PROTO_TOSERVER_NEARFRIEND,
                        proto::PROTO_TOSERVER_TEAM_OP, proto::PROTO_TOSERVER_CONFIRM_MSG, proto::PROTO_TOSERVER_DAMAGE,
                        proto::PROTO_TOSERVER_PASSWORD_LEGACY, proto::PROTO_TOSERVER_PLAYERITEM, proto::PROTO_TOSERVER_SETSHORTITEM,
                        proto::PROTO_TOSERVER_BAG_OPEN, proto::PROTO_TOSERVER_POS_METADATA,
                        proto::PROTO_TOSERVER_NODEMETA_FIELDS, proto::PROTO_TOSERVER_INVENTORY_FIELDS,
                        proto::PROTO_TOSERVER_RECYCLE_LIST,
                        proto::PROTO_TOSERVER_RECYCLE_RECOVER, proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD,
                        proto::PROTO_TOSERVER_RESPAWN, proto::PROTO_TOSERVER_INTERACT, proto::PROTO_TOSERVER_PASSWORD,
                        proto::PROTO_TOSERVER_REQUEST_MEDIA, proto::PROTO_TOSERVER_RECEIVED_MEDIA,
                        proto::PROTO_TOSERVER_BREATH, proto::PROTO_TOSERVER_CLIENT_READY,
                        proto::PROTO_TOSERVER_BLOCKDATA, proto::PROTO_TOSERVER_MOVE_PLAYER_OK,
                        proto::PROTO_TOSERVER_SKILL, proto::PROTO_TOSERVER_ACTION_LIST,
                        proto::PROTO_TOSERVER_BUFF_CANCEL, proto::PROTO_TOSERVER_COMMENTS_GOOD,
                        proto::PROTO_TOSERVER_GOTOSITE,
                        proto::PROTO_TOSERVER_APP_POST,
                        proto::PROTO_TOSERVER_RANKLIST_AWARD_GET, proto::PROTO_TOSERVER_GOTOFRIENDHOME,
                        proto::PROTO_TOSERVER_COMMENTS_ADD, proto::PROTO_TOSERVER_COMMENTS_DEL,
                        proto::PROTO_TOSERVER_HOME_LOG,
                        proto::PROTO_TOSERVER_FAMILY_LIST, proto::PROTO_TOSERVER_FAMILY_REQ,
                        proto::PROTO_TOSERVER_FAMILY_QUIT, proto::PROTO_TOSERVER_FAMILY_RESP,
                        proto::PROTO_TOSERVER_FAMILY_MEMBER_OP, proto::PROTO_TOSERVER_FAMILY_CREATE,
                        proto::PROTO_TOSERVER_FAMILY_ACTION, proto::PROTO_TOSERVER_FAMILY_GUEST,
                        proto::PROTO_TOSERVER_FAMILY_INVENTORY_OPEN, proto::PROTO_TOSERVER_FAMILY_INVENTORY_CLOSE,
                        proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET,

                        proto::PROTO_TOSERVER_MAILREAD, proto::PROTO_TOSERVER_OPEN_ROBGIFT,
                        proto::PROTO_TOSERVER_USE_TITLE, proto::PROTO_TOSERVER_SELECT_PROFESS,
                        proto::PROTO_TOSERVER_SKILL_LEARN,
                        proto::PROTO_TOSERVER_CRAFT, proto::PROTO_TOSERVER_GET_ITEM_METADATA,
                        proto::PROTO_TOSERVER_MAGIC_CRAFT,
                        proto::PROTO_TOSERVER_LEAD_FINISH, proto::PROTO_TOSERVER_NPC_DIALOG,
                        proto::PROTO_TOSERVER_AUCTION_LIST, proto::PROTO_TOSERVER_AUCTION_BUY,
                        proto::PROTO_TOSERVER_AUCTION_DEL, proto::PROTO_TOSERVER_AUCTION_SELL,
                        proto::PROTO_TOSERVER_AUCTION_ITEM_METADATA, proto::PROTO_TOSERVER_ITEM_PRICE,
                        proto::PROTO_TOSERVER_SHOPBUY,
                        proto::PROTO_TOSERVER_INVITE_GET, proto::PROTO_TOSERVER_SHARE_OK,
                        proto::PROTO_TOSERVER_GIFT_TOPLAYER,
                        proto::PROTO_TOSERVER_EQUMENTUP_INFO, proto::PROTO_TOSERVER_EQUMENTUP_UP,
                        proto::PROTO_TOSERVER_EQUMENTUP_CD, proto::PROTO_TOSERVER_ITEM_ADDMAGIC,
                        proto::PROTO_TOSERVER_ITEM_ADDPOWER, proto::PROTO_TOSERVER_ACHIEVEMENT_GET,
                        proto::PROTO_TOSERVER_EVERYDAYGIFT_GET, proto::PROTO_TOSERVER_ITEM_SPLIT,
                        proto::PROTO_TOSERVER_SALEITEM, proto::PROTO_TOSERVER_ITEM_FIX,
                        proto::PROTO_TOSERVER_GOTO_ACTIVITY, proto::PROTO_TOSERVER_TREASURE_UNLOCK,
                        proto::PROTO_TOSERVER_TREASURE_OPEN, proto::PROTO_TOSERVER_TASK_ACTION>(command);
}

} // namespace devserver
