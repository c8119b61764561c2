#pragma once
// The one move the item windows (bag, chest, server form, character sheet) turn two touched
// slots (world/ItemSpec.h) into.
//
// A move is only a request: the world client writes it in the engine's text form
// ("Move <count> <from location> <from list> <from index> <to location> <to list> <to index>")
// and sends it; no window changes an inventory itself, the next TOCLIENT_INVENTORY shows what
// the server made of it.
//
// Threads: GL thread only.

#include "world/ItemSpec.h"

#include <string>

class Client;
struct IMoveAction;

// The move of the whole stack at `from` onto `to`, or null (nothing to send) when either
// inventory or list is missing in the world client, or either index lies outside its list.
IMoveAction* makeMove(Client& client, const ItemSpec& from, const ItemSpec& to);
// Builds the move and hands it to the world client, which sends it; false when nothing was sent.
bool exchangeItem(Client& client, const ItemSpec& from, const ItemSpec& to);
