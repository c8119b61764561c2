// Translucent window-sized layers over the drawn world, drawn by the real program: joined
// straight into the devserver's world, the add-friend dialog's dimmed backdrop and the newbie
// guide's dark mask each darken what lies under them (the world and the HUD alike) by their
// own opacity. The world is drawn by the 3D pass before the 2D one in the same frame, so GL
// state the 3D pass leaves behind would show here and not in a 2D-only picture. On the
// software driver always, and on OpenGL in a window when a display exists (xvfb-run).

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "EngineFixtures.h"
#include "PictureRun.h"
#include "TempDir.h"

#include "render/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using vxtest::fileText;

namespace {

// Pixel rectangle of a frame, origin top left.
struct Area {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Shares {
    double dimmed = 0;   // pixels that are the earlier frame's times the layer's transparency
    double unchanged = 0; // pixels as they were
    int sampled = 0;
};

// Compares `after` with `before` over `area` minus `skip` on a grid, on pixels bright enough
// in `before` for a darkening to show. The world moves a little between the two frames (the
// devserver's walker, clouds, blocks arriving), so the result is a share, not a verdict.
Shares compare(const e2d::Image& before, const e2d::Image& after, const Area& area, const Area& skip, int opacity) {
    const double keep = (255.0 - opacity) / 255.0;
    Shares s;
    int dimmed = 0, unchanged = 0;
    for (int y = area.y0; y < area.y1; y += 5)
        for (int x = area.x0; x < area.x1; x += 5) {
            if (skip.holds(x, y))
                continue;
            const e2d::Color4B b = before.getPixel(x, y), a = after.getPixel(x, y);
            if (std::max({b.r, b.g, b.b}) < 60)
                continue;
            ++s.sampled;
            auto within = [](int got, double want, double tol) { return std::abs(got - want) <= tol; };
            dimmed += within(a.r, b.r * keep, 6) && within(a.g, b.g * keep, 6) && within(a.b, b.b * keep, 6);
            unchanged += within(a.r, b.r, 6) && within(a.g, b.g, 6) && within(a.b, b.b, 6);
        }
    if (s.sampled > 0) {
        s.dimmed = double(dimmed) / s.sampled;
        s.unchanged = double(unchanged) / s.sampled;
    }
    return s;
}

class BackdropPicture : public ::testing::TestWithParam<e2d::GLView::DriverKind> {};

} // namespace

TEST_P(BackdropPicture, DialogBackdropAndGuideMaskDarkenTheDrawnWorldByTheirOpacity) {
    const bool opengl = GetParam() == e2d::GLView::DriverKind::OpenGL;
    const std::string unavailable = vxtest::HeadlessFrame::unavailableReason(GetParam());
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    vxtest::TempDir dir("backdrop-picture-");
    vxtest::ChildProcess server({VX_DEVSERVER_PATH, "--quiet", "--port", "0", "--media", VX_DEVMEDIA_DIR},
                                dir.file("devserver.err"));
    const std::optional<std::string> address = server.readLine();
    ASSERT_TRUE(address && address->rfind("127.0.0.1:", 0) == 0);

    // The shots stay in the test's own folder (runs at once must not read each other's); the
    // two layered ones are kept for a look afterwards.
    const std::string world = dir.file("world.png"), dialog = dir.file("addfriend.png");
    const std::string world2 = dir.file("world_again.png"), guide = dir.file("guide.png");
    // The guide's step after its story (8.5 s in): the hole round the HUD's top button, the
    // bubble at the bottom, the mask over the middle of the frame.
    const std::string script = dir.write("backdrop.script", "wait-playing\nwait-drawn\nwait 1\nshot " + world +
                                                                "\nchat /show addfriend\nwait-shown addfriend\nwait 1\n"
                                                                "shot " + dialog +
                                                                "\ntap addfriend btn_close\nwait-hidden addfriend\n"
                                                                "wait 1\nshot " + world2 +
                                                                "\nchat /guide\nwait-shown lead_tipbox\nwait 8.5\n"
                                                                "shot " + guide + "\n");
    ASSERT_TRUE(vxtest::playPictureScript(dir, opengl, *address, "dimmer", script)) << fileText(dir.file("client.err"));

    struct Case {
        const char* what;
        std::string before, after;
        int opacity;
        Area area, skip;
    } cases[] = {
        // The whole frame but the dialog's window (560 x 280 points round 667, 420 from the
        // bottom left, with a margin).
        {"the add-friend dialog's backdrop", world, dialog, 120, {0, 0, 1334, 750}, {375, 175, 960, 485}},
        {"the guide's mask", world2, guide, 150, {380, 250, 940, 500}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2d::Image before, after;
        ASSERT_TRUE(before.initWithImageFile(c.before));
        ASSERT_TRUE(after.initWithImageFile(c.after));
        ASSERT_EQ(before.getWidth(), 1334);
        ASSERT_EQ(after.getWidth(), 1334);
        const Shares s = compare(before, after, c.area, c.skip, c.opacity);
        ASSERT_GT(s.sampled, 500) << c.before;
        EXPECT_GT(s.dimmed, 0.8) << s.unchanged << " of the pixels unchanged, " << c.after;
    }
    const std::string tag = opengl ? "_opengl.png" : "_burnings.png";
    for (const auto& [shot, kept] : {std::pair{dialog, "backdrop_addfriend"}, {guide, "backdrop_guide"}}) {
        std::ifstream in(shot, std::ios::binary);
        std::ofstream(vxtest::keptPicture(kept + tag), std::ios::binary) << in.rdbuf();
    }
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BackdropPicture,
                         ::testing::Values(e2d::GLView::DriverKind::Burnings, e2d::GLView::DriverKind::OpenGL),
                         [](const ::testing::TestParamInfo<e2d::GLView::DriverKind>& info) {
                             return info.param == e2d::GLView::DriverKind::Burnings ? "Burnings" : "OpenGL";
                         });
