/*
 * Runs the client's side of the world each frame: it moves the local player, turns landings,
 * harmful nodes and lack of air into queued events, steps the active objects and refreshes their
 * light. Damage and breath go out through `m_events`, which the owner drains with
 * `getClientEvent`; damage leaves `hp` untouched here. Objects live in `m_objects` by id and are
 * created through the type registry. The time of day, or an override, gives the day-night ratio
 * that the object light is blended with.
 */
#include "ClientEnvironment.h"

#include "ClientActiveObject.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "log.h"
#include "util/serialize.h"

#include <algorithm>
#include <cmath>

#include "CNodeDefManager.h"
#include "EventManager.h"
#include "IGameDef.h"
#include "WorldPos.h"

// The map is not grabbed here, yet the destructor drops it, so the caller's reference passes to
// this object. The other pointers are kept but never released.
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

// Takes ownership: a player set earlier is deleted, so pointers to it from `getPlayer` go stale.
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

// The new object is created before the old holder of the id is removed, so an unknown type returns
// null and leaves the old object in place. Bad init data is only logged: the object still joins
// the list with whatever it had read.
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
    // Without a scene manager the object is still listed and stepped, just not drawn.
    if (m_smgr)
        raw->addToScene(m_smgr, m_texturesource, m_device);
    return raw;
}

void ClientEnvironment::removeActiveObject(u16 id)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return;
    // The player holds a bare pointer to its avatar; it must be cleared before the object dies.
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

// Appends to `dest` without clearing it, in list order rather than by distance; an object exactly
// at `max_d` is included.
void ClientEnvironment::getActiveObjects(v3f origin, float max_d, std::vector<DistanceSortedActiveObject>& dest) const
{
    for (const auto& entry : m_objects) {
        const float d = entry.second->getPosition().getDistanceFrom(origin);
        if (d <= max_d)
            dest.emplace_back(entry.second.get(), d);
    }
}

u16 ClientEnvironment::fallDamage(float speed_change, int fall_damage_add_percent)
{
    const float speed = std::fabs(speed_change) * (1.0f + static_cast<float>(fall_damage_add_percent) / 100.0f);
    if (speed <= kFallDamageSpeed)
        return 0;
    return static_cast<u16>((speed - kFallDamageSpeed) / BS + 0.5f);
}

void ClientEnvironment::damageLocalPlayer(u16 amount, bool send_to_server, u8 damage_type, u32 value)
{
    ClientEnvEvent event;
    event.type = CEE_PLAYER_DAMAGE;
    event.amount = amount;
    event.send_to_server = send_to_server;
    event.damageType = damage_type;
    event.damageParam = static_cast<int>(value);
    m_events.push_back(event);
}

// Needs both the player and the map, which `step` checks.
void ClientEnvironment::stepLocalPlayer(float dtime)
{
    LocalPlayer* player = m_localPlayer.get();
    // During an area transfer the player hangs still, even in mid-air.
    if (player->movementHold)
        return;
    player->move(dtime, m_map);

    const INodeDefManager* ndef = m_map->getNodeDefManager();
    for (const CollisionInfo& info : player->lastCollisions) {
        // Only a vertical speed that rises counts, as in a landing: -80 to 0 is a change of 80.
        // Hitting a ceiling, 60 to 0, lowers it and is skipped.
        if (info.axis != COLLISION_AXIS_Y || info.new_speed.Y <= info.old_speed.Y)
            continue;
        const float change = info.new_speed.Y - info.old_speed.Y;
        int add_percent = 0;
        if (info.type == COLLISION_NODE && ndef)
            add_percent = itemgroup_get(ndef->get(m_map->getNodeNoEx(info.node_p)).groups, "fall_damage_add_percent");
        const u16 damage = fallDamage(change, add_percent);
        if (damage == 0)
            continue;
        // The event carries the raw speed change, before the node's percentage.
        damageLocalPlayer(damage, true, DAMAGE_TYPE_FALL, static_cast<u32>(std::fabs(change)));
        if (m_gamedef && m_gamedef->getEventManager())
            m_gamedef->getEventManager()->put(new SimpleTriggerEvent("PlayerFallingDamage"));
    }
}

void ClientEnvironment::stepPlayerStatus(float dtime)
{
    LocalPlayer* player = m_localPlayer.get();
    if (!player->isPositionSet())
        return;
    const INodeDefManager* ndef = m_map->getNodeDefManager();
    if (!ndef)
        return;
    const v3f pos = player->getPosition();
    auto featuresAt = [&](float up) -> const ContentFeatures& {
        return ndef->get(m_map->getNodeNoEx(floatToInt(pos + v3f(0, up, 0))));
    };

    // The timers here subtract their interval instead of restarting, so the remainder carries
    // over. Each fires at most once per call: after a 3.5 second frame the damage timer fires once
    // and keeps 2.5 for the next calls.
    m_damage_timer += dtime;
    if (m_damage_timer >= 1.0f) {
        m_damage_timer -= 1.0f;
        // The worst of the three heights counts, not their sum, so standing deep in a harmful node
        // hurts no more than touching it.
        const u32 damage = std::max({featuresAt(1).damage_per_second, featuresAt(8).damage_per_second,
                                     featuresAt(16).damage_per_second});
        if (damage != 0)
            damageLocalPlayer(static_cast<u16>(std::min<u32>(damage, 0xFFFF)), true, DAMAGE_TYPE_FIRE, 0);
    }

    m_drowning_timer += dtime;
    if (m_drowning_timer >= 2.0f) {
        m_drowning_timer -= 2.0f;
        const ContentFeatures& head = featuresAt(16);
        if (head.drowning > 0 && player->hp > 0) {
            // Full breath is 11. The first tick brings it to 10, then one less each time, so it
            // reaches 0 on the eleventh tick, after about 22 seconds.
            const u16 breath = player->breath > 10 ? 10 : player->breath > 0 ? player->breath - 1 : 0;
            player->breath = breath;
            ClientEnvEvent event;
            event.type = CEE_PLAYER_BREATH;
            event.breath = breath;
            m_events.push_back(event);
            player->head_under_water = true;
        }
        // Tested after the decrement: the tick that uses up the last breath already hurts.
        if (player->breath == 0 && head.drowning > 0)
            damageLocalPlayer(head.drowning, true, DAMAGE_TYPE_DROWNING, 0);
    }

    m_breathing_timer += dtime;
    if (m_breathing_timer >= 0.5f) {
        m_breathing_timer -= 0.5f;
        // A dead player gets full breath back without an event.
        if (player->hp == 0) {
            player->breath = 11;
        } else if (featuresAt(16).drowning == 0 && player->breath <= 10) {
            player->breath += 1;
            ClientEnvEvent event;
            event.type = CEE_PLAYER_BREATH;
            event.breath = player->breath;
            m_events.push_back(event);
            player->head_under_water = false;
        }
    }
}

// The player moves first, so the status checks sample the new position; they run even while
// movement is held. An object's `step` must not remove its own entry, since the loop stands on it.
void ClientEnvironment::step(float dtime)
{
    if (m_localPlayer && m_map) {
        stepLocalPlayer(dtime);
        stepPlayerStatus(dtime);
    }
    for (auto& entry : m_objects)
        entry.second->step(dtime, this);
    m_object_light_timer += dtime;
    if (m_object_light_timer >= kObjectLightInterval) {
        m_object_light_timer -= kObjectLightInterval;
        updateObjectLight();
    }
}

void ClientEnvironment::updateObjectLight()
{
    const u32 ratio = getDayNightRatio();
    const INodeDefManager* ndef = m_map ? m_map->getNodeDefManager() : nullptr;
    for (auto& entry : m_objects) {
        ClientActiveObject* object = entry.second.get();
        bool valid = false;
        // `valid` stays false without a map, which selects the sky light below.
        const MapNode n = m_map ? m_map->getNodeNoEx(object->getLightPosition(), &valid) : MapNode(CONTENT_IGNORE);
        // Outside the loaded map the sky's light by the hour.
        const u8 light = valid && ndef ? n.getLightBlend(ratio, ndef)
                                       : static_cast<u8>(std::min<u32>(LIGHT_SUN, ratio * LIGHT_SUN / 1000));
        // A solid node holds no light: an object inside one keeps the light it had.
        if (light != 0 || !valid || !ndef || ndef->get(n).drawtype == NDT_AIRLIKE)
            object->updateLight(light);
    }
}

// An empty queue yields a default-constructed event; otherwise events come out in the order they
// were queued.
ClientEnvEvent ClientEnvironment::getClientEvent()
{
    if (m_events.empty())
        return ClientEnvEvent();
    ClientEnvEvent e = m_events.front();
    m_events.pop_front();
    return e;
}

// Only the fraction of the day counts, so 1.25 is 6:00 and -0.25 is 18:00. Example: 0.21875 is
// 5.25 hours, halfway up the morning ramp, giving 150 + 850 * 0.5 = 575.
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
