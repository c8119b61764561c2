#pragma once
// Light as the block meshers compute it. A light word holds the decoded day light (0..255) in
// its low byte and the decoded night light in its high byte; every value the three light
// helpers give is at least kMinVertexLight, so that a completely dark cave still shows.
//
// A vertex colour of a block mesh as built holds the light, not the colour: alpha, day light
// in red, night light in green and the light source in blue (MapBlock_LightColor); the
// colour drawn is blended from it for the day-night ratio (finalColorBlend).
#include <SColor.h>

#include "MapNode.h"
#include "irr_v3d.h"

class INodeDefManager;
struct ContentFeatures;
struct MeshMakeData;

constexpr u8 kMinVertexLight = 16;

// The light of the face between two nodes (the brighter of their lights and light sources).
u16 getFaceLight(MapNode n, MapNode n2, v3s16 face_dir, const INodeDefManager* ndef);
// The light inside a node, its level raised by `increment` (levels kept within 0..LIGHT_MAX).
u16 getInteriorLight(MapNode n, s32 increment, const INodeDefManager* ndef);
// The light at the corner of node p (absolute) in direction `corner` (each component -1 or
// 1): the mean light of the eight nodes that share that corner and carry light, darkened
// when more than half of them are solid.
u16 getSmoothLight(v3s16 p, v3s16 corner, MeshMakeData* data);
// The smooth light of a corner from the sums over its eight nodes: decoded day and night
// light of the lit ones, how many were lit and how many solid, the brightest light source.
u16 smoothLightWord(u32 daySum, u32 nightSum, int lit, int solid, u8 source);
// smoothLightWord's sums, gathered node by node over the loaded nodes around a corner.
struct SmoothLightSum {
    u32 day = 0, night = 0;
    int lit = 0, solid = 0;
    u8 source = 0;
    // A loaded node of the corner's eight: its light when it carries light, else counted
    // solid; its light source either way.
    void add(const MapNode& n, const ContentFeatures& f);
    u16 word() const { return smoothLightWord(day, night, lit, solid, source); }
};
irr::video::SColor MapBlock_LightColor(u8 alpha, u16 light, u8 light_source);
// Sets the colour's red, green and blue from a day and a night light and the day-night
// ratio (0..1000): moonlight a little blue, the rest grey.
void finalColorBlend(irr::video::SColor& result, u8 day, u8 night, u32 daynight_ratio);
