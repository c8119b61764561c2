/*
 * Packs typed arguments into byte strings, the init data of an object or one command for it. Each
 * command builder starts with a command byte, appends its fields in a fixed order and returns the
 * buffer; the functions share no state. Fields carry no tags, so a reader finds them by position
 * alone and both sides must change together.
 */
#include "GenericCAOWire.h"

#include <sstream>

#include "util/serialize.h"

namespace gob {

std::string initData(int version, const std::string& name, bool isPlayer, s16 objectId, v3f position, float yaw,
                     s16 hp, u32 playerId, const std::vector<std::string>& messages)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, static_cast<u8>(version));
    os << serializeString(name);
    writeU8(os, isPlayer);
    // Version 0 has no id here and hp follows name, flag, position and yaw; version 1 adds the id,
    // version 2 also the player id below. The leading version byte tells a reader which layout to
    // expect.
    if (version >= 1)
        writeS16(os, objectId);
    writeV3F1000(os, position);
    writeF1000(os, yaw);
    writeS16(os, hp);
    if (version >= 2)
        writeU32(os, playerId);
    // The count takes one byte, so pass at most 255 messages.
    writeU8(os, static_cast<u8>(messages.size()));
    for (const std::string& m : messages)
        os << serializeLongString(m);
    return os.str();
}

std::string cmdProperties(const ObjectProperties& prop)
{
    // The count-and-character constructor keeps the zero command byte; the literal "\0" would
    // convert to an empty string.
    return std::string(1, '\0') + prop.serialize();
}

std::string cmdPosition(v3f position, v3f velocity, v3f acceleration, float yaw, bool interpolate, bool isEnd,
                        float interval)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 1);
    writeV3F1000(os, position);
    writeV3F1000(os, velocity);
    writeV3F1000(os, acceleration);
    writeF1000(os, yaw);
    writeU8(os, interpolate);
    writeU8(os, isEnd);
    writeF1000(os, interval);
    return os.str();
}

std::string cmdCondition(s16 damage, s16 hp)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 4);
    writeS16(os, damage);
    writeS16(os, hp);
    return os.str();
}

std::string cmdAnimation(float first, float last, float fps, float blend, u32 mainId, const std::string& file,
                         u32 subId, s16 mainSpeed, s16 subSpeed)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 6);
    writeF1000(os, first);
    writeF1000(os, last);
    writeF1000(os, fps);
    writeF1000(os, blend);
    writeU32(os, mainId);
    os << serializeString(file);
    // This constant byte holds a place in the layout: without it, subId and both speeds would be
    // read one byte early.
    writeU8(os, 0);
    writeU32(os, subId);
    // Unlike fps, the speeds are written unscaled: the caller passes 1500 for 1.5.
    writeS16(os, mainSpeed);
    writeS16(os, subSpeed);
    return os.str();
}

std::string cmdTransform(float scale, const std::string& mesh, const std::string& texture, const std::string& item)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 13);
    writeF1000(os, scale);
    os << serializeString(mesh) << serializeString(texture) << serializeString(item);
    return os.str();
}

std::string cmdVisualFlags(u32 flags)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 14);
    writeU32(os, flags);
    return os.str();
}

// No count is written, so the parameter types accept only arrays of exactly three.
std::string cmdAssembled(const std::string (&meshes)[3], const std::string (&textures)[3])
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 15);
    for (const std::string& m : meshes)
        os << serializeString(m);
    for (const std::string& t : textures)
        os << serializeString(t);
    return os.str();
}

std::string cmdRiding(u32 mountId, u8 seat)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 18);
    writeU32(os, mountId);
    writeU8(os, seat);
    return os.str();
}

} // namespace gob
