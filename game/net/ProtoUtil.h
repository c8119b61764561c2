#pragma once
// The converters between world-model structures and protocol records
// (proto_util::fill). They live with the world model, whose definition stores use them
// to take in the server's definitions; this header is where the network layer and the
// request senders reach them.
#include "ProtoConverters.h"
