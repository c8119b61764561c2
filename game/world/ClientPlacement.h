#pragma once
// The world client's local placement: the node a world position is in, and the prediction
// that shows a placed node in the client's map before the server's answer.
//
// Threads: GL thread only.
#include "irr_v3d.h"

class Client;
struct ItemDefinition;

// The node a world position is in (each coordinate / 10, rounded half away from zero).
v3s16 nodePosOf(v3f pos);

// Places the node the wielded item predicts at the pointed place in the client's map (which
// refreshes the meshes) when the place allows it; true when it did.
bool nodePlacementPredictionEx(Client& client, const ItemDefinition& definition, v3s16 nodePos, v3s16 neighbourPos);
