/*
 * Converts an object's properties to and from their binary form, and to text for people.
 * serialize() and deSerialize() walk the same fields in the same order, with no names or tags in
 * the data, so a field added or moved in one must be added or moved alike in the other. A new
 * field belongs at the end, since reading accepts data that stops early and shorter data then
 * still reads.
 */
#include "ObjectProperties.h"

#include <sstream>

#include "util/serialize.h"

void ObjectProperties::deSerialize(BufReader& r)
{
    // No data at all is accepted and changes nothing; the version is demanded from the first byte
    // on.
    if (r.atEnd())
        return;
    // Outside the try block, so that a wrong version reaches the caller instead of being taken for
    // data that ended early.
    if (r.getU8() != 1)
        throw SerializationError("unsupported ObjectProperties version");
    // Each field is assigned only once it is whole; the first one the data cannot hold
    // ends the reading and the rest keep their starting values.
    try {
        hp_max = r.getS16();
        physical = r.getU8() != 0;
        weight = r.getF1000();
        collisionbox.MinEdge = r.getV3F1000();
        // The two corners are separate fields here: data that ends between them gives a new
        // MinEdge with the former MaxEdge.
        collisionbox.MaxEdge = r.getV3F1000();
        visual = r.getString();
        visual_size.X = r.getF1000();
        visual_size.Y = r.getF1000();
        {
            // Collected in a local list, so that data ending in the third of five names leaves the
            // former textures whole rather than two new ones. A count of 0 does replace them, with
            // an empty list.
            std::vector<std::string> list;
            const u16 count = r.getU16();
            for (u16 i = 0; i < count; ++i)
                list.push_back(r.getString());
            textures = std::move(list);
        }
        spritediv = r.getV2S16();
        initial_sprite_basepos = r.getV2S16();
        is_visible = r.getU8() != 0;
        makes_footstep_sound = r.getU8() != 0;
        automatic_rotate = r.getF1000();
        mesh = r.getString();
        {
            std::vector<irr::video::SColor> list;
            const u16 count = r.getU16();
            for (u16 i = 0; i < count; ++i)
                list.push_back(r.getARGB8());
            colors = std::move(list);
        }
        collideWithObjects = r.getU8() != 0;
        stepheight = r.getF1000();
        automatic_face_movement_dir = r.getU8() != 0;
        automatic_face_movement_dir_offset = r.getF1000();
        hpbar_color = r.getU32();
        eatfull_max = r.getU16();
        love_max = r.getU16();
    } catch (const SerializationError&) {
        // Ended early: what was read stands.
    }
}

std::string ObjectProperties::serialize() const
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, 1);
    writeS16(os, hp_max);
    writeU8(os, physical);
    writeF1000(os, weight);
    writeV3F1000(os, collisionbox.MinEdge);
    writeV3F1000(os, collisionbox.MaxEdge);
    os << serializeString(visual);
    writeF1000(os, visual_size.X);
    writeF1000(os, visual_size.Y);
    // The count goes first, as the reader has no other mark of the list's end.
    writeU16(os, static_cast<u16>(textures.size()));
    for (const std::string& t : textures)
        os << serializeString(t);
    writeV2S16(os, spritediv);
    writeV2S16(os, initial_sprite_basepos);
    writeU8(os, is_visible);
    writeU8(os, makes_footstep_sound);
    writeF1000(os, automatic_rotate);
    os << serializeString(mesh);
    writeU16(os, static_cast<u16>(colors.size()));
    for (irr::video::SColor c : colors)
        writeARGB8(os, c);
    writeU8(os, collideWithObjects);
    writeF1000(os, stepheight);
    writeU8(os, automatic_face_movement_dir);
    writeF1000(os, automatic_face_movement_dir_offset);
    writeU32(os, hpbar_color);
    writeU16(os, eatfull_max);
    writeU16(os, love_max);
    return os.str();
}

std::string ObjectProperties::dump() const
{
    std::ostringstream os;
    os << "hp_max=" << hp_max << ", physical=" << physical << ", weight=" << weight << ", collisionbox=("
       << collisionbox.MinEdge.X << "," << collisionbox.MinEdge.Y << "," << collisionbox.MinEdge.Z << ")..("
       << collisionbox.MaxEdge.X << "," << collisionbox.MaxEdge.Y << "," << collisionbox.MaxEdge.Z << ")"
       << ", visual=" << visual << ", mesh=" << mesh << ", visual_size=(" << visual_size.X << "," << visual_size.Y
       << "), textures=[";
    for (const std::string& t : textures)
        os << "\"" << t << "\" ";
    // std::dec puts the stream back to decimal after the colour; without it the two maxima would
    // be printed in hexadecimal.
    os << "], colors=" << colors.size() << ", spritediv=(" << spritediv.X << "," << spritediv.Y
       << "), is_visible=" << is_visible << ", makes_footstep_sound=" << makes_footstep_sound
       << ", automatic_rotate=" << automatic_rotate << ", collideWithObjects=" << collideWithObjects
       << ", stepheight=" << stepheight << ", hpbar_color=" << std::hex << hpbar_color << std::dec
       << ", eatfull_max=" << eatfull_max << ", love_max=" << love_max;
    return os.str();
}
