#pragma once
// Exceptions of the world model besides SerializationError (util/serialize.h).
#include <stdexcept>
#include <string>

// A position outside the loaded map (or outside a block).
class InvalidPositionException : public std::runtime_error {
public:
    explicit InvalidPositionException(const std::string& message = "Somebody tried to get/set something in a nonexistent position.")
        : std::runtime_error(message)
    {
    }
};
