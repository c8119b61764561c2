#pragma once
// Text rules of the account screens, all on UTF-8 bytes:
//
//  - includeChinese: a text holds a "wide" character when two neighbouring bytes both have
//    the top bit set (any character of two or more UTF-8 bytes). Names and passwords of own
//    accounts may not hold one.
//  - accountShownName: the name label shows at most 6 bytes of a name and marks a cut with
//    "**". The cut never splits a character: it ends on the last character boundary at or
//    before byte 6.
//  - utf8CharCount: characters, counted as bytes that are not continuation bytes.
//  - isAccountNameText: only ASCII letters, digits and "_" (own-account names).
//  - roleNameAllowed: every byte below 0x80 is a letter, a digit or "_" (role names; other
//    scripts are allowed).
//  - roleNameTooShort: the role name length rule (see the function).
//  - percentEncode: every byte but letters, digits and "-", ".", "_", "~" as %XX.

#include <string>

bool includeChinese(const std::string& text);
std::string accountShownName(const std::string& name);
int utf8CharCount(const std::string& text);
bool isAccountNameText(const std::string& text);
bool roleNameAllowed(const std::string& text);
// At most 5 bytes and short: with a wide character at most 3 bytes, without one at most 1.
bool roleNameTooShort(const std::string& name);
std::string percentEncode(const std::string& value);
