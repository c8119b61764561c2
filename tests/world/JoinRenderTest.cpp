// The devserver's world on screen, end to end: the devserver runs as a process serving its
// texture set as media; the client joins it on a drawing device (Burnings headless), takes
// the media into its media cache, builds the block atlas, meshes the blocks on its worker and
// draws the world from the player's eyes. The screenshot shows terrain under sky.
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "EngineFixtures.h"
#include "ClientJoin.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "ScriptedServer.h"
#include "Settings.h"
#include "Sky.h"
#include "TempDir.h"
#include "TextureSource.h"
#include "WorldRender.h"
#include "app/VxDefaultSettings.h"
#include "app/core/VxFileUtils.h"
#include "platform/FileUtils.h"
#include "services/UserDefault.h"
#include "world/MeshUpdateThread.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

class JoinRender : public ::testing::TestWithParam<e2d::GLView::DriverKind> {
protected:
    void SetUp() override
    {
        set_default_settings(g_settings);
        e2d::UserDefault::setDirectory(dir.path());
        user = dir.mkdir("user");
        dir.mkdir("user/cache/media");
        // The game's resource lookup over plain file utilities that search the media cache.
        auto files = std::make_unique<e2d::FileUtils>();
        files->addSearchPath(user + "/cache/media");
        previous = e2d::FileUtils::setDelegate(std::move(files));
        VxFileUtils::create(user);
    }
    void TearDown() override
    {
        e2d::FileUtils::setDelegate(std::move(previous));
        e2d::UserDefault::destroyInstance();
    }
    int startServer()
    {
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{VX_DEVSERVER_PATH, "--port", "0", "--seed", "7", "--radius", "2", "--media",
                                     VX_DEVMEDIA_DIR, "--quiet"},
            dir.file("devserver.log"));
        std::optional<std::string> first = server->readLine();
        if (!first || first->rfind("127.0.0.1:", 0) != 0)
            return 0;
        return std::atoi(first->c_str() + 10);
    }

    TempDir dir{"vxrender-"};
    std::string user;
    std::unique_ptr<e2d::FileUtils> previous;
    std::unique_ptr<ChildProcess> server;
};

TEST_P(JoinRender, TheJoinedWorldIsDrawnWithItsTexturesUnderTheSky)
{
    const e2d::GLView::DriverKind driver = GetParam();
    const std::string unavailable = HeadlessFrame::unavailableReason(driver);
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const bool opengl = driver == e2d::GLView::DriverKind::OpenGL;
    const int port = startServer();
    ASSERT_GT(port, 0);
    HeadlessFrame frame;
    ASSERT_TRUE(frame.open(driver, 480, 270, opengl));
    {
        ClientJoin join(user, frame.view().getDevice());
        ASSERT_TRUE(join.connect("127.0.0.1", port, "painter", "tok"));
        ASSERT_TRUE(join.runUntilPlaying(1.0f / 30.0f, 20000));
        Client* client = join.client();
        ClientMap& map = client->getClientMap();
        // The media arrived and became the atlas: grass draws from it.
        TextureSource& tsrc = *join.parts().tsrc;
        EXPECT_NE(nullptr, tsrc.getTexture(TextureSource::kAtlasTextureId));
        EXPECT_NE(nullptr, tsrc.getTextureInPack("default_grass.png^[autoupscaleformesh"));
        // The minimap's colour of grass: green over red and blue, opaque.
        const u32 grassWord = tsrc.getImageColorRGB("default_grass.png");
        EXPECT_EQ(0xFFu, grassWord >> 24);
        EXPECT_GT((grassWord >> 8) & 0xFF, (grassWord & 0xFF) + 40);

        map.getControl().wanted_range = 42;
        WorldRender render(frame.view(), map, client);
        LocalPlayer* player = client->getLocalPlayer();
        // Until every block has arrived and the meshes have stopped changing for a second.
        size_t meshes = 0, last = 0;
        int stable = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                meshes = 0;
                map.forEachBlock([&](MapBlock* b) { meshes += b->mesh ? 1 : 0; });
                const bool idle = client->getMeshUpdateThread().m_queue_in.size() == 0 &&
                                  client->getMeshUpdateThread().resultCount() == 0;
                stable = (idle && meshes == last && map.blockCount() >= 125) ? stable + 1 : 0;
                last = meshes;
                return stable >= 30 && meshes > 0;
            },
            std::chrono::seconds(30),
            [&] {
                join.frame(1.0f / 30.0f);
                // Above the trees around the player, looking out over the land.
                const irr::core::vector3df eye = player->getPosition() + irr::core::vector3df(0, 12 * BS, 0);
                render.lookAt(eye, eye + irr::core::vector3df(0.3f, -0.35f, 1.0f) * BS);
                render.frame(1.0f / 30.0f, client->getEnv().getTimeOfDayF(), client->getEnv().getDayNightRatio());
            }))
            << map.blockCount() << " blocks, " << meshes << " meshes, " << client->getMeshUpdateThread().m_queue_in.size()
            << " queued, " << map.getDrawListSize() << " drawn, player at " << player->getPosition().X << ","
            << player->getPosition().Y << "," << player->getPosition().Z;
        render.frame(1.0f / 30.0f, client->getEnv().getTimeOfDayF(), client->getEnv().getDayNightRatio());
        ASSERT_TRUE(render.save(keptPicture(opengl ? "join_world_opengl.png" : "join_world_burnings.png")));
        e2d::Image image;
        ASSERT_TRUE(render.grab(image));
        const int w = image.getWidth(), h = image.getHeight();
        EXPECT_GT(map.getLastDrawCalls(), 0u);

        // Sky on top: the colours the sky was given.
        const irr::video::SColor sky = render.sky()->getSkyColor();
        const irr::video::SColor bg = render.sky()->getBgColor();
        const int skyPixels = countPixels(image, e2d::Rect(0, float(h - 10), float(w), 10), [&](const e2d::Color4B& c) {
            auto close = [&](irr::video::SColor s) {
                return std::abs(c.r - int(s.getRed())) < 40 && std::abs(c.g - int(s.getGreen())) < 40 &&
                       std::abs(c.b - int(s.getBlue())) < 40;
            };
            return close(sky) || close(bg);
        });
        EXPECT_GT(skyPixels, w * 10 * 8 / 10);
        // Terrain below: the grass texture's green fills much of the lower half.
        const int grass = countPixels(image, e2d::Rect(0, 0, float(w), float(h / 2)),
                                      [](const e2d::Color4B& c) { return c.g > c.r + 40 && c.g > c.b + 40; });
        EXPECT_GT(grass, w * (h / 2) / 4);
        join.leave();
    }
    frame.close();
}

INSTANTIATE_TEST_SUITE_P(Drivers, JoinRender,
                         ::testing::Values(e2d::GLView::DriverKind::Burnings, e2d::GLView::DriverKind::OpenGL),
                         [](const ::testing::TestParamInfo<e2d::GLView::DriverKind>& info) {
                             return info.param == e2d::GLView::DriverKind::OpenGL ? "OpenGL" : "Burnings";
                         });

} // namespace
