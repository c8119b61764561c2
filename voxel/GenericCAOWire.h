#pragma once
// The wire form of a generic object's init data and of the command messages a server sends
// it, as GenericCAO reads them: for servers (the devserver), tests and fuzz seeds.
#include <string>
#include <vector>

#include "ObjectProperties.h"
#include "irr_v3d.h"

namespace gob {

// Init data of that version (0 to 2), then the messages as long strings.
std::string initData(int version, const std::string& name, bool isPlayer, s16 objectId, v3f position, float yaw,
                     s16 hp, u32 playerId, const std::vector<std::string>& messages = {});
// Command 0.
std::string cmdProperties(const ObjectProperties& prop);
// Command 1.
std::string cmdPosition(v3f position, v3f velocity, v3f acceleration, float yaw, bool interpolate, bool isEnd,
                        float interval);
// Command 4 without the optional values.
std::string cmdCondition(s16 damage, s16 hp);
// Command 6 (speeds in thousandths).
std::string cmdAnimation(float first, float last, float fps, float blend, u32 mainId, const std::string& file,
                         u32 subId, s16 mainSpeed = 1000, s16 subSpeed = 1000);
// Command 13.
std::string cmdTransform(float scale, const std::string& mesh, const std::string& texture, const std::string& item);
// Command 14.
std::string cmdVisualFlags(u32 flags);
// Command 15: part meshes 0 to 2, then their textures.
std::string cmdAssembled(const std::string (&meshes)[3], const std::string (&textures)[3]);
// Command 18.
std::string cmdRiding(u32 mountId, u8 seat);

} // namespace gob
