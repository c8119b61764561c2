/*
 * Keeps run-time values and defaults in two string maps and converts text to and from typed values
 * at the edges. The typed getters fetch their text through get(), which goes through getNoEx(),
 * and hand it to the static parsers; the typed setters format a value and pass it to set(). Only
 * the functions that touch the maps take m_mutex, which is not recursive, so they must not call
 * one another.
 */
#include "Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace {

Settings mainSettings;

// Narrows to the nearest value T can hold: for a 16-bit signed T, 40000 gives 32767; for an
// unsigned T, -5 gives 0.
template <typename T>
T clampTo(long long v)
{
    if (v < static_cast<long long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (std::is_unsigned<T>::value) {
        // v is not negative here, since the test above has dealt with anything below 0, so the
        // unsigned cast keeps its value.
        if (static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
    } else if (v > static_cast<long long>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(v);
}

std::string lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be; hence the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits "(a,b,c)" into its parts; blanks and the parentheses are optional.
std::vector<float> parseVector(const std::string& text, size_t count)
{
    // Always `count` entries, so callers may index without a check. "(1, 2)" with a count of 3
    // gives 1, 2, 0; with "(1,2,3)" and a count of 2 the third part is ignored.
    std::vector<float> out(count, 0.0f);
    std::string inner = text;
    const size_t open = inner.find('(');
    if (open != std::string::npos)
        inner = inner.substr(open + 1);
    const size_t close = inner.find(')');
    if (close != std::string::npos)
        inner = inner.substr(0, close);
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t comma = inner.find(',', start);
        out[i] = Settings::parseFloat(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

Settings* g_settings = &mainSettings;

void Settings::set(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[name] = value;
}

void Settings::setDefault(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaults[name] = value;
}

bool Settings::exists(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.count(name) != 0 || m_defaults.count(name) != 0;
}

// True only when a run-time value was there; a default alone gives false and stays.
bool Settings::remove(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.erase(name) != 0;
}

void Settings::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.clear();
    m_defaults.clear();
}

// Looks in the run-time values first, then in the defaults. When neither has the key, `value` is
// left as the caller set it.
bool Settings::getNoEx(const std::string& name, std::string& value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(name);
    if (it != m_values.end()) {
        value = it->second;
        return true;
    }
    it = m_defaults.find(name);
    if (it != m_defaults.end()) {
        value = it->second;
        return true;
    }
    return false;
}

std::string Settings::get(const std::string& name) const
{
    std::string value;
    // The result can be ignored: on a missing key `value` is still the empty string.
    getNoEx(name, value);
    return value;
}

std::string Settings::getDefault(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_defaults.find(name);
    return it == m_defaults.end() ? std::string() : it->second;
}

std::vector<std::string> Settings::getNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& kv : m_values)
        names.push_back(kv.first);
    // A key in both layers is listed once, from the loop above.
    for (const auto& kv : m_defaults)
        if (m_values.count(kv.first) == 0)
            names.push_back(kv.first);
    // Each map is ordered, but the two runs are not: a value "b" with defaults "a" and "b" gives
    // b, a before sorting.
    std::sort(names.begin(), names.end());
    return names;
}

bool Settings::parseBool(const std::string& text)
{
    std::string t = lower(text);
    const size_t first = t.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    // At least one character is not blank here, so find_last_not_of finds one. " On " is lowered
    // and cut to "on".
    t = t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
    if (t == "true" || t == "yes" || t == "on" || t == "y")
        return true;
    // Other text counts by its leading integer: "2" and "-1" are true, "0.5" and "maybe" are
    // false.
    return parseInteger(t) != 0;
}

long long Settings::parseInteger(const std::string& text)
{
    // strtoll saturates on overflow; clampTo narrows further.
    return std::strtoll(text.c_str(), nullptr, 10);
}

float Settings::parseFloat(const std::string& text)
{
    // Settings text always uses '.', whatever the process locale says.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    if (in.fail())
        return 0.0f;
    // Converting a double beyond float's range is undefined, so "1e39" is turned into infinity by
    // hand.
    if (v > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

std::string Settings::formatFloat(float value)
{
    // The shortest text that reads back as the same float.
    std::string text;
    // max_digits10 digits (9 for an IEEE float) are enough to tell any two floats apart. 0.1 stops
    // at precision 6; a third fails as 0.333333 and 0.3333333 and stops at 8 with 0.33333334.
    for (int precision = 6; precision <= std::numeric_limits<float>::max_digits10; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << value;
        text = out.str();
        if (parseFloat(text) == value)
            break;
    }
    return text;
}

bool Settings::getBool(const std::string& name) const
{
    return parseBool(get(name));
}

std::int16_t Settings::getS16(const std::string& name) const
{
    return clampTo<std::int16_t>(parseInteger(get(name)));
}

std::uint16_t Settings::getU16(const std::string& name) const
{
    return clampTo<std::uint16_t>(parseInteger(get(name)));
}

std::int32_t Settings::getS32(const std::string& name) const
{
    return clampTo<std::int32_t>(parseInteger(get(name)));
}

std::uint32_t Settings::getU32(const std::string& name) const
{
    return clampTo<std::uint32_t>(parseInteger(get(name)));
}

// Does not go through parseInteger, whose signed result stops at 9223372036854775807. strtoull
// would wrap "-1" round to the largest value, so text with a minus sign reads 0 instead.
std::uint64_t Settings::getU64(const std::string& name) const
{
    const std::string text = get(name);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] == '-')
        return 0;
    return std::strtoull(text.c_str(), nullptr, 10);
}

float Settings::getFloat(const std::string& name) const
{
    return parseFloat(get(name));
}

irr::core::vector2df Settings::getV2F(const std::string& name) const
{
    const std::vector<float> v = parseVector(get(name), 2);
    return irr::core::vector2df(v[0], v[1]);
}

irr::core::vector3df Settings::getV3F(const std::string& name) const
{
    const std::vector<float> v = parseVector(get(name), 3);
    return irr::core::vector3df(v[0], v[1], v[2]);
}

// The typed setters write text that the matching getter can parse; integers fit their type
// already, so nothing is clamped here.
void Settings::setBool(const std::string& name, bool value)
{
    set(name, value ? "true" : "false");
}

void Settings::setS16(const std::string& name, std::int16_t value)
{
    set(name, std::to_string(value));
}

void Settings::setU16(const std::string& name, std::uint16_t value)
{
    set(name, std::to_string(value));
}

void Settings::setS32(const std::string& name, std::int32_t value)
{
    set(name, std::to_string(value));
}

void Settings::setU32(const std::string& name, std::uint32_t value)
{
    set(name, std::to_string(value));
}

void Settings::setU64(const std::string& name, std::uint64_t value)
{
    set(name, std::to_string(value));
}

void Settings::setFloat(const std::string& name, float value)
{
    set(name, formatFloat(value));
}

// Written without blanks, as in "(1.5,-2)". formatFloat uses '.' in every locale, so a decimal
// comma cannot be mistaken for the separator.
void Settings::setV2F(const std::string& name, irr::core::vector2df value)
{
    set(name, "(" + formatFloat(value.X) + "," + formatFloat(value.Y) + ")");
}

void Settings::setV3F(const std::string& name, irr::core::vector3df value)
{
    set(name, "(" + formatFloat(value.X) + "," + formatFloat(value.Y) + "," + formatFloat(value.Z) + ")");
}
