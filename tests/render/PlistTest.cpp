// The XML property-list reader and the text forms of points, sizes and rectangles.

#include "platform/Plist.h"

#include <gtest/gtest.h>

using namespace e2d;

// Feeds literal text to the property-list parser and to the geometry readers, and checks both the
// values and the behaviour on bad input. Parsing reports failure through its return value and a
// reason string, and leaves the root null. Lookups and conversions on a parsed tree are lenient
// instead: absent keys and unsuitable text give null, zero or false. The geometry readers have no
// failure result, so malformed text shows up as a default-constructed value.
TEST(Plist, ReadsEveryValueKind) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
    <key>name</key><string>a &lt;b&gt; &amp; &#x41;&#66;</string>
    <key>empty</key><string/>
    <key>count</key><integer> -42 </integer>
    <key>ratio</key><real>0.25</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>list</key>
    <array>
        <integer>1</integer>
        <dict><key>deep</key><string>yes</string></dict>
        <array/>
    </array>
    <key>count</key><integer>7</integer>
</dict>
</plist>
)";
    PlistValue root;
    std::string why;
    ASSERT_TRUE(Plist::parse(text, root, &why)) << why;
    ASSERT_TRUE(root.isDict());
    // Covers named entities and both numeric forms: hexadecimal 41 is 'A' and decimal 66 is 'B'.
    EXPECT_EQ(root["name"].asString(), "a <b> & AB");
    // The kind is checked as well as the text, since a self-closed string must be an empty string
    // and not null.
    EXPECT_TRUE(root["empty"].isString());
    EXPECT_EQ(root["empty"].asString(), "");
    EXPECT_EQ(root["count"].asInt(), -42) << "a repeated key keeps its first value";
    EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 0.25);
    EXPECT_TRUE(root["on"].asBool());
    EXPECT_FALSE(root["off"].asBool());
    const auto& list = root["list"].asArray();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1]["deep"].asString(), "yes");
    EXPECT_TRUE(list[2].isArray());
    EXPECT_TRUE(root["absent"].isNull());
    // Looking up a key in a null value gives null again, so callers can chain lookups without
    // testing each level.
    EXPECT_EQ(root["absent"]["deeper"].asInt(), 0);
}

TEST(Plist, LooseConversionsAsSheetsUseThem) {
    PlistValue root;
    // A bare dict is accepted as the root, without the XML declaration or the plist element.
    ASSERT_TRUE(Plist::parse("<dict><key>format</key><string>2</string><key>r</key><string>true</string>"
                             "<key>n</key><string>abc</string></dict>",
                             root));
    EXPECT_EQ(root["format"].asInt(), 2);
    EXPECT_TRUE(root["r"].asBool());
    EXPECT_EQ(root["n"].asInt(), 0);
    EXPECT_FALSE(root["n"].asBool());
}

TEST(Plist, RefusesMalformedInput) {
    std::string deep;
    // The arrays are never closed, so this text would fail in any case; only the reason checked at
    // the end shows that the depth limit stopped it.
    for (int i = 0; i < 1000; ++i) deep += "<array>";
    const char* const cases[] = {
        "",
        "   ",
        "<plist><dict><key>a</key><string>x</string></plist>",     // dict not closed
        "<dict><key>a</key></dict>",                                 // key without value
        "<dict><string>x</string></dict>",                           // value without key
        "<dict><key>a</key><string>x</strin></dict>",                // mismatched end tag
        "<dict><key>a</key><integer>12x</integer></dict>",           // bad integer
        "<dict><key>a</key><integer>99999999999999999999</integer></dict>",
        "<dict><key>a</key><real>x</real></dict>",
        "<dict><key>a</key><string>&bogus;</string></dict>",         // unknown entity
        "<dict><key>a</key><string>&#0;</string></dict>",
        "<dict><key>a</key><unknown/></dict>",
        "<dict></dict><dict></dict>",                                // two roots
        "<dict><key>a</key><string>x",                               // cut short
        "<dict attr=\"unterminated></dict>",
        "<>",
    };
    for (const char* c : cases) {
        PlistValue root;
        std::string why;
        EXPECT_FALSE(Plist::parse(c, root, &why)) << c;
        // A dict that fails halfway must not hand back the entries read before the error.
        EXPECT_TRUE(root.isNull()) << c;
    }
    PlistValue root;
    std::string why;
    EXPECT_FALSE(Plist::parse(deep, root, &why));
    EXPECT_EQ(why, "nesting too deep");
    // A file-level read of garbage gives an empty dictionary rather than failing the caller.
    EXPECT_TRUE(Plist::dictionaryFromData("<array/>", 8).isDict());
    // The input is well-formed but its root is an array, so there is no dictionary to return; 8 is
    // the length of the text.
    EXPECT_TRUE(Plist::dictionaryFromData("<array/>", 8).asDict().empty());
}

TEST(PlistGeometry, ParsesTextFormsAndZeroesMalformedOnes) {
    EXPECT_EQ(rectFromString("{{2,4},{30,40}}"), Rect(2, 4, 30, 40));
    EXPECT_EQ(rectFromString("{{ 2.5, -4 }, { 30 , 40 }}"), Rect(2.5f, -4, 30, 40));
    EXPECT_EQ(pointFromString("{-1.5,3}"), Vec2(-1.5f, 3));
    EXPECT_EQ(sizeFromString("{64,32}"), Size(64, 32));
    // Each entry is malformed both as a rectangle and as a size, because the loop tries both
    // readers. A plain "{1,2}" could not be listed, being a valid size.
    const char* const bad[] = {"", "{", "{1}", "{1,2,3}", "{a,b}", "{{1,2},{3}}", "{{1,2}{3,4}}",
                               "{1e999,2}"};
    for (const char* b : bad) {
        // Failure is all or nothing: "{{1,2},{3}}" must not keep the origin 1, 2 that was
        // readable.
        EXPECT_EQ(rectFromString(b), Rect()) << b;
        EXPECT_EQ(sizeFromString(b), Size()) << b;
    }
    EXPECT_EQ(pointFromString("{1,2,3}"), Vec2());
}
