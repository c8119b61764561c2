// The converters are compiled with the world model (voxel/ProtoConverters.cpp); this unit
// checks that the network layer's header stays usable on its own.
#include "ProtoUtil.h"
