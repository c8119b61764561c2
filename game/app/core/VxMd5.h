#pragma once
// MD5 digests (RFC 1321) as the account service expects them: 32 lower-case hexadecimal
// digits of the digest of a text's bytes. The account screens send passwords only in this
// form; the digest is computed by OpenSSL.

#include <string>

std::string md5(const std::string& text);
