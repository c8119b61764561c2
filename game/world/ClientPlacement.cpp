/*
 * Finds the node a world position lies in, and predicts a placement so the client's map can show
 * it at once. The prediction picks the target position, then the node id and its param2, then
 * tests the support and the player's own space. Writing to the map is the last step, and each
 * refusal returns before it, so a false result has added no node.
 */
#include "world/ClientPlacement.h"

#include "world/Client.h"

#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "ItemDefinition.h"
#include "ContentFeatures.h"
#include "LocalPlayer.h"
#include "MapNode.h"
#include "Settings.h"
#include "constants.h"
#include "log.h"
#include "util/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

v3s16 nodePosOf(v3f pos)
{
    // Positions come from the server: far ones give the ends of the node range, and one that
    // is not a number node 0.
    auto c = [](float v) {
        // The sign is split off so that halves round away from zero on both sides: 15 gives 2 and
        // -15 gives -2, where a plain floor(v / BS + 0.5f) would give -1.
        return saturatingCast<s16>(v > 0 ? std::floor(v / BS + 0.5f) : -std::floor(-v / BS + 0.5f));
    };
    return v3s16(c(pos.X), c(pos.Y), c(pos.Z));
}

bool nodePlacementPredictionEx(Client& client, const ItemDefinition& definition, v3s16 nodePos, v3s16 neighbourPos)
{
    const std::string& prediction = definition.node_placement_prediction;
    const INodeDefManager* ndef = client.getNodeDefManager();
    ClientMap& map = client.getClientMap();
    LocalPlayer* player = client.getLocalPlayer();
    if (!ndef || !player)
        return false;

    bool valid = false;
    const MapNode under = map.getNodeNoEx(nodePos, &valid);
    if (!valid || prediction.empty() || ndef->get(under).rightclickable)
        return false;

    v3s16 p = neighbourPos;
    if (ndef->get(under).buildable_to) {
        p = nodePos;
    } else {
        bool loaded = false;
        // An unloaded neighbour passes here; the load check before addNode() catches and logs it.
        const MapNode above = map.getNodeNoEx(neighbourPos, &loaded);
        if (loaded && !ndef->get(above).buildable_to)
            return false;
    }

    content_t id;
    if (!ndef->getId(prediction, id))
        return false;
    const ContentFeatures& f = ndef->get(id);

    u8 param2 = 0;
    if (f.param_type_2 == CPT2_WALLMOUNTED) {
        const v3s16 dir = nodePos - neighbourPos;
        // Pointing at the floor (0,0,0) with neighbour (0,1,0) gives dir.Y = -1 and so param2 1.
        if (std::abs(dir.Y) > std::max(std::abs(dir.X), std::abs(dir.Z)))
            param2 = dir.Y < 0 ? 1 : 0;
        else if (std::abs(dir.X) > std::abs(dir.Z))
            param2 = dir.X < 0 ? 3 : 2;
        else
            param2 = dir.Z < 0 ? 5 : 4;
    } else if (f.param_type_2 == CPT2_FACEDIR) {
        const v3s16 dir = nodePos - nodePosOf(player->getPosition());
        if (std::abs(dir.X) > std::abs(dir.Z))
            param2 = dir.X < 0 ? 3 : 1;
        else
            param2 = dir.Z < 0 ? 2 : 0;
    }

    if (itemgroup_get(f.groups, "attached_node") != 0) {
        // param2 must be settled by now, since it tells which side a wall-mounted node hangs on.
        const v3s16 support = f.param_type_2 == CPT2_WALLMOUNTED ? p + wallmounted_to_dir(param2) : p - v3s16(0, 1, 0);
        bool loaded = false;
        const MapNode n = map.getNodeNoEx(support, &loaded);
        if (!loaded || !ndef->get(n).walkable)
            return false;
    }

    const v3s16 standing = player->getStandingNodePos();
    // Standing on (0,4,0) rules out walkable nodes at neighbours (0,5,0) and (0,6,0), the space
    // the player's body takes up.
    const bool place = !f.walkable || g_settings->getBool("enable_build_where_you_stand") ||
                       (client.checkLocalPrivilege("noclip") && g_settings->getBool("noclip")) ||
                       (neighbourPos != standing + v3s16(0, 1, 0) && neighbourPos != standing + v3s16(0, 2, 0));
    if (!place)
        return false;

    bool loaded = false;
    map.getNodeNoEx(p, &loaded);
    if (!loaded) {
        errorstream << "Node placement prediction failed for " << definition.name << " (places " << prediction
                    << ") - Position not loaded" << std::endl;
        return false;
    }
    client.addNode(p, MapNode(id, 0, param2));
    return true;
}
