/*
 * Tests the lookup of texts by key in two separate tables, a general one and a UI one, which are
 * filled from CSV files chosen by the game_language setting. Each change of that setting is
 * followed by reloadStrRes, which fills the tables again. A key found in no table comes back as
 * its own text. Lookups in the general table return plain pointers, so several tests hold on to
 * one while keys, tables or language change.
 */
#include "app/core/VxGetStrRes.h"
#include "../AppTempDir.h"
#include "Settings.h"
#include "platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StringTableTest : ::testing::Test
{
    AppTempDir dir;
    void SetUp() override
    {
        dir.write("conf/strres.csv",
                  "id,value\n"
                  "hello,Hi, there\n"
                  "dup,first\n"
                  "dup,second\n"
                  "success_rate,Rate: {1}%\n"
                  "lonely\n");
        // Lines of this table are cut at the first "=" only, so a UI text may contain commas and
        // further "=" signs.
        dir.write("conf/ui_strres.csv",
                  "id=value\n"
                  "title=a=b\n"
                  "login.btn_ok=OK, go\n");
        dir.write("conf/en/en_strres.csv", "id,value\nhello,Hello\n");
        dir.write("conf/en/en_ui_strres.csv", "id=value\ntitle=Title\n");
        // The files and the resource root have to be in place before the reload, which reads the
        // tables through FileUtils.
        e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path);
        g_settings->set("game_language", "");
        reloadStrRes();
    }
    void TearDown() override
    {
        g_settings->remove("game_language");
        // The tables live in one shared instance, so without this reload the test's language would
        // stay in them.
        reloadStrRes();
    }
};

TEST_F(StringTableTest, GeneralAndUiTables)
{
    EXPECT_STREQ(getStrData("hello"), "Hi");        // the text ends at the second comma
    EXPECT_STREQ(getStrData("dup"), "second");      // a later line wins
    EXPECT_STREQ(getStrData("lonely"), "NULL");     // a row without a text
    EXPECT_EQ(getUIStrData("title"), "a=b");
    EXPECT_EQ(getUIStrData("login.btn_ok"), "OK, go");
    EXPECT_EQ(getUIStrData("hello"), "hello");      // the tables are separate
}

TEST_F(StringTableTest, MissingKeyGivesItsOwnTextThatOutlivesTheKey)
{
    const char* text = nullptr;
    {
        std::string key = std::string("no_such_") + "key";
        text = getStrData(key);
        // The key's buffer is overwritten here and freed at the end of the block, so text would
        // dangle if a miss returned the key's own characters instead of a stored copy.
        key.assign("overwritten and much longer than before, to move its buffer");
    }
    EXPECT_STREQ(text, "no_such_key");
    // Temporaries as keys are fine too.
    const char* fromTemporary = getStrData(std::string("temp_") + std::to_string(42));
    EXPECT_STREQ(fromTemporary, "temp_42");
    EXPECT_STREQ(getStrData(""), "");
}

TEST_F(StringTableTest, MissingKeysAskedWithoutEndKeepTheTextPoolBounded)
{
    VxGetStrRes* tables = VxGetStrRes::getInstance();
    EXPECT_STREQ(getStrData("hello"), "Hi");
    const size_t before = tables->pooledBytes();
    // Keys a server might send, none of them in the tables, each asked once.
    const std::string padding(100, 'k');
    // Each key is longer than 100 bytes, so keeping all 50000 would take more than 5 million
    // bytes.
    for (int i = 0; i < 50000; ++i)
        getStrData("missing_" + std::to_string(i) + padding);
    EXPECT_LE(tables->pooledBytes(), before + VxGetStrRes::kMaxMissingKeyBytes);
    // The latest misses and every table text still read as they should.
    const std::string last = "missing_49999" + padding;
    EXPECT_EQ(last, getStrData(last));
    const char* recent = getStrData("recent_key");
    for (int i = 0; i < 100; ++i)
        getStrData("later_" + std::to_string(i));
    // The pool is bounded, so a miss cannot be kept for ever, but 100 short misses later its
    // pointer must still read the same.
    EXPECT_STREQ(recent, "recent_key") << "a miss stays readable while later misses come";
    EXPECT_STREQ(getStrData("hello"), "Hi");
    EXPECT_EQ(getUIStrData("title"), "a=b");
}

TEST_F(StringTableTest, TextsSurviveAReload)
{
    const char* before = getStrData("hello");
    g_settings->set("game_language", "en");
    reloadStrRes();
    // Old and new text exist side by side: the pointer keeps "Hi" while the same key now gives
    // "Hello".
    EXPECT_STREQ(before, "Hi");  // still readable after the tables changed
    EXPECT_STREQ(getStrData("hello"), "Hello");
    EXPECT_EQ(getUIStrData("title"), "Title");
    EXPECT_STREQ(getStrData("dup"), "dup");  // not in the English table
}

TEST_F(StringTableTest, LanguageWithoutFilesGivesKeys)
{
    g_settings->set("game_language", "fr");
    reloadStrRes();
    // There is no fallback to the default tables, although conf/strres.csv holds "hello".
    EXPECT_STREQ(getStrData("hello"), "hello");
    EXPECT_EQ(getUIStrData("title"), "title");
}

TEST_F(StringTableTest, DestroyEmptiesBothTables)
{
    // Destroying the tables leaves the instance usable: lookups become misses, and initData fills
    // both tables again.
    VxGetStrRes::getInstance()->strDestroy();
    EXPECT_STREQ(getStrData("hello"), "hello");
    EXPECT_EQ(getUIStrData("title"), "title");
    VxGetStrRes::getInstance()->initData();
    EXPECT_STREQ(getStrData("hello"), "Hi");
    EXPECT_EQ(getUIStrData("title"), "a=b");
}

}  // namespace

#include "ResourceTree.h"
#include "app/core/VxFileUtils.h"

namespace {

// The shipped tables are stored under hashed names; the tables find them through the
// installed resource lookup by their plain names.
TEST(StringTableHashed, TablesLoadThroughHashedResourceNames)
{
    vxtest::ResourceTree tree;
    tree.addShipped("strres.csv", "id,value\ngreeting,Welcome\n");
    tree.addShipped("ui_strres.csv", "id=value\nmain.title=Main = home\n");
    tree.addShipped("en_strres.csv", "id,value\ngreeting,Hello\n");
    tree.writeTables();
    // The delegate is shared by the whole process, so the former one is kept here and put back at
    // the end.
    std::unique_ptr<e2d::FileUtils> saved = e2d::FileUtils::setDelegate(tree.makeFileUtils());
    ASSERT_NE(VxFileUtils::create(tree.userFolder()), nullptr);

    g_settings->set("game_language", "");
    reloadStrRes();
    EXPECT_STREQ(getStrData("greeting"), "Welcome");
    EXPECT_EQ(getUIStrData("main.title"), "Main = home");

    g_settings->set("game_language", "en");
    reloadStrRes();
    EXPECT_STREQ(getStrData("greeting"), "Hello");
    EXPECT_EQ(getUIStrData("main.title"), "main.title");  // no English UI table shipped

    g_settings->remove("game_language");
    e2d::FileUtils::setDelegate(std::move(saved));
    // With the former delegate back in place, this reload takes the texts of the temporary tree
    // out of the shared tables.
    reloadStrRes();
}

}  // namespace
