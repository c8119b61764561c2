#pragma once
// What the server says an object looks like and how it behaves (command 0 of a generic
// object), with the game's three fields at the end: the HP bar colour and the maxima of the
// satiety and love bars.
#include <string>
#include <vector>
#include "irr_v3d.h"

#include <SColor.h>

class BufReader;

struct ObjectProperties {
    s16 hp_max = 1;
    bool physical = false;
    f32 weight = 5;
    aabb3f collisionbox{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    std::string visual = "sprite";
    v2f visual_size{1, 1};
    std::vector<std::string> textures{"unknown_object.png"};
    v2s16 spritediv{1, 1};
    v2s16 initial_sprite_basepos{0, 0};
    bool is_visible = true;
    bool makes_footstep_sound = false;
    f32 automatic_rotate = 0;
    std::string mesh;
    std::vector<irr::video::SColor> colors{irr::video::SColor(255, 255, 255, 255)};
    bool collideWithObjects = true;
    f32 stepheight = 0;
    bool automatic_face_movement_dir = false;
    f32 automatic_face_movement_dir_offset = 0;
    u32 hpbar_color = 0xFFFF0000;
    u16 eatfull_max = 0;
    u16 love_max = 0;

    // Reads the fields in order from the reader. Data that ends early keeps the fields read
    // so far and the starting values of the rest; a version other than 1 throws
    // SerializationError ("unsupported ObjectProperties version").
    void deSerialize(BufReader& reader);
    // The wire form deSerialize reads.
    std::string serialize() const;
    // One line of text for the debug overlay.
    std::string dump() const;
};
