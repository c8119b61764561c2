#pragma once
// Pinned fonts of the Debian packages fonts-dejavu-core and fonts-wqy-microhei, installed by
// scripts/setup, so widths in these tests are stable from run to run.

namespace texttest {

constexpr const char* SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Every character of the monospaced font has the same advance, so widths are exact multiples.
constexpr const char* MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

} // namespace texttest
