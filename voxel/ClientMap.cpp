#include "ClientMap.h"

#include "IGameDef.h"

ClientMap::ClientMap(IGameDef* gamedef, MapDrawControl& control, irr::scene::ISceneNode* parent,
                     irr::scene::ISceneManager* smgr, s32 id)
    : Map(gamedef, gamedef ? gamedef->getNodeDefManager() : nullptr, gamedef ? gamedef->getItemDefManager() : nullptr),
      m_control(control), m_parent(parent), m_smgr(smgr), m_id(id)
{
}

void ClientMap::updateCamera(v3f pos, v3f dir, float fov, v3s16 offset)
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    m_cameraPosition = pos;
    m_cameraDirection = dir;
    m_cameraFov = fov;
    m_cameraOffset = offset;
}

v3f ClientMap::getCameraPosition() const
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    return m_cameraPosition;
}

v3s16 ClientMap::getCameraOffset() const
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    return m_cameraOffset;
}
