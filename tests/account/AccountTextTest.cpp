// The byte rules of the account screens and the password digest.

#include "account/VxAccountText.h"
#include "app/VxMd5.h"

#include <gtest/gtest.h>

TEST(AccountText, Md5GivesTheRfcDigestsInLowerCaseHex) {
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // The login's double digest hashes the 32-character text of the first.
    EXPECT_EQ(md5(md5("abc")), md5("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(md5(std::string("a\0b", 3)), md5(std::string("a\0b", 3)));
    EXPECT_NE(md5(std::string("a\0b", 3)), md5("a"));
}

TEST(AccountText, ShownNamesKeepSixBytesAndNeverSplitACharacter) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"abcdef", "abcdef"},
        {"abcdefg", "abcdef**"},
        {"\xe4\xb8\x89\xe4\xb8\xaa\xe5\xad\x97", "\xe4\xb8\x89\xe4\xb8\xaa**"}, // three characters, 9 bytes
        {"\xe4\xb8\x89\xe4\xb8\xaa", "\xe4\xb8\x89\xe4\xb8\xaa"},             // two characters, 6 bytes
        {"abcd\xe4\xb8\xad", "abcd**"},   // the 7-byte name would be cut inside its character
        {"abcde\xc3\xa9x", "abcde**"},    // a two-byte character across byte 6
    };
    for (const auto& c : cases) EXPECT_EQ(accountShownName(c.name), c.shown) << c.name;
}

TEST(AccountText, WideCharactersNameCharactersAndCounts) {
    EXPECT_FALSE(includeChinese("plain_ascii 1"));
    EXPECT_TRUE(includeChinese("caf\xc3\xa9")) << "an accented letter is two bytes";
    EXPECT_TRUE(includeChinese("\xe4\xb8\xad"));
    EXPECT_FALSE(includeChinese("\xc3")) << "a lone high byte is not a pair";

    EXPECT_TRUE(isAccountNameText("Ann_99"));
    for (const char* bad : {"ann lee", "ann-lee", "ann.lee", "caf\xc3\xa9"}) EXPECT_FALSE(isAccountNameText(bad)) << bad;

    EXPECT_TRUE(roleNameAllowed("Ann_9"));
    EXPECT_TRUE(roleNameAllowed("\xe4\xb8\xad\xe6\x96\x87"));
    EXPECT_FALSE(roleNameAllowed("Ann Lee"));
    EXPECT_FALSE(roleNameAllowed("Ann-Lee"));

    EXPECT_EQ(utf8CharCount("\xe5\x9b\x9b\xe4\xb8\xaa\xe6\xb1\x89\xe5\xad\x97"), 4) << "four characters, not 12";
    EXPECT_EQ(utf8CharCount("abc"), 3);
}

TEST(AccountText, RoleNameLengthRule) {
    const struct {
        const char* name;
        bool tooShort;
    } cases[] = {
        {"a", true},
        {"ab", false},
        {"\xe4\xb8\xad", true},                     // one Chinese character
        {"\xe4\xb8\xad" "a", false},                // and one letter: 4 bytes
        {"\xe4\xb8\xad\xe6\x96\x87", false},        // two characters, 6 bytes, no length check
        {"", true},
    };
    for (const auto& c : cases) EXPECT_EQ(roleNameTooShort(c.name), c.tooShort) << c.name;
}
