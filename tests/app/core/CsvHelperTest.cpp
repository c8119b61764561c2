/*
 * Feeds text and files to the CSV reader and checks what comes back: the first line becomes the
 * header, and the later lines become rows read either by a cursor and column name or by row and
 * column index. A load returns 1 on success and 0 on failure, and a cell that cannot be found
 * reads as the text NULL or the number 0. Each test has readers of its own; the file test also
 * goes through the process-wide FileUtils root and the game_language setting.
 */
#include "app/core/VxCsvHelper.h"
#include "../AppTempDir.h"
#include "Settings.h"
#include "platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvHelper, ParsesHeaderRowsCommentsAndBlankLines)
{
    VxCsvHelper csv;
    const std::string text =
        "id, value\r\n"
        "1, one \r\n"
        "\r\n"
        ";comment,x\r\n"
        "   \r\n"
        ",,\r\n"
        "2,,two-ish\r\n"
        "3\r\n";
    // The empty line, the line of blanks, the ';' comment and the ',,' line vanish, so 8 lines
    // leave a header and 3 rows. Rows keep their own lengths, longer or shorter than the header.
    ASSERT_EQ(csv.loadFromString(text, ",", 0), 1);
    // Header names keep their spaces; cells lose them.
    EXPECT_EQ(csv.getHeader(), (std::vector<std::string>{"id", " value"}));
    EXPECT_EQ(csv.getData(), (Rows{{"1", "one"}, {"2", "", "two-ish"}, {"3"}}));
    EXPECT_EQ(csv.getIdx(" value"), 1);
    EXPECT_EQ(csv.getIdx("value"), -1);
    EXPECT_EQ(csv.getIdx("ID"), -1);  // exact, case-sensitive
}

TEST(CsvHelper, ByNameWalkAndMissingCells)
{
    VxCsvHelper csv;
    ASSERT_EQ(csv.loadFromString("id,name,level\n7,Ann,12\n8,Bob\n", ",", 0), 1);

    // Before the first moveNext the cursor is on no row.
    EXPECT_STREQ(csv.getString("name"), "NULL");
    EXPECT_EQ(csv.getInt("id"), 0);

    ASSERT_TRUE(csv.moveNext());
    EXPECT_EQ(csv.getInt("id"), 7);
    EXPECT_STREQ(csv.getString("name"), "Ann");
    EXPECT_EQ(csv.getInt("level"), 12);
    EXPECT_STREQ(csv.getString("nosuch"), "NULL");

    ASSERT_TRUE(csv.moveNext());
    EXPECT_STREQ(csv.getString("name"), "Bob");
    EXPECT_STREQ(csv.getString("level"), "NULL");  // row shorter than the header
    EXPECT_EQ(csv.getInt("level"), 0);
    EXPECT_FALSE(csv.moveNext());
}

TEST(CsvHelper, SecondWalkStartsAtTheFirstRow)
{
    VxCsvHelper csv;
    ASSERT_EQ(csv.loadFromString("id\na\nb\nc\n", ",", 0), 1);
    // The moveNext that returns false must also leave the cursor before the first row, as the
    // second pass starts without a reset.
    for (int walk = 0; walk < 2; ++walk) {
        std::vector<std::string> seen;
        while (csv.moveNext())
            seen.push_back(csv.getString("id"));
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"})) << "walk " << walk;
    }
}

TEST(CsvHelper, CellAccessByPositionIsChecked)
{
    VxCsvHelper csv;
    EXPECT_STREQ(csv.getString(0, 0), "NULL");  // empty table
    ASSERT_EQ(csv.loadFromString("a,b\n1,2\n3\n", ",", 0), 1);
    struct Case { int row, col; const char* want; };
    // (1,1) is within the header's width but behind the end of the short row "3", so the check has
    // to use the length of the row itself.
    const Case cases[] = {
        {0, 0, "1"}, {0, 1, "2"}, {1, 0, "3"},
        {1, 1, "NULL"}, {0, 2, "NULL"}, {2, 0, "NULL"},
        {-1, 0, "NULL"}, {0, -1, "NULL"}, {1000000, 1000000, "NULL"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(csv.getString(c.row, c.col), c.want) << c.row << "," << c.col;
}

TEST(CsvHelper, SeparatorWithSplitLimit)
{
    VxCsvHelper csv;
    // A limit of 1 cuts at the first "=" only. Trimming then works on the ends of a cell: " x, y
    // ,z" loses its leading blank and keeps the inner ones.
    ASSERT_EQ(csv.loadFromString("id=value\ntitle=a=b\nlist = x, y ,z\n", "=", 1), 1);
    EXPECT_EQ(csv.getData(), (Rows{{"title", "a=b"}, {"list", "x, y ,z"}}));

    VxCsvHelper unlimited;
    // A limit of 0 means no limit, so the second "=" cuts as well.
    ASSERT_EQ(unlimited.loadFromString("id=value\ntitle=a=b\n", "=", 0), 1);
    EXPECT_EQ(unlimited.getData(), (Rows{{"title", "a", "b"}}));
}

TEST(CsvHelper, HeaderOnlyEmptyAndAppend)
{
    VxCsvHelper csv;
    EXPECT_EQ(csv.loadFromString("", ",", 0), 0);
    EXPECT_EQ(csv.loadFromString("id,value\n", ",", 0), 1);
    EXPECT_TRUE(csv.getData().empty());
    EXPECT_FALSE(csv.moveNext());

    // Loading again appends rows; clear empties everything.
    csv.loadFromString("id,value\nk,v\n", ",", 0);
    // The first line of the second text is taken as a header again and does not turn up as a row.
    csv.loadFromString("id,value\nk2,v2\n", ",", 0);
    EXPECT_EQ(csv.getData(), (Rows{{"k", "v"}, {"k2", "v2"}}));
    csv.clear();
    EXPECT_TRUE(csv.getData().empty());
    EXPECT_EQ(csv.getIdx("id"), -1);
}

TEST(CsvHelper, LoadFileThroughFileUtilsWithLanguageVariants)
{
    AppTempDir dir;
    dir.write("conf/tips.csv", "id,tip\n1,default tip\n");
    dir.write("conf/en/en_tips.csv", "id,tip\n1,english tip\n");
    e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path);

    struct Case { const char* language; std::string file; const char* tip; };
    const Case cases[] = {
        {"", "conf/tips.csv", "default tip"},
        {"en", "conf/en/en_tips.csv", "english tip"},
        {"fr", "conf/fr/fr_tips.csv", nullptr},  // no fallback to the default file
    };
    for (const Case& c : cases) {
        // The language has to be set before the name is built from it: "en" with "_tips.csv" gives
        // conf/en/en_tips.csv, while an empty language picks the second argument, conf/tips.csv.
        g_settings->set("game_language", c.language);
        const std::string name = VxCsvHelper::localizedFileName("_tips.csv", "tips.csv");
        EXPECT_EQ(name, c.file);
        VxCsvHelper csv;
        if (c.tip == nullptr) {
            EXPECT_EQ(csv.loadFile(name.c_str(), ",", 0), 0);
            EXPECT_TRUE(csv.getData().empty());
            continue;
        }
        ASSERT_EQ(csv.loadFile(name.c_str(), ",", 0), 1) << name;
        ASSERT_TRUE(csv.moveNext());
        EXPECT_STREQ(csv.getString("tip"), c.tip);
    }
    g_settings->remove("game_language");

    VxCsvHelper missing;
    EXPECT_EQ(missing.loadFile("conf/nothing.csv", ",", 0), 0);
    dir.write("conf/empty.csv", "");
    // A file without any bytes fails like a missing one.
    EXPECT_EQ(missing.loadFile("conf/empty.csv", ",", 0), 0);
}

}  // namespace
