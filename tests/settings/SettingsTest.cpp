#include "Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

TEST(Settings, ValuesOverrideDefaultsAndRemoveRestoresThem)
{
    Settings s;
    EXPECT_FALSE(s.exists("k"));
    EXPECT_EQ(s.get("k"), "");
    std::string out = "untouched";
    EXPECT_FALSE(s.getNoEx("k", out));
    EXPECT_EQ(out, "untouched");

    s.setDefault("k", "default");
    EXPECT_TRUE(s.exists("k"));
    EXPECT_EQ(s.get("k"), "default");
    s.setDefault("k", "later default");  // a second default replaces the first
    EXPECT_EQ(s.get("k"), "later default");

    s.set("k", "value");
    EXPECT_EQ(s.get("k"), "value");
    EXPECT_EQ(s.getDefault("k"), "later default");
    s.setDefault("k", "default again");  // defaults never hide a set value
    EXPECT_EQ(s.get("k"), "value");

    EXPECT_TRUE(s.remove("k"));
    EXPECT_EQ(s.get("k"), "default again");
    EXPECT_FALSE(s.remove("k"));

    s.set("only_value", "");
    EXPECT_TRUE(s.exists("only_value"));  // an empty value still exists
    EXPECT_EQ(s.getNames(), (std::vector<std::string>{"k", "only_value"}));
    s.clear();
    EXPECT_FALSE(s.exists("k"));
}

TEST(Settings, TypedReads)
{
    struct Case { const char* text; bool b; int s32; unsigned u16; float f; };
    const Case cases[] = {
        {"true", true, 0, 0, 0.0f},
        {"TRUE", true, 0, 0, 0.0f},
        {"yes", true, 0, 0, 0.0f},
        {"false", false, 0, 0, 0.0f},
        {"", false, 0, 0, 0.0f},
        {"1", true, 1, 1, 1.0f},
        {"0", false, 0, 0, 0.0f},
        {"1.0f", true, 1, 1, 1.0f},       // the defaults store floats with a suffix
        {" 42abc", true, 42, 42, 42.0f},
        {"-3", true, -3, 0, -3.0f},        // negative clamps to 0 for unsigned
        {"70000", true, 70000, 65535, 70000.0f},
        {"99999999999", true, std::numeric_limits<int>::max(), 65535, 99999999999.0f},
        {"0.06", false, 0, 0, 0.06f},
        {"junk", false, 0, 0, 0.0f},
    };
    Settings s;
    for (const Case& c : cases) {
        s.set("k", c.text);
        EXPECT_EQ(s.getBool("k"), c.b) << c.text;
        EXPECT_EQ(s.getS32("k"), c.s32) << c.text;
        EXPECT_EQ(s.getU16("k"), c.u16) << c.text;
        EXPECT_FLOAT_EQ(s.getFloat("k"), c.f) << c.text;
    }
    s.set("k", "-40000");
    EXPECT_EQ(s.getS16("k"), -32768);
    s.set("k", "-1");
    EXPECT_EQ(s.getU32("k"), 0u);
    EXPECT_EQ(s.getU64("k"), 0u);
    s.set("k", "18446744073709551615");
    EXPECT_EQ(s.getU64("k"), std::numeric_limits<std::uint64_t>::max());
}

TEST(Settings, RoundTripsOfTypedWrites)
{
    Settings s;
    s.setBool("b", true);
    EXPECT_EQ(s.get("b"), "true");
    s.setS32("i", -123456);
    EXPECT_EQ(s.getS32("i"), -123456);
    s.setU16("p", 30000);
    EXPECT_EQ(s.getU16("p"), 30000);
    s.setFloat("f", 0.1f);
    EXPECT_EQ(s.getFloat("f"), 0.1f);
    s.setFloat("f", 0.7f);
    EXPECT_EQ(s.get("f"), "0.7");  // shortest text that reads back the same value
    s.setV3F("v", irr::core::vector3df(1.5f, -2.0f, 1e-3f));
    EXPECT_EQ(s.getV3F("v"), irr::core::vector3df(1.5f, -2.0f, 1e-3f));
    s.setV2F("w", irr::core::vector2df(3.0f, 4.25f));
    EXPECT_EQ(s.getV2F("w"), irr::core::vector2df(3.0f, 4.25f));
}

TEST(Settings, VectorTextForms)
{
    struct Case { const char* text; irr::core::vector3df want; };
    const Case cases[] = {
        {"(1,2,3)", {1, 2, 3}},
        {"( 1.5 , -2 , 0 )", {1.5f, -2, 0}},
        {"4,5,6", {4, 5, 6}},
        {"(7,8)", {7, 8, 0}},
        {"", {0, 0, 0}},
        {"(a,b,c)", {0, 0, 0}},
    };
    Settings s;
    for (const Case& c : cases) {
        s.set("v", c.text);
        EXPECT_EQ(s.getV3F("v"), c.want) << c.text;
    }
}

TEST(Settings, ConcurrentReadersAndWriterSeeWholeValues)
{
    Settings s;
    s.setDefault("k", "aaaa");
    std::vector<std::thread> readers;
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const std::string v = s.get("k");
                if (v != "aaaa" && v != "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        s.set("k", i % 2 ? "aaaa" : "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Settings, GlobalStoreIsAlwaysThere)
{
    ASSERT_NE(g_settings, nullptr);
    g_settings->set("settings_test_global", "x");
    EXPECT_EQ(g_settings->get("settings_test_global"), "x");
    g_settings->remove("settings_test_global");
}

}  // namespace
