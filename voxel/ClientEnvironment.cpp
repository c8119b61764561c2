#include "ClientEnvironment.h"

#include "ClientActiveObject.h"
#include "ClientMap.h"
#include "LocalPlayer.h"

ClientEnvironment::ClientEnvironment(ClientMap* map, irr::scene::ISceneManager* smgr, ITextureSource* tsrc,
                                     IGameDef* gamedef, irr::IrrlichtDevice* device)
    : m_map(map), m_smgr(smgr), m_texturesource(tsrc), m_gamedef(gamedef), m_device(device)
{
}

ClientEnvironment::~ClientEnvironment()
{
    m_objects.clear();
    m_localPlayer.reset();
    m_map.reset();
}

void ClientEnvironment::addPlayer(LocalPlayer* player)
{
    m_localPlayer.reset(player);
}

LocalPlayer* ClientEnvironment::getPlayer(const char* name) const
{
    if (m_localPlayer && name && m_localPlayer->getName() == name)
        return m_localPlayer.get();
    return nullptr;
}

ClientActiveObject* ClientEnvironment::addActiveObject(u16 id, u8 type, const std::string& initData)
{
    std::unique_ptr<ClientActiveObject> object = ClientActiveObject::create(id, type, m_gamedef, this);
    object->initialize(initData);
    ClientActiveObject* raw = object.get();
    m_objects[id] = std::move(object);
    return raw;
}

void ClientEnvironment::removeActiveObject(u16 id)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return;
    if (m_localPlayer && m_localPlayer->avatar == it->second.get())
        m_localPlayer->avatar = nullptr;
    m_objects.erase(it);
}

void ClientEnvironment::processActiveObjectMessage(u16 id, const std::string& data)
{
    if (ClientActiveObject* object = getActiveObject(id))
        object->processMessage(data);
}

ClientActiveObject* ClientEnvironment::getActiveObject(u16 id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

void ClientEnvironment::step(float dtime)
{
    for (auto& entry : m_objects)
        entry.second->step(dtime);
}

ClientEnvEvent ClientEnvironment::getClientEvent()
{
    if (m_events.empty())
        return ClientEnvEvent();
    ClientEnvEvent e = m_events.front();
    m_events.pop_front();
    return e;
}

u32 ClientEnvironment::getDayNightRatio() const
{
    return m_ratioOverride ? m_ratio : 1000;
}

void ClientEnvironment::getActiveObjects(v3f origin, f32 max_d, std::vector<DistanceSortedActiveObject>& dest) const
{
    for (const auto& entry : m_objects) {
        const f32 d = entry.second->getPosition().getDistanceFrom(origin);
        if (d <= max_d)
            dest.push_back(DistanceSortedActiveObject{entry.second.get(), d});
    }
}
