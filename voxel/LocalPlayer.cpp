#include "LocalPlayer.h"

#include <cmath>

#include "IGameDef.h"
#include "constants.h"

LocalPlayer::LocalPlayer(IGameDef* gamedef, const char* name)
    : inventory(gamedef ? gamedef->getItemDefManager() : nullptr), m_gamedef(gamedef), m_name(name ? name : "")
{
}

v3s16 LocalPlayer::getStandingNodePos() const
{
    v3f p = m_position - v3f(0, BS, 0);
    auto node = [](float v) { return static_cast<s16>(std::floor(v / BS + 0.5f)); };
    return v3s16(node(p.X), node(p.Y), node(p.Z));
}

void LocalPlayer::applyControl(float)
{
}
