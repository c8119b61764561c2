#pragma once
// Every screen of the game, in registration order: its name, the class its factory builds and
// the subsystem whose screens it belongs to. A screen registers (VxUIBaseRegisterInstance)
// when its class is written; this table is what the registry is checked against, so a
// registration under a name that is not here, or with another class, shows up in the tests.

#include <string>
#include <vector>

struct VxUIScreenEntry {
    const char* name;
    const char* className;
    int subsystem;
};

// The 115 screens.
const std::vector<VxUIScreenEntry>& vxUIScreenTable();
// The entry of a screen name, or null.
const VxUIScreenEntry* findVxUIScreen(const std::string& name);
