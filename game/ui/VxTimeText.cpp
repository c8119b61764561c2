/*
 * Turns a number of seconds into short text by integer division, either as one count in the
 * largest fitting unit or split into clock fields.
 */
#include "VxTimeText.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"

#include <cstdlib>

namespace {
constexpr size_t kTimeDiffBytes = 15;
}

std::string vxTimeDiff(int seconds, const VxTimeUnitKeys& units, const std::string& suffixKey)
{
    // Widened first, because the magnitude of the lowest int does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(seconds));
    struct Unit {
        long long size;
        const char* key;
    };
    const Unit table[] = {{31104000, units.year}, {2592000, units.month}, {86400, units.day},
                          {3600, units.hour},     {60, units.minute},     {1, units.second}};
    for (const Unit& u : table) {
        // The size 1 test lets 0 seconds end at the last unit.
        if (magnitude >= u.size || u.size == 1) {
            // Divides the signed value: -150 gives -2 minutes.
            const long long count = seconds / u.size;
            std::string text = std::to_string(count) + getStrData(u.key);
            if (!suffixKey.empty())
                text += getStrData(suffixKey);
            return formatPrintf("%s", {text}, kTimeDiffBytes);
        }
    }
    return {};
}

std::string vxCountdownText(int s)
{
    // 3725 gives 01:02:05; hours are not wrapped at 24.
    if (s >= 3600)
        return formatPrintf("%02d:%02d:%02d", {s / 3600, s % 3600 / 60, s % 60});
    if (s % 3600 < 60)
        return formatPrintf("%02d", {s});
    return formatPrintf("%02d:%02d", {s / 60, s % 60});
}
