#include "ClientEnvironment.h"

#include "ClientActiveObject.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "log.h"
#include "util/serialize.h"

#include <cmath>

ClientEnvironment::ClientEnvironment(ClientMap* map, irr::scene::ISceneManager* smgr, ITextureSource* tsrc,
                                     IGameDef* gamedef, irr::IrrlichtDevice* device)
    : m_map(map), m_smgr(smgr), m_texturesource(tsrc), m_gamedef(gamedef), m_device(device)
{
}

ClientEnvironment::~ClientEnvironment()
{
    // Objects leave the scene before the map and the player go; each looks its parent
    // and children up here while it does.
    while (!m_objects.empty())
        removeActiveObject(m_objects.begin()->first);
    m_localPlayer.reset();
    if (m_map) {
        m_map->remove();
        m_map->drop();
        m_map = nullptr;
    }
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
    std::unique_ptr<ClientActiveObject> object = ClientActiveObject::create(type, m_gamedef, this);
    if (!object)
        return nullptr;
    removeActiveObject(id);
    object->setId(id);
    try {
        object->initialize(initData);
    } catch (const SerializationError& e) {
        errorstream << "ClientEnvironment::addActiveObject(): id=" << id << " bad init data: " << e.what()
                    << std::endl;
    }
    ClientActiveObject* raw = object.get();
    m_objects[id] = std::move(object);
    if (m_smgr)
        raw->addToScene(m_smgr, m_texturesource, m_device);
    return raw;
}

void ClientEnvironment::removeActiveObject(u16 id)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return;
    if (m_localPlayer && m_localPlayer->avatar == it->second.get())
        m_localPlayer->avatar = nullptr;
    // Out of the list first: what the object does as it goes never finds itself there.
    std::unique_ptr<ClientActiveObject> object = std::move(it->second);
    m_objects.erase(it);
    object->removeFromScene(true);
}

void ClientEnvironment::processActiveObjectMessage(u16 id, const std::string& data)
{
    ClientActiveObject* object = getActiveObject(id);
    if (!object)
        return;
    try {
        object->processMessage(data);
    } catch (const SerializationError& e) {
        errorstream << "ClientEnvironment::processActiveObjectMessage(): id=" << id
                    << " type=" << object->getType() << " SerializationError in processMessage(): " << e.what()
                    << std::endl;
    }
}

ClientActiveObject* ClientEnvironment::getActiveObject(u16 id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

void ClientEnvironment::getActiveObjects(v3f origin, float max_d, std::vector<DistanceSortedActiveObject>& dest) const
{
    for (const auto& entry : m_objects) {
        const float d = entry.second->getPosition().getDistanceFrom(origin);
        if (d <= max_d)
            dest.emplace_back(entry.second.get(), d);
    }
}

void ClientEnvironment::step(float dtime)
{
    if (m_localPlayer && m_map)
        m_localPlayer->move(dtime, m_map);
    for (auto& entry : m_objects)
        entry.second->step(dtime, this);
}

ClientEnvEvent ClientEnvironment::getClientEvent()
{
    if (m_events.empty())
        return ClientEnvEvent();
    ClientEnvEvent e = m_events.front();
    m_events.pop_front();
    return e;
}

u32 ClientEnvironment::timeToDayNightRatio(float timeOfDay)
{
    const float hours = (timeOfDay - std::floor(timeOfDay)) * 24.0f;
    const float night = 150, day = 1000;
    auto ramp = [](float from, float to, float t) { return from + (to - from) * t; };
    if (hours < 4.5f || hours >= 19.5f)
        return u32(night);
    if (hours < 6.0f)
        return u32(ramp(night, day, (hours - 4.5f) / 1.5f));
    if (hours < 18.0f)
        return u32(day);
    return u32(ramp(day, night, (hours - 18.0f) / 1.5f));
}

u32 ClientEnvironment::getDayNightRatio() const
{
    if (m_ratioOverride.load())
        return m_ratio.load();
    return timeToDayNightRatio(m_timeOfDay.load());
}
