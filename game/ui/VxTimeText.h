#pragma once
// Time-span texts of the screens: a number of seconds in its largest unit with localised unit
// and suffix texts ("3min ago"), and a countdown as "HH:MM:SS", "MM:SS" or "SS".
//
// The unit and suffix texts are data from the string tables; they are joined, never used as
// a format.
#include <string>

struct VxTimeUnitKeys {
    const char* year = "year";
    const char* month = "month";
    const char* day = "day";
    const char* hour = "hour";
    const char* minute = "minute";
    const char* second = "second";
};

// Seconds s (may be negative) in the largest unit that fits |s| (years of 360 days, months of
// 30 days, days, hours, minutes, seconds), the count truncated toward zero, followed by the
// localised unit and the localised suffix (none for an empty key), cut to 15 bytes on a
// character boundary.
std::string vxTimeDiff(int seconds, const VxTimeUnitKeys& units, const std::string& suffixKey);

// A countdown: "%02d:%02d:%02d" from an hour up, "%02d:%02d" from a minute, else "%02d".
std::string vxCountdownText(int seconds);
