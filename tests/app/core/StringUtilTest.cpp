/*
 * Checks the free string helpers for trimming, splitting, searching, replacing and formatting, the
 * conversions of numbers and times, zlib inflation and the LogInfo call. Many tests run a table of
 * inputs and expected results, so a new edge case is one more row. Some helpers edit their string
 * in place, the splitters append to the vector they are given, and the searches return a pointer
 * into the text or null. The time test sets the time zone of the process, and the log test hooks
 * into the shared log outputs while it runs.
 */
#include "app/core/VxStringUtil.h"
#include "log.h"
#include "services/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(StringUtil, Trim)
{
    // "all" is what strTrim leaves after taking blanks, tabs and line ends off both sides.
    // "noSpace" is what strTrimWithSpace leaves: it does not take blanks and so stops at the first
    // one, turning "\t a b \r\n" into " a b ".
    struct Case { std::string in; std::string all; std::string noSpace; };
    const Case cases[] = {
        {"\t a b \r\n", "a b", " a b "},
        {"   ", "   ", "   "},          // only trim characters: unchanged
        {" a\t", "a", " a"},
        {"\r\n\t", "\r\n\t", "\r\n\t"},
        {"", "", ""},
        {"x", "x", "x"},
        {"\n x y \n", "x y", " x y "},
    };
    for (const Case& c : cases) {
        // Both functions work in place, so each gets a copy of the input.
        std::string all = c.in, noSpace = c.in;
        strTrim(all);
        strTrimWithSpace(noSpace);
        EXPECT_EQ(all, c.all) << "strTrim of [" << c.in << "]";
        EXPECT_EQ(noSpace, c.noSpace) << "strTrimWithSpace of [" << c.in << "]";
    }
}

TEST(StringUtil, SplitByStr)
{
    // A maxSplits of 0 means no limit; a limit of n gives at most n + 1 pieces, the last holding
    // the rest uncut, as "a,b,c,d" with 2 gives "a", "b" and "c,d". Without keepSpaces each piece
    // is trimmed, which also removes the "\r" when Windows lines are split at "\n".
    struct Case { std::string text, sep; bool keepSpaces; int maxSplits; Strings want; };
    const Case cases[] = {
        {"a,b,", ",", false, 0, {"a", "b"}},             // trailing separator adds nothing
        {",a", ",", false, 0, {"", "a"}},                // leading empty piece kept
        {"a,,b", ",", false, 0, {"a", "", "b"}},
        {"k=v=w", "=", false, 1, {"k", "v=w"}},
        {"a,", ",", false, 1, {"a", ""}},                // rest kept even when empty
        {"", ",", false, 0, {}},
        {"", ",", false, 3, {}},
        {"solo", ",", false, 0, {"solo"}},
        {" a , b ", ",", false, 0, {"a", "b"}},
        {" a , b ", ",", true, 0, {" a ", " b "}},
        {"a\r\nb\r\n", "\n", false, 0, {"a", "b"}},      // Windows line ends
        {"a::b::::c", "::", false, 0, {"a", "b", "", "c"}},
        {"a:::b", "::", false, 0, {"a", ":b"}},          // no overlapping matches
        {"a,b,c,d", ",", false, 2, {"a", "b", "c,d"}},
        {"a,b", ",", false, 5, {"a", "b"}},
    };
    for (const Case& c : cases) {
        Strings got;
        splitByStr(got, c.text, c.sep, c.keepSpaces, c.maxSplits);
        EXPECT_EQ(got, c.want) << "[" << c.text << "] at [" << c.sep << "] max " << c.maxSplits;
    }
    // Appends without clearing.
    Strings acc{"x"};
    splitByStr(acc, "y,z", ",");
    EXPECT_EQ(acc, (Strings{"x", "y", "z"}));
}

TEST(StringUtil, SplitAllChar)
{
    // delims is a set of single characters, not one separator string. "all" keeps each delimiter
    // as a piece of its own and "pieces" leaves them out. Neither gets empty pieces: the ";;" in
    // "a, b;;c" gives two ";" with nothing between them.
    struct Case { std::string text, delims; Strings all; Strings pieces; };
    const Case cases[] = {
        {"a, b;;c", ",;", {"a", ",", "b", ";", ";", "c"}, {"a", "b", "c"}},
        {"", ",", {}, {}},
        {",", ",", {","}, {}},
        {"red^blue", "^", {"red", "^", "blue"}, {"red", "blue"}},
        {"  x  ", ",", {"x"}, {"x"}},
        {"12.5", ".", {"12", ".", "5"}, {"12", "5"}},
    };
    for (const Case& c : cases) {
        // The vectors start with an entry to show that both functions append and do not clear.
        Strings all{"keep"}, pieces{"keep"};
        splitAllChar(all, c.text, c.delims);
        splitAllCharWithoutSplitchar(pieces, c.text, c.delims);
        Strings wantAll{"keep"}, wantPieces{"keep"};
        wantAll.insert(wantAll.end(), c.all.begin(), c.all.end());
        wantPieces.insert(wantPieces.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(all, wantAll) << c.text;
        EXPECT_EQ(pieces, wantPieces) << c.text;
    }
}

TEST(StringUtil, FindStrAllChar)
{
    const char* text = "hello, world";
    // The match is the first place in the text that holds any character of the set: the comma at 5
    // comes before the "w" at 7.
    EXPECT_EQ(findStrAllChar(text, ",w"), text + 5);
    EXPECT_EQ(findStrAllChar(text, "xyz"), nullptr);
    EXPECT_EQ(findStrAllChar(text, ""), nullptr);  // the terminating zero is not a match
    EXPECT_EQ(findStrAllChar("", "a"), nullptr);
}

TEST(StringUtil, ReplaceStrContinuesBehindInsertedText)
{
    struct Case { std::string text, from, to, want; };
    // In the first row, a search that went on inside the inserted "aa" would find a new "a" each
    // time and never end.
    const Case cases[] = {
        {"ba", "a", "aa", "baa"},
        {"aaa", "a", "b", "bbb"},
        {"a.b.c", ".", "", "abc"},
        {"x{1}y{1}", "{1}", "{1}{1}", "x{1}{1}y{1}{1}"},
        // Replacement shorter than the text before the next match: nothing is skipped.
        {"longword longword", "longword", "w", "w w"},
        {"abc", "", "zz", "abc"},   // empty search text changes nothing
        {"none", "q", "r", "none"},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        ReplaceStr(s, c.from, c.to);
        EXPECT_EQ(s, c.want) << c.text << " / " << c.from << " -> " << c.to;
    }
}

TEST(StringUtil, FormatString)
{
    // An empty argument counts as not given, so its placeholder stays in the text.
    EXPECT_EQ(formatString("{1} has {2}", "Ann", ""), "Ann has {2}");
    EXPECT_EQ(formatString("{2}-{1}-{2}", "a", "b"), "b-a-b");
    // The six empty arguments only hold places, which makes "h" the eighth; the placeholders
    // without a value are dropped when a later argument is given.
    EXPECT_EQ(formatString("{1}{8}", "a", "", "", "", "", "", "", "h"), "ah");
    EXPECT_EQ(formatString("{9} {0} {01} {}"), "{9} {0} {01} {}");
    EXPECT_EQ(formatString("no placeholders", "x"), "no placeholders");
    EXPECT_EQ(formatString("%s%n{1}", "%d"), "%s%n%d");  // printf specifiers are plain text
    // Values are inserted once: a player name holding a placeholder stays as typed.
    EXPECT_EQ(formatString("{1} gives {2}", "{2}", "gold"), "{2} gives gold");
    // In the vector form the size decides: two entries leave {3} standing, and an empty vector
    // changes nothing.
    EXPECT_EQ(formatStringVec("{1}{2}{3}", {"x", "y"}), "xy{3}");
    EXPECT_EQ(formatStringVec("{1}", {}), "{1}");
}

TEST(StringUtil, FloatToString)
{
    struct Case { float value; int digits; std::string want; };
    // With 0 digits the point itself stays, giving "1.". Missing decimals are filled with zeros,
    // as 12.5 with 8 digits shows, and infinity and NaN give an empty text.
    const Case cases[] = {
        {3.0f, 2, "3.00"},
        {-0.5f, 1, "-0.5"},
        {1.25f, 1, "1.2"},   // cut, not rounded
        {1.25f, 0, "1."},
        {0.999f, 2, "0.99"},
        {12.5f, 8, "12.50000000"},
        {std::numeric_limits<float>::infinity(), 2, ""},
        {std::nanf(""), 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToString(c.value, c.digits), c.want) << c.value << " digits " << c.digits;
    // The number has 39 digits before the point. The float nearest to 3.4e38 lies just below it,
    // so the text starts with 339 and not 340.
    EXPECT_EQ(floatToString(3.4e38f, 1).substr(0, 3), "339");  // a very long printout still works
}

TEST(StringUtil, IntegersAndHex)
{
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(-42), "-42");
    // The smallest int has no positive counterpart, so a conversion that negated the value first
    // would overflow.
    EXPECT_EQ(intToString(std::numeric_limits<int>::min()), "-2147483648");
    // The second argument neither pads nor cuts: 255 with 8 gives two digits, and 0xDEADBEEF with
    // 2 keeps all eight.
    EXPECT_EQ(inttoHex(255, 8), "ff");
    EXPECT_EQ(inttoHex(0, 4), "0");
    EXPECT_EQ(inttoHex(0xDEADBEEFul, 2), "deadbeef");
}

TEST(StringUtil, TimestampInLocalTime)
{
    // Fix the zone for this process so the expectation is exact.
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ before the first conversion.
    tzset();
    const time_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(timestampConverttoLocaltime(&t), "2023-11-14 22:13:20");
    // 31 days and 3661 seconds after the epoch. The result shows that fields get no leading zeros.
    const time_t early = 3661 + 86400 * 31;  // 1970-02-01 01:01:01
    EXPECT_EQ(timestampConverttoLocaltime(&early), "1970-2-1 1:1:1");
    EXPECT_EQ(timestampConverttoLocaltime(nullptr), "");
}

TEST(StringUtil, TrimRichEdit)
{
    struct Case { std::string in, want; };
    // A bracket pair goes when it is empty or its whole content reads as a hex number, for which a
    // sign or "0x" is allowed. The text is gone through once: in "[[ff]]" the inner pair is
    // removed, and the "[]" left behind stays.
    const Case cases[] = {
        {"[ff0000]red[]x[zz]", "redx[zz]"},
        {"[0x1A]a", "a"},
        {"[-ff]a", "a"},
        {"[ ff]a", "a"},          // leading blank accepted
        {"[ff ]a", "[ff ]a"},     // blank before ']' is not part of the number
        {"#[12", "#[12"},          // unterminated
        {"[[ff]]", "[]"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimRichEdit(c.in), c.want) << c.in;
}

TEST(StringUtil, SundaySearch)
{
    struct Case { const char* text; const char* pattern; int at; };
    // "at" is the offset of the first match, with -1 standing for a null result. An empty pattern
    // matches at the start.
    const Case cases[] = {
        {"hello world", "world", 6},
        {"hello world", "o", 4},
        {"aaab", "ab", 2},
        {"abcabd", "abd", 3},
        {"abc", "abcd", -1},
        {"abc", "x", -1},
        {"abc", "", 0},
        {"", "a", -1},
        {"xxxxa", "a", 4},
    };
    for (const Case& c : cases) {
        const char* got = sunday(c.text, c.pattern);
        if (c.at < 0)
            EXPECT_EQ(got, nullptr) << c.text << " / " << c.pattern;
        else
            EXPECT_EQ(got, c.text + c.at) << c.text << " / " << c.pattern;
    }
}

TEST(StringUtil, SundayAgreesWithPlainSearch)
{
    // Small alphabet so that matches and near-matches are frequent.
    unsigned seed = 12345;
    // The fixed seed gives the same texts and patterns on each run, so a failure can be repeated.
    // The arithmetic is unsigned and wraps round without undefined behaviour.
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 2000; ++round) {
        std::string text, pattern;
        // Texts get 0 to 19 characters and patterns 1 to 4, so a pattern can be longer than its
        // text but not empty. n is drawn once per loop, before the characters.
        for (unsigned i = 0, n = next() % 20; i < n; ++i)
            text.push_back("abc"[next() % 3]);
        for (unsigned i = 0, n = 1 + next() % 4; i < n; ++i)
            pattern.push_back("abc"[next() % 3]);
        // std::string::find gives the leftmost match, so sunday is held to that one and not to
        // just any match. The ASSERTs below end the test at the first difference.
        const size_t want = text.find(pattern);
        const char* got = sunday(text.c_str(), pattern.c_str());
        if (want == std::string::npos)
            ASSERT_EQ(got, nullptr) << text << " / " << pattern;
        else
            ASSERT_EQ(got, text.c_str() + want) << text << " / " << pattern;
    }
}

}  // namespace

#include "util/serialize.h"

namespace {

TEST(StringUtil, UncompressionInflatesAndRejectsBadData)
{
    // The zero byte before "end" shows that the length comes from the string and not from a
    // terminator; stopping at the zero would lose the last three characters.
    const std::string original = std::string("blueprint:") + std::string(5000, 'x') + std::string(1, '\0') + "end";
    EXPECT_EQ(uncompression(compressZlib(original)), original);
    EXPECT_EQ(uncompression(compressZlib("")), "");
    EXPECT_THROW(uncompression("not a zlib stream"), SerializationError);
    std::string truncated = compressZlib(original);
    // Half a stream begins well but never reaches its end, so the output inflated up to there must
    // not be returned as a result.
    truncated.resize(truncated.size() / 2);
    EXPECT_THROW(uncompression(truncated), SerializationError);
    // Empty input is not a stream and throws, unlike the compressed form of an empty text, which
    // inflates to "".
    EXPECT_THROW(uncompression(""), SerializationError);
}

}  // namespace

namespace {

TEST(StringUtil, LogInfoTakesAnyArguments)
{
    // LogInfo is a no-op: nothing reaches standard output or error, the 2D engine's log or
    // the voxel engine's log streams, and conversions in the text are never applied to the
    // arguments (a "%s" given an int would crash a printf).
    struct VoxelLines : ILogOutput {
        void printLog(const std::string& line) override { lines.push_back(line); }
        std::vector<std::string> lines;
    } voxelLines;
    // voxelLines is a local object registered by its address, so it has to be removed again before
    // the test returns.
    log_add_output_all_levs(&voxelLines);
    std::vector<std::string> engineLines;
    e2d::setLogSink([&](const std::string& line) { engineLines.push_back(line); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();

    LogInfo("text %d", 3);
    LogInfo("%s %s %n", 1, 2.5);
    // The call must also compile for a std::string as the text, for nullptr as an argument and,
    // below, for no arguments.
    LogInfo(std::string("a string"), 1.5, nullptr);
    LogInfo();

    // Capturing ends before the checks, so that their failure messages reach the real output.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The sink holds a reference to the local engineLines and must not outlive it.
    e2d::setLogSink(nullptr);
    log_remove_output(&voxelLines);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(engineLines.empty());
    EXPECT_TRUE(voxelLines.lines.empty());
}

}  // namespace
