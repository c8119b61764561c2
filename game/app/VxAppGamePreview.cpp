// The game controller's blueprint preview: the scene of a connection, showing a blueprint,
// closing it, the touches that turn and zoom its camera, and copying an item's name to the
// clipboard (the recipe details beside their preview).
#include "VxAppGame.h"

#include "account/VxSdkConnect.h"
#include "app/core/VxNotificationCenter.h"
#include "view/VxPreviewScene.h"
#include "ui/VxUINotes.h"

#include "base/Event.h"

#include <ISceneManager.h>

#include <cmath>

namespace {
// Points along either axis from which one event's movement no longer turns the preview.
constexpr float kPreviewJump = 100.0f;
} // namespace

std::unique_ptr<VxPreviewSceneView> VxAppGame::createPreviewScene()
{
    VxWorldClient* world = playWorld();
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (!smgr || !world)
        return nullptr;
    return std::make_unique<VxPreviewScene>(smgr, world->getGameDef());
}

void VxAppGame::showBlueprintPreview(const std::string& blueprint)
{
    postNotification(notes::uiShow, "blueprint_view");
    if (m_previewScene)
        m_previewScene->setupPreviewMesh(blueprint);
    m_showPreview = true;
}

bool VxAppGame::copyToClipboard(const std::string& text) const { return VxSdkConnect::copytoClipboard(text); }

void VxAppGame::closeBlueprintPreview()
{
    if (m_previewScene)
        m_previewScene->removeMeshBuffer();
    m_showPreview = false;
}

void VxAppGame::previewTouchesMoved(const std::vector<e2d::Touch*>& touches)
{
    if (touches.size() != 2 || !m_showPreview || !m_previewScene)
        m_previewPinch = -1.0f;
    if (!m_showPreview || !m_previewScene)
        return;
    if (touches.size() == 1) {
        // A jump of 100 points or more in one event is no drag (a finger left over from a
        // pinch, a lost event): the preview does not spin with it.
        const e2d::Vec2 delta = touches[0]->getDelta();
        if (std::fabs(delta.x) < kPreviewJump && std::fabs(delta.y) < kPreviewJump)
            m_previewScene->onCameraMove(delta.x, delta.y);
    } else if (touches.size() == 2) {
        const e2d::Vec2 a = touches[0]->getLocation(), b = touches[1]->getLocation();
        const float now = std::hypot(a.x - b.x, a.y - b.y);
        // The first event of a pinch only measures where it starts.
        if (m_previewPinch >= 0.0f)
            m_previewScene->onCameraZoom((now - m_previewPinch) / 10.0f);
        m_previewPinch = now;
    }
}
