// The world: the blocks around each player as it moves (by hash alone to a player that
// acknowledged the same block before), blocks asked for again, and digging and placing,
// which change the world for every player.
#include "DevServerInternal.h"

#include <cmath>

#include "MapBlock.h"
#include "constants.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

// Rounds down where plain division would round toward zero, so that blocks below zero are as wide
// as the others. With d = 16, v = 15 gives 0, -1 gives -(16 / 16) = -1, -16 gives -(31 / 16) = -1
// and -17 gives -2. `d` must be positive.
s16 floorDiv(int v, int d)
{
    return static_cast<s16>(v >= 0 ? v / d : -((-v + d - 1) / d));
}

} // namespace

void DevServer::registerWorldHandlers()
{
    on<proto::PROTO_TOSERVER_PLAYERPOS>(&DevServer::onPlayerPos);
    on<proto::PROTO_TOSERVER_GOTBLOCKS>(&DevServer::onGotBlocks);
    on<proto::PROTO_TOSERVER_DELETEDBLOCKS>(&DevServer::onDeletedBlocks);
    on<proto::PROTO_TOSERVER_INTERACT>(&DevServer::onInteract);
    on<proto::PROTO_TOSERVER_BLOCKDATA>(&DevServer::onBlockRequest);
}

void DevServer::onPlayerPos(Player& p, const google::protobuf::Message& message)
{
    const auto& pos = static_cast<const proto::PROTO_TOSERVER_PLAYERPOS&>(message);
    const v3f before = p.position;
    const float yawBefore = p.yaw;
    // Positions, speeds and angles arrive as hundredths: 1250 stands for 12.5. They are stored at
    // any stage, while the reactions below wait for Playing.
    p.position = v3f(pos.position().x() / 100.0f, pos.position().y() / 100.0f, pos.position().z() / 100.0f);
    p.speed = v3f(pos.speed().x() / 100.0f, pos.speed().y() / 100.0f, pos.speed().z() / 100.0f);
    p.pitch = pos.pitch() / 100.0f;
    p.yaw = pos.yaw() / 100.0f;
    p.keys = pos.keypressed();
    if (p.stage != Player::Playing)
        return;
    sendBlocksAround(p);
    onControlsMoved(p);
    onHomesMoved(p);
    // The other players see the figure move (a turn of the head alone does not move it).
    if (p.position != before || p.yaw != yawBefore)
        sendPlayerMoved(p);
}

// Records per player name the hash of each block taken, which sendBlock later compares. The hash
// comes from the cache, so a block that is not cached, for instance just dropped by changeNode,
// leaves the record as it was.
void DevServer::onGotBlocks(Player& p, const google::protobuf::Message& message)
{
    const auto& got = static_cast<const proto::PROTO_TOSERVER_GOTBLOCKS&>(message);
    p.acknowledged += static_cast<size_t>(got.blocks_size());
    m_acknowledgedBlocks += got.blocks_size();
    // What a player has taken it may have kept: next time the hash alone will do.
    auto& known = m_acknowledged[p.name];
    for (const auto& b : got.blocks()) {
        const v3s16 pos(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z()));
        auto cached = m_blockCache.find(pos);
        if (cached != m_blockCache.end())
            known[pos] = cached->second.second;
    }
}

// Once forgotten here, a block is sent again when sendBlocksAround next finds it in range. The
// acknowledged hash is kept, so that sending may still be by hash alone.
void DevServer::onDeletedBlocks(Player& p, const google::protobuf::Message& message)
{
    for (const auto& b : static_cast<const proto::PROTO_TOSERVER_DELETEDBLOCKS&>(message).blocks())
        p.sentBlocks.erase(v3s16(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z())));
}

// Asks for the full bytes whatever was sent or acknowledged before, since a bare hash is no help
// to a player without the data.
void DevServer::onBlockRequest(Player& p, const google::protobuf::Message& message)
{
    ++m_blockRequests;
    const auto& b = static_cast<const proto::PROTO_TOSERVER_BLOCKDATA&>(message).p();
    sendBlock(p, v3s16(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z())), true);
}

// Runs for every position message but does its work only when the player has entered another
// block. Nodes are centred on whole coordinates, hence the added half: X = -0.7 BS gives
// floor(-0.2) = -1, which lies in block -1.
void DevServer::sendBlocksAround(Player& p)
{
    const v3s16 centre(floorDiv(static_cast<int>(std::floor(p.position.X / BS + 0.5f)), MAP_BLOCKSIZE),
                       floorDiv(static_cast<int>(std::floor(p.position.Y / BS + 0.5f)), MAP_BLOCKSIZE),
                       floorDiv(static_cast<int>(std::floor(p.position.Z / BS + 0.5f)), MAP_BLOCKSIZE));
    if (centre == p.centre)
        return;
    p.centre = centre;
    // The cube has 2r + 1 blocks a side, so a radius of 2 covers 125. After a step into the next
    // block, with the old cube all sent, only the new face of 25 is left to send.
    const int r = m_options.radius;
    for (int z = -r; z <= r; ++z)
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                const v3s16 b(static_cast<s16>(centre.X + x), static_cast<s16>(centre.Y + y),
                              static_cast<s16>(centre.Z + z));
                if (p.sentBlocks.count(b) == 0)
                    sendBlock(p, b);
            }
}

// Serializes a block on first use and keeps bytes and hash together for all players. The returned
// reference holds until changeNode erases the entry, so it should not be kept across a change of
// the world.
const std::pair<std::string, uint32_t>& DevServer::blockOf(v3s16 blockpos)
{
    auto cached = m_blockCache.find(blockpos);
    if (cached == m_blockCache.end()) {
        // A higher configured version is lowered to 26: 28 gives 26, while 25 stays 25.
        std::string data = m_world.blockData(blockpos, static_cast<u8>(std::min(m_options.serVersion, 26)));
        // The hash must be taken before the next line moves the string away.
        const uint32_t hash = fnv1a(data);
        cached = m_blockCache.emplace(blockpos, std::make_pair(std::move(data), hash)).first;
    }
    return cached->second;
}

// The hash goes out in either form; the bytes are left out only when `full` is not asked for, the
// option allows it and the player acknowledged this very hash. A block changed since then has
// another hash and goes out whole.
void DevServer::sendBlock(Player& p, v3s16 blockpos, bool full)
{
    const auto& block = blockOf(blockpos);
    proto::PROTO_TOCLIENT_BLOCKDATA message;
    message.mutable_p()->set_x(blockpos.X);
    message.mutable_p()->set_y(blockpos.Y);
    message.mutable_p()->set_z(blockpos.Z);
    message.set_hash(block.second);
    bool hashOnly = false;
    if (!full && m_options.hashOnlyBlocks) {
        auto known = m_acknowledged.find(p.name);
        if (known != m_acknowledged.end()) {
            auto it = known->second.find(blockpos);
            hashOnly = it != known->second.end() && it->second == block.second;
        }
    }
    if (hashOnly) {
        ++m_hashOnlyBlocks;
    } else {
        message.set_s(block.first);
        ++m_fullBlocks;
    }
    send(p, message);
    // From here on sendBlocksAround skips the block, until the client reports it deleted.
    p.sentBlocks.insert(blockpos);
}

// The features are asked in a fixed order, and the first that returns true ends the matter. Those
// calls act as well as answer, so moving one changes which feature gets an interaction that
// several could take. Plain placing comes last.
void DevServer::onInteract(Player& p, const google::protobuf::Message& message)
{
    const auto& interact = static_cast<const proto::PROTO_TOSERVER_INTERACT&>(message);
    if (p.stage != Player::Playing)
        return;
    // A usable item is used wherever the player points, at nothing too.
    if (interact.action() == proto::INTERACT_ACTION_USE_ITEM && onFastBuildUse(p))
        return;
    if (onNpcInteract(p, interact))
        return;
    if (interact.pointed().type() != 1)
        return;
    auto at = [](const proto::PROTO_V3S32& v) {
        return v3s16(static_cast<s16>(v.x()), static_cast<s16>(v.y()), static_cast<s16>(v.z()));
    };
    if (interact.action() == proto::INTERACT_ACTION_COMPLETED_DIG) {
        const v3s16 under = at(interact.pointed().node_undersurface());
        // Of two players finishing the same node the second finds air, and the dig is counted for
        // the first alone.
        if (m_world.node(under.X, under.Y, under.Z).getContent() != CONTENT_AIR) {
            changeNode(under, MapNode(CONTENT_AIR));
            onDigCompleted(p);
            countRankDig(p);
            onTaskDig(p);
        }
    } else if (interact.action() == proto::INTERACT_ACTION_PLACE && onCraftPlace(p, at(interact.pointed().node_undersurface()),
                                                                          at(interact.pointed().node_abovesurface()))) {
        return;
    } else if (interact.action() == proto::INTERACT_ACTION_PLACE &&
               onMagicBoxPlace(p, at(interact.pointed().node_undersurface()), at(interact.pointed().node_abovesurface()))) {
        return;
    } else if (interact.action() == proto::INTERACT_ACTION_PLACE &&
               onFastBuildPlace(p, at(interact.pointed().node_abovesurface()))) {
        // The wielded index is checked against the list's size before it is used to fetch the
        // stack.
        return;
    } else if (interact.action() == proto::INTERACT_ACTION_PLACE && p.main && p.wielded < p.main->getSize()) {
        // The new node goes into the space in front of the face pointed at. It must still be air,
        // since another player may have filled it in the meantime.
        const v3s16 above = at(interact.pointed().node_abovesurface());
        ItemStack& held = p.main->getItem(p.wielded);
        if (held.empty() || m_world.node(above.X, above.Y, above.Z).getContent() != CONTENT_AIR)
            return;
        if (insideAPlayer(above)) {
            m_log << "client " << p.id << ": place at " << above.X << "," << above.Y << "," << above.Z
                  << " refused: a player stands there" << std::endl;
            return;
        }
        // The held item is matched by name to a kind of node. An item that is no node matches
        // none, so nothing is placed and the stack stays whole.
        for (const auto& kind : WorldGenerator::nodeKinds()) {
            if (kind.second.name != held.name)
                continue;
            // Every refusal lies above this line, so an item is used up only when a node is really
            // placed.
            changeNode(above, MapNode(kind.first));
            held.count = static_cast<u16>(held.count - 1);
            if (held.count == 0)
                held.clear();
            // The count was changed on the server's side, so the client gets the slot's new state.
            sendInventorySlots(p, {p.wielded});
            countRankPlace(p);
            onAchievementProgress(p, 1);
            onTaskPlace(p);
            return;
        }
    }
}

// Compares the node's cube with the box of each playing client, the one who places included, and
// of each object marked as a player.
bool DevServer::insideAPlayer(v3s16 pos) const
{
    // Boxes that only touch the node's faces leave it free: a player may build the floor it
    // stands on or a wall beside it.
    const v3f lo = v3f(pos.X, pos.Y, pos.Z) * BS - v3f(BS / 2, BS / 2, BS / 2);
    // The cube is centred on the node's position: for Y = 0 it reaches from -BS/2 to BS/2. A box
    // whose lower edge is exactly BS/2 fails `min.Y < hi.Y` and so does not overlap.
    const v3f hi = lo + v3f(BS, BS, BS);
    auto overlaps = [&](v3f object) {
        const aabb3f box = WorldObjects::playerBox();
        // The box's edges are in nodes and are scaled by BS to match the positions.
        const v3f min = object + box.MinEdge * BS, max = object + box.MaxEdge * BS;
        return min.X < hi.X && max.X > lo.X && min.Y < hi.Y && max.Y > lo.Y && min.Z < hi.Z && max.Z > lo.Z;
    };
    for (const auto& other : m_players)
        if (other->stage == Player::Playing && overlaps(WorldObjects::objectPosition(other->position)))
            return true;
    for (const WorldObjects::Object& o : m_objects->objects())
        if (o.player && overlaps(o.position))
            return true;
    return false;
}

// The one way dig and place change the world: it stores the node, drops the cached block so that
// blockOf serializes it afresh, and tells every playing client, the one who acted included.
// Acknowledged hashes need no clearing, because they stop matching the block's new hash.
void DevServer::changeNode(v3s16 pos, MapNode n)
{
    m_world.setNode(pos, n);
    // The block's bytes and hash change with it.
    m_blockCache.erase(getNodeBlockPos(pos));
    for (auto& other : m_players) {
        // Clients still joining get no single change; a block sent to them later is built from the
        // changed world.
        if (other->stage != Player::Playing)
            continue;
        // Air is announced as a removal, any other content as an added node with its parameters.
        if (n.getContent() == CONTENT_AIR) {
            proto::PROTO_TOCLIENT_REMOVENODE remove;
            remove.mutable_p()->set_x(pos.X);
            remove.mutable_p()->set_y(pos.Y);
            remove.mutable_p()->set_z(pos.Z);
            send(*other, remove);
        } else {
            proto::PROTO_TOCLIENT_ADDNODE add;
            add.mutable_p()->set_x(pos.X);
            add.mutable_p()->set_y(pos.Y);
            add.mutable_p()->set_z(pos.Z);
            add.set_param0(n.getContent());
            add.set_param1(n.param1);
            add.set_param2(n.param2);
            add.set_remove_metadata(1);
            send(*other, add);
        }
    }
}

} // namespace devserver
