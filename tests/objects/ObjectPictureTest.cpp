// A picture of the world's objects: the assembled player model walking and a boar beside it
// on grass with its ground shadow, drawn headless on Burnings and on OpenGL in a window when
// a display exists, and kept for a look; checked by the colours of the models' own textures
// in the frame. (Burnings draws the alpha-blended shadow light where OpenGL darkens.)
#include <cstdlib>
#include <functional>
#include <sstream>

#include <irrlicht.h>

#include "BuildPaths.h"
#include "CAssemblyAnimMeshSceneNode.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "EngineFixtures.h"
#include "GenericCAOWire.h"
#include "LocalPlayer.h"
#include "MapBlockMesh.h"
#include "MeshLightState.h"
#include "MeshMakeData.h"
#include "ObjectWorld.h"
#include "WorldRender.h"
#include "render/GLView.h"

using namespace vxtest;
using namespace irr;

class ObjectPicture : public ::testing::TestWithParam<e2d::GLView::DriverKind> {};

TEST_P(ObjectPicture, APlayerAndABoarStandOnTheGrassWithTheirShadows)
{
    HeadlessFrame frame;
    const e2d::GLView::DriverKind kind = GetParam();
    const std::string reason = HeadlessFrame::unavailableReason(kind);
    if (!reason.empty())
        GTEST_SKIP() << reason;
    const bool gl = kind == e2d::GLView::DriverKind::OpenGL;
    ASSERT_TRUE(frame.open(kind, 480, 320, gl));
    IrrlichtDevice* device = frame.view().getDevice();
    scene::ISceneManager* smgr = device->getSceneManager();
    {
        ObjectsGameDef gamedef(device);
        fillGameTables(gamedef.objects);
        const content_t grass = gamedef.define("grass", NDT_NORMAL, video::SColor(255, 60, 150, 50));
        gamedef.finish();
        MapDrawControl control;
        control.wanted_range = 100;
        StillDrawHost host;
        NoonLight noon;
        auto* map = new ClientMap(&gamedef, control, smgr->getRootSceneNode(), smgr, 666);
        map->setDrawHost(&host);
        for (s16 bx = -1; bx <= 1; ++bx)
            for (s16 bz = -1; bz <= 1; ++bz) {
                MapBlock* b = map->createBlock(v3s16(bx, 0, bz));
                for (u16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k)
                    b->setNodeNoCheck(blockIndexPos(k), MapNode(k / 16 % 16 <= 3 ? grass : CONTENT_AIR));
            }
        map->recomputeLighting();
        meshAllBlocks(*map, &gamedef, &noon);
        // The environment takes the map over and drops it when it goes: kept here until the
        // meshes are freed.
        map->grab();
        {
            ClientEnvironment env(map, smgr, gamedef.getTextureSource(), &gamedef, device);
            env.addPlayer(new LocalPlayer(&gamedef, "me"));
            // Feet on the grass top (node 3's top is at 3.5 nodes; a player's object stands a
            // node above its feet), figures ten times node size, both turned toward the camera.
            ObjectProperties player = wire::playerProperties();
            player.visual_size = v2f(10, 10);
            ObjectProperties boar = wire::boarProperties();
            boar.visual_size = v2f(10, 10);
            const std::string walk = gob::cmdAnimation(0, 20, 30, 0, 2, "", 0);
            auto* figure = dynamic_cast<GenericCAO*>(env.addActiveObject(
                1, ACTIVEOBJECT_TYPE_GENERIC,
                wire::init(2, "bob", true, 1, v3f(6, 4.5f, 8) * 10.f, 200, 20, 7,
                           {wire::properties(player),
                            wire::assembled("player_body.ms3d", "player_head.ms3d", "player.png"), walk})));
            auto* mob = dynamic_cast<GenericCAO*>(env.addActiveObject(
                2, ACTIVEOBJECT_TYPE_GENERIC,
                wire::init(1, "mob_world:boar", false, 2, v3f(10, 3.5f, 8.5f) * 10.f, 120, 10, 0,
                           {wire::properties(boar)})));
            ASSERT_NE(nullptr, figure);
            ASSERT_NE(nullptr, mob);
            ASSERT_NE(nullptr, figure->getAssemblyNode());
            ASSERT_NE(nullptr, mob->getPlainAnimatedNode());
            ASSERT_NE(nullptr, figure->getShadowNode());
            ASSERT_NE(nullptr, mob->getShadowNode());

            WorldRender render(frame.view(), *map, nullptr);
            render.lookAt(v3f(8, 5.8f, 2) * 10.f, v3f(8, 4.f, 8) * 10.f, 0.9f);
            u32 clock = 0;
            for (int i = 0; i < 4; ++i) {
                env.step(0.1f);
                clock += 100;
                smgr->getRootSceneNode()->OnAnimate(clock);
                render.frame(0.1f, 0.5f, 1000);
            }
            EXPECT_TRUE(mob->getShadowNode()->isVisible());
            // Each stands on its shadow: the soles of its model on the grass, where the shadow lies.
            scene::IAnimatedMeshSceneNode* body = figure->getAssemblyNode()->getPartNode(0);
            for (scene::ISceneNode* model : {static_cast<scene::ISceneNode*>(body),
                                             static_cast<scene::ISceneNode*>(mob->getPlainAnimatedNode())}) {
                scene::ISceneNode* shadow = model == body ? figure->getShadowNode() : mob->getShadowNode();
                EXPECT_TRUE(shadow->isVisible());
                EXPECT_NEAR(35.f, model->getTransformedBoundingBox().MinEdge.Y, 0.5f);
                EXPECT_NEAR(35.f, shadow->getPosition().Y, 0.5f);
            }
            ASSERT_TRUE(render.save(keptPicture(gl ? "objects_player_and_boar_opengl.png" : "objects_player_and_boar_burnings.png")));
            e2d::Image image;
            ASSERT_TRUE(render.grab(image));
            const e2d::Rect all(0, 0, float(image.getWidth()), float(image.getHeight()));
            // The player's shirt and the boar's hide, from the models' own textures, and grass.
            auto count = [&](const std::function<bool(const e2d::Color4B&)>& match) {
                return countPixels(image, all, match);
            };
            auto near = [](const e2d::Color4B& c, int r, int g, int b) {
                return std::abs(c.r - r) <= 24 && std::abs(c.g - g) <= 24 && std::abs(c.b - b) <= 24;
            };
            const int grassPixels = count([](const e2d::Color4B& c) { return c.g > c.r + 50 && c.g > c.b + 50; });
            const int shirtPixels = count([&](const e2d::Color4B& c) { return near(c, 60, 110, 200); });
            const int hidePixels = count([&](const e2d::Color4B& c) { return near(c, 122, 82, 52); });
            EXPECT_GT(grassPixels, 5000);
            EXPECT_GT(shirtPixels, 100);
            EXPECT_GT(hidePixels, 100);
        }
        freeMeshes(*map);
        map->drop();
    }
    frame.close();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ObjectPicture,
                         ::testing::Values(e2d::GLView::DriverKind::Burnings, e2d::GLView::DriverKind::OpenGL),
                         [](const ::testing::TestParamInfo<e2d::GLView::DriverKind>& info) {
                             return info.param == e2d::GLView::DriverKind::OpenGL ? "OpenGL" : "Burnings";
                         });
