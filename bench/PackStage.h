#pragma once
// What the screen benchmarks stand on: a Burnings frame of 1334 x 750 (headless) that the
// director draws into on a manual clock, the built resource pack as the file tree with a
// temporary user folder for the writable files and the user defaults, the string table, the
// HUD's pictures in the shared atlas (unless told otherwise) and a running scene; taken down
// again by closePackStage.

#include <memory>

#include "BuildPaths.h"
#include "EngineFixtures.h"
#include "TempDir.h"
#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "hud/VxHudArt.h"
#include "net/clientPacketMgr.h"

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "services/UserDefault.h"

namespace benchstage {

// False when the software driver cannot be had here; `scene` is running once it returns true.
inline bool openPackStage(vxtest::HeadlessFrame& frame, const vxtest::TempDir& user,
                          std::shared_ptr<e2d::Scene>& scene, bool hudPictures = true)
{
    if (!frame.open(e2d::GLView::DriverKind::Burnings, 1334, 750, false))
        return false;
    auto files = std::make_unique<e2d::FileUtils>();
    files->setDefaultResourceRootPath(vxtest::packDir());
    files->setWritablePath(user.path() + "/");
    files->addSearchPath("data");
    e2d::FileUtils::setDelegate(std::move(files));
    VxFileUtils::create(user.path() + "/data");
    e2d::UserDefault::setDirectory(user.path());
    reloadStrRes();
    e2d::Director* director = e2d::Director::getInstance();
    director->reset();
    director->setClock(std::make_shared<e2d::ManualClock>());
    frame.view().attachToDirector(director);
    director->setRenderer(&frame.renderer());
    if (hudPictures)
        vxHudPackPictures();
    scene = e2d::Scene::create();
    director->runWithScene(scene);
    director->advance(0.f);
    return true;
}

// Takes the stage down once the benchmark's screens and clients are gone: the director and its
// scene, the saved packets and the user defaults.
inline void closePackStage(std::shared_ptr<e2d::Scene>& scene)
{
    e2d::Director::getInstance()->reset();
    scene.reset();
    clientPacketMgr::getInstance()->clearPacket();
    e2d::UserDefault::destroyInstance();
    e2d::UserDefault::setDirectory("");
}

} // namespace benchstage
