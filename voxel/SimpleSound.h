#pragma once
// A named sound with a gain, as node and item definitions carry it.
#include <string>

struct SimpleSoundSpec {
    std::string name;
    float gain = 1.0f;

    SimpleSoundSpec() = default;
    SimpleSoundSpec(const std::string& name, float gain = 1.0f) : name(name), gain(gain) {}
    bool exists() const { return !name.empty(); }
    bool operator==(const SimpleSoundSpec& o) const { return name == o.name && gain == o.gain; }
};
