#include "app/core/VxSafeFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafeFormat, FormatsLikePrintfForWellFormedTexts)
{
    EXPECT_EQ(formatPrintf("Use the flag at %s?", {"home"}), "Use the flag at home?");
    EXPECT_EQ(formatPrintf("%d x %s for %d gold", {3, "apple", 120}), "3 x apple for 120 gold");
    EXPECT_EQ(formatPrintf("%d-%d-%d %02d:%02d:%02d", {2024, 1, 5, 7, 3, 9}), "2024-1-5 07:03:09");
    EXPECT_EQ(formatPrintf("%.2f%%", {12.345}), "12.35%");
    EXPECT_EQ(formatPrintf("%5s|%-5s|", {"ab", "cd"}), "   ab|cd   |");
    EXPECT_EQ(formatPrintf("%x %X %o %u %c", {255u, 255u, 8u, 7u, 'A'}), "ff FF 10 7 A");
    EXPECT_EQ(formatPrintf("%ld %lld %zu", {5L, 6LL, 7u}), "5 6 7");  // length modifiers
    EXPECT_EQ(formatPrintf("no conversions", {1}), "no conversions");
}

TEST(SafeFormat, HostileOrMismatchedTextsStayHarmless)
{
    struct Case { std::string format; std::string want; };
    // One argument each: a text (the shape an outside format would meet).
    const Case cases[] = {
        {"%s %s %s", "Bob %s %s"},            // more conversions than arguments
        {"%n%s", "%nBob"},                     // %n never writes
        {"%*d|%s", "%*d|Bob"},                 // '*' widths are not read from arguments
        {"%99999999d", "%99999999d"},          // absurd widths are refused
        {"%.99999s", "%.99999s"},
        {"%d", "Bob"},                         // a text for %d prints as it is
        {"100%", "100%"},                      // a trailing '%'
        {"%y%s", "%yBob"},                     // unknown conversion kept
        {"%#s|%0s", "Bob|%0s"},               // undefined flags dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPrintf(c.format, {"Bob"}), c.want) << c.format;
    EXPECT_EQ(formatPrintf("%s has %d", {42, "7"}), "42 has 7");
    EXPECT_EQ(formatPrintf("%f|%c", {"x", "yz"}), "x|yz");
}

TEST(SafeFormat, CutsToALimitWithoutSplittingCharacters)
{
    EXPECT_EQ(formatPrintf("%s", {"abcdef"}, 4), "abcd");
    // "é" is two bytes; a limit that falls inside it drops the whole character.
    EXPECT_EQ(formatPrintf("ab%s", {"\xC3\xA9z"}, 3), "ab");
    EXPECT_EQ(formatPrintf("ab%s", {"\xC3\xA9z"}, 4), "ab\xC3\xA9");
    EXPECT_EQ(formatPrintf("short", {}, 127), "short");
}

}  // namespace
