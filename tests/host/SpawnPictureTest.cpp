// The devserver's spawn as a player first sees it, drawn by the real program: joined straight
// into the world with the textures and the game's models as media, in the default third-person
// camera, the player's own figure stands at its size (about 1.8 nodes: hundreds of pixels high
// in a 1334 x 750 frame) in the middle of the view with its back to the camera, and the run
// logged no missing file. On the
// software driver always, and on OpenGL in a window when a display exists (xvfb-run).

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "EngineFixtures.h"
#include "PictureRun.h"
#include "TempDir.h"

#include "render/Image.h"

#include <gtest/gtest.h>

#include <vector>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using vxtest::fileText;

namespace {

// Copies the files of `from` into `to`.
void copyFiles(const std::string& from, const std::string& to) {
    DIR* d = ::opendir(from.c_str());
    ASSERT_NE(d, nullptr) << from;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::ifstream in(from + "/" + name, std::ios::binary);
        std::ofstream out(to + "/" + name, std::ios::binary);
        out << in.rdbuf();
    }
    ::closedir(d);
}

bool near(const e2d::Color4B& c, int r, int g, int b) {
    return std::abs(c.r - r) < 45 && std::abs(c.g - g) < 45 && std::abs(c.b - b) < 45;
}

// The rows of the frame's middle band (the avatar's place) that hold the figure's shirt, skin or
// trousers, as the span from the highest to the lowest. Shirt and trousers are blue: leaves in
// the map's sun-and-moon shading come as near to their colours, but green.
int figureHeight(const e2d::Image& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y) {
        int hits = 0;
        for (int x = 587; x < 747; ++x) {
            const e2d::Color4B c = image.getPixel(x, y);
            const bool blue = c.b > c.g + 20;
            hits += (blue && near(c, 60, 110, 200)) || near(c, 232, 182, 140) || (blue && near(c, 50, 52, 92));
        }
        if (hits >= 4) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// The pixels of the figure's near-black, slightly blue eyes in the frame's middle band: dark
// pixels with at least 8 pixels of the face's skin on both sides within 40 pixels of the same
// row (the shaded soles are as dark, but brown; leaves in shade are as dark, but have no face
// round them).
int eyePixels(const e2d::Image& image) {
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        std::vector<int> skin;
        for (int x = 547; x < 787; ++x)
            if (near(image.getPixel(x, y), 232, 182, 140))
                skin.push_back(x);
        if (skin.empty())
            continue;
        for (int x = 587; x < 747; ++x) {
            const e2d::Color4B c = image.getPixel(x, y);
            if (!(c.r < 45 && c.g < 45 && c.b < 50 && c.b >= c.r))
                continue;
            int left = 0, right = 0;
            for (int s : skin) {
                left += s < x && x - s <= 40;
                right += s > x && s - x <= 40;
            }
            // The player's face is some 90 pixels wide: a far figure's face beside its head,
            // a few pixels across, has too little skin round its eyes to count.
            n += left >= 8 && right >= 8;
        }
    }
    return n;
}

class SpawnPicture : public ::testing::TestWithParam<e2d::GLView::DriverKind> {};

} // namespace

TEST_P(SpawnPicture, ThePlayersOwnFigureStandsAtItsSizeInTheFirstView) {
    const bool opengl = GetParam() == e2d::GLView::DriverKind::OpenGL;
    const std::string unavailable = vxtest::HeadlessFrame::unavailableReason(GetParam());
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    vxtest::TempDir dir("spawn-picture-");
    const std::string media = dir.mkdir("media");
    copyFiles(vxtest::buildDir() + "/devmedia", media);
    copyFiles(vxtest::buildDir() + "/models", media);
    vxtest::ChildProcess server({VX_DEVSERVER_PATH, "--quiet", "--port", "0", "--media", media}, dir.file("devserver.err"));
    const std::optional<std::string> address = server.readLine();
    ASSERT_TRUE(address && address->rfind("127.0.0.1:", 0) == 0);

    const std::string shot = vxtest::keptPicture(opengl ? "spawn_opengl.png" : "spawn_burnings.png");
    const std::string script = dir.write("spawn.script", "wait-playing\nwait-hidden start_animation\nwait-drawn\nshot " + shot + "\n");
    ASSERT_TRUE(vxtest::playPictureScript(dir, opengl, *address, "spawner", script)) << fileText(dir.file("client.err"));

    e2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(shot));
    ASSERT_EQ(image.getWidth(), 1334);
    // A figure of 1.8 nodes a few nodes in front of the camera, not a tenth of that.
    const int height = figureHeight(image);
    EXPECT_GT(height, 250) << shot;
    EXPECT_LT(height, 600) << shot;
    // Seen from behind, as the camera follows the player: the back of its head, not its eyes.
    EXPECT_EQ(eyePixels(image), 0) << shot;
    // Whatever the client asks for at every start is there: the figures' shadow, the preview's
    // sky, the particles' material list and the torch's flame.
    const std::string log = fileText(dir.file("user/voxelheim.log"));
    ASSERT_NE(log.find("voxelheim: playing on"), std::string::npos) << "the run's log";
    for (const char* missing : {"Could not load image", "particle effect: no"})
        EXPECT_EQ(log.find(missing), std::string::npos) << missing;
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SpawnPicture,
                         ::testing::Values(e2d::GLView::DriverKind::Burnings, e2d::GLView::DriverKind::OpenGL),
                         [](const ::testing::TestParamInfo<e2d::GLView::DriverKind>& info) {
                             return info.param == e2d::GLView::DriverKind::Burnings ? "Burnings" : "OpenGL";
                         });
