#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <vector2d.h>
#include <vector3d.h>

// The voxel engine's configuration store: every setting is a string under a string
// key, converted on read. Two layers: values set at run time win over defaults.
//
// Reads of a key that has neither a value nor a default give the empty string (and
// 0, false, a zero vector in the typed getters) instead of failing, so that a missing
// key never brings a frame down; callers that must tell the two apart use exists() or
// getNoEx().
//
// Thread-safe: the mesh, minimap and HTTP threads read settings while the GL thread
// may write them; one mutex guards both layers.
class Settings
{
public:
    Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Values and defaults.
    void set(const std::string& name, const std::string& value);
    void setDefault(const std::string& name, const std::string& value);
    bool exists(const std::string& name) const;
    // Removes the run-time value; the default (if any) is in force again.
    bool remove(const std::string& name);
    // Removes values and defaults.
    void clear();

    // The run-time value, else the default, else "".
    std::string get(const std::string& name) const;
    // The same, returning whether the key exists at all.
    bool getNoEx(const std::string& name, std::string& value) const;
    std::string getDefault(const std::string& name) const;
    // Every key that has a value or a default, sorted.
    std::vector<std::string> getNames() const;

    // "true", "yes", "on" (any case) and non-zero integers are true.
    bool getBool(const std::string& name) const;
    // Integers read like atoi (leading blanks, sign, digits; anything after is ignored)
    // and are clamped to the type's range.
    std::int16_t getS16(const std::string& name) const;
    std::uint16_t getU16(const std::string& name) const;
    std::int32_t getS32(const std::string& name) const;
    std::uint32_t getU32(const std::string& name) const;
    std::uint64_t getU64(const std::string& name) const;
    // Read like strtod: "1.0f" reads 1.0; unreadable text reads 0.
    float getFloat(const std::string& name) const;
    // "(x,y)" and "(x,y,z)", blanks allowed; missing parts read 0.
    irr::core::vector2df getV2F(const std::string& name) const;
    irr::core::vector3df getV3F(const std::string& name) const;

    void setBool(const std::string& name, bool value);
    void setS16(const std::string& name, std::int16_t value);
    void setU16(const std::string& name, std::uint16_t value);
    void setS32(const std::string& name, std::int32_t value);
    void setU32(const std::string& name, std::uint32_t value);
    void setU64(const std::string& name, std::uint64_t value);
    void setFloat(const std::string& name, float value);
    void setV2F(const std::string& name, irr::core::vector2df value);
    void setV3F(const std::string& name, irr::core::vector3df value);

    // Conversions shared with other readers of setting-like text.
    static bool parseBool(const std::string& text);
    static long long parseInteger(const std::string& text);
    static float parseFloat(const std::string& text);
    static std::string formatFloat(float value);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::string> m_defaults;
};

// The process's settings, filled with the defaults at start-up. Always valid.
extern Settings* g_settings;
