// Exit after drawing text: the cached glyph atlases (whose pages are textures) are torn down
// with the program's static storage, after whatever else was built lazily. The child process
// starts from nothing, so the font cache is made before the first texture exists, which is the
// order that used to free the texture registry first and crash (under ASan: use after free).

#include "EngineFixtures.h"
#include "TextFonts.h"

#include "text/FontCache.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace e2d;

namespace {

// Draws a line of text and lets go of everything but what the font cache keeps.
bool drawText() {
    auto text = ui::Text::create("Exit with glyphs cached", texttest::SANS, 24);
    size_t quads = 0;
    for (const auto& d : vxtest::recordDraws(*text)) quads += d.quads.size();
    return quads > 0;
}

[[noreturn]] void drawTextAndExit() {
    // Nothing drawn or nothing cached would make the exit prove nothing.
    if (!drawText() || FontCache::count() == 0) std::_Exit(3);
    std::exit(0);
}

} // namespace

TEST(FontCacheExitTest, ProgramThatDrewTextExitsCleanly) {
    // A fresh process (re-run of this program) rather than a fork of this one, whose statics
    // other tests may already have built in some order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(drawTextAndExit(), ::testing::ExitedWithCode(0), "");
}
