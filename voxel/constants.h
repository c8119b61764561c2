#pragma once
// World-wide constants of the voxel world.

// World units per node.
#define BS 10.0f

// Nodes per map block edge; a block holds MAP_BLOCKSIZE^3 nodes.
#define MAP_BLOCKSIZE 16

// Nodes per map block.
#define MAP_BLOCK_NODECOUNT (MAP_BLOCKSIZE * MAP_BLOCKSIZE * MAP_BLOCKSIZE)

// Light levels: 0..LIGHT_MAX from light sources, LIGHT_SUN for direct sunlight.
#define LIGHT_MAX 14
#define LIGHT_SUN 15
