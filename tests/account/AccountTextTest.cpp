// The byte rules of the account screens and the password digest.

#include "account/VxAccountText.h"
#include "app/core/VxMd5.h"

#include <gtest/gtest.h>

// Every digest is a known constant, computed apart from this code. Fails when the text is
// hashed up to its first zero byte (`strlen(text.c_str())` as the length), when only its first
// 64-byte block is hashed, and when the digits are upper case.
TEST(AccountText, Md5GivesTheRfcDigestsInLowerCaseHex) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
        {"\xe4\xb8\xad\xe6\x96\x87", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5(c.text), c.digest) << c.text;
    // The login's double digest hashes the 32-character text of the first.
    EXPECT_EQ(md5(md5("abc")), "ec0405c5aef93e771cd80e0db180b88b");
    EXPECT_EQ(md5(md5("secret1")), "afd432a0f0df38c3847338a3862bc8d6");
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
