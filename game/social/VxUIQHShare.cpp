/*
 * Takes a screenshot on show, plays a shrinking animation into the share panel, and passes the
 * image bytes to VxAppGame when a share button is pressed. The shot lives in three members filled
 * together on show and emptied together on hide; the share methods test hasScreenshot() first, so
 * an empty image makes them do nothing. Two nodes carry the same picture, a small one and a
 * full-size panel. Enlarging and shrinking swap them, with touch enabled on one side at a time.
 * viewScale, set early in onShow, converts the shot's pixel size to layout units for every scale
 * used.
 */
#include "VxUIQHShare.h"

#include "ui/VxUIMgr.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "net/clientPacketMgr.h"

#include "base/Actions.h"
#include "base/Director.h"
#include "render/GLView.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIQHShare::kName, vxScreenFactory<VxUIQHShare>);

constexpr float kSmallShare = 0.4f;
// The chat app's share scenes.
constexpr int kSessionScene = 0;
constexpr int kTimelineScene = 1;

// The size in device pixels when there is a GL view; without one the window size stands in, which
// makes viewScale 1.
e2d::Size frameSize()
{
    e2d::Director* director = e2d::Director::getInstance();
    if (const e2d::GLView* view = director->getOpenGLView())
        return view->getFrameSize();
    return director->getWinSize();
}

// A scale to `to` in `seconds` on `node`, then `then`, then a scale back to `back` in 0.2 s:
// the node's running actions stop first.
void scaleAway(e2d::Node* node, float to, float seconds, std::function<void()> then, float back)
{
    node->stopAllActions();
    node->runAction(e2d::Sequence::create(e2d::ScaleTo::create(seconds, to), e2d::CallFunc::create(std::move(then)),
                                          e2d::ScaleTo::create(0.2f, back)));
}
} // namespace

void VxUIQHShare::onInit()
{
    // Wraps each button so that the guide notification goes out before the action, even when the
    // action then finds nothing to share.
    const auto button = [this](const char* event, std::function<void()> act) {
        onEvent(event, [act = std::move(act)] {
            postNotification(notes::uiLeadCallback);
            act();
        });
    };
    button("qh_session", [this] { shareToQH(kSessionScene); });
    button("qh_time_line", [this] { shareToQH(kTimelineScene); });
    button("shareshare", [this] { shareToShareSDK(); });
    button("save_screen", [this] { saveToPhotos(); });
    button("xlwb_share", [this] {
        const auto* info = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
        if (info && hasScreenshot() && VxAppGame::s_instance)
            VxAppGame::s_instance->Wbshare(shotThumb, info->weibotitle(), info->weibobody());
    });
    button("qh_gzh", [] {
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->QHJumpToBizProfile();
    });
    button("km_vemla", [] {});
    button("screen_img_all", [this] { enlarge(); });
    button("screen_img_bg", [this] { shrinkBack(); });
}

void VxUIQHShare::onShow()
{
    VxGameServices::get().playSound("screenshot", false, 0.1f);
    e2d::Director* director = e2d::Director::getInstance();
    const e2d::Size win = director->getWinSize();
    const e2d::Size frame = frameSize();
    // A frame 1500 high over a window 750 high gives 2. A zero height on either side gives 1,
    // which keeps the later divisions by viewScale valid.
    viewScale = win.height > 0.f && frame.height > 0.f ? frame.height / win.height : 1.f;

    auto* session = find<e2d::ui::Button>("km_session_btn");
    if (!session)
        return;
    e2d::Node* others[] = {getNodeByName("qh_session_btn"), getNodeByName("qh_time_line_btn"),
                           getNodeByName("qh_gzh_btn"), getNodeByName("xlwb_btn"), getNodeByName("km_vemla_btn")};
    // All five nodes are checked before the first is used, so the indexing below needs no null
    // tests. A missing one shows an error message and no screenshot is taken.
    for (e2d::Node* node : others)
        if (!node) {
            postNotification(notes::uiItemDefMessage, VxGetStrRes::getInstance()->getStr("ui_widget_error"));
            return;
        }
    const VxAppGame* game = VxAppGame::s_instance;
    const bool qh = game && game->isInstallQH();
    const bool km = game && game->isInstallKM();
    others[0]->setVisible(qh);
    others[1]->setVisible(qh);
    others[2]->setVisible(false);
    others[3]->setVisible(game && game->isInstallWB());
    others[4]->setVisible(km);
    session->setVisible(km);
    setShown("screen_img_panel", false);

    auto* small = find<e2d::Sprite>("screen_img");
    if (!small)
        return;
    // The old shot goes first, so if there is no game instance to take a new one, nothing from an
    // earlier show can be shared.
    releaseShot();
    if (VxAppGame::s_instance)
        shotTexture = VxAppGame::s_instance->getScreenShotTexture(shotImage, shotThumb, false);
    if (!shotTexture) {
        // No picture to share: the buttons find nothing to send.
        shotImage.clear();
        shotThumb.clear();
    }
    const e2d::Rect whole(0.f, 0.f, frame.width, frame.height);
    if (shotTexture) {
        small->setTexture(shotTexture);
        small->setTextureRect(whole);
    }
    // With viewScale 2 the scale is 0.4 / 2 = 0.2: a shot 1500 pixels high is drawn 300 units
    // high, which is 0.4 of a window of 750.
    small->setScale(kSmallShare / viewScale);
    if (auto* large = find<e2d::Sprite>("screen_img_bg")) {
        if (shotTexture) {
            large->setTexture(shotTexture);
            large->setTextureRect(whole);
        }
        large->setPosition(frame.width / 2, frame.height / 2);
    }
    auto* panel = find<e2d::ui::Widget>("screen_img_bg_panel");
    if (!panel)
        return;
    panel->setContentSize(frame);
    panel->setVisible(true);
    // The window height cancels out: 900 gives 450 - 75 = 375, and so does 750.
    panel->setPosition(win.width / 2, win.height / 2 - (win.height - 750.f) / 2);
    panel->setTouchEnabled(false);
    // The panel is sized in frame pixels, so dividing by viewScale makes it cover the window
    // exactly: 1500 / 2 = 750.
    panel->setScale(1.f / viewScale);
    panel->stopAllActions();
    // The full picture holds for 0.2 s, shrinks for 0.2 s, and is then swapped for the small one.
    // The last scale runs while the panel is hidden and restores its full size, ready for
    // enlarge() to show it.
    panel->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.2f), e2d::ScaleTo::create(0.2f, kSmallShare / viewScale),
                                           e2d::CallFunc::create([this] {
                                               setShown("screen_img_bg_panel", false);
                                               setShown("screen_img_panel", true);
                                           }),
                                           e2d::ScaleTo::create(0.2f, 1.f / viewScale)));
}

void VxUIQHShare::onHide()
{
    releaseShot();
}

// Swapping with an empty vector gives the memory back, whereas clear() would leave the capacity
// allocated.
void VxUIQHShare::releaseShot()
{
    shotTexture.reset();
    std::vector<unsigned char>().swap(shotImage);
    std::vector<unsigned char>().swap(shotThumb);
}

void VxUIQHShare::shareToQH(int scene)
{
    if (hasScreenshot() && VxAppGame::s_instance)
        VxAppGame::s_instance->QHShareImage(shotImage, scene, shotThumb);
}

void VxUIQHShare::shareToShareSDK()
{
    const auto* info = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
    if (info && hasScreenshot() && VxAppGame::s_instance)
        VxAppGame::s_instance->ShareSDKShare(2, shotImage, info->sharetitle(), info->sharedescript(), "");
}

void VxUIQHShare::saveToPhotos()
{
    if (hasScreenshot() && VxAppGame::s_instance)
        VxAppGame::s_instance->saveImageToPhotos(shotImage);
}

// The small picture grows to full size, then the callback swaps in the large panel. The small one
// scales back while hidden, so shrinkBack() can show it at the right size.
void VxUIQHShare::enlarge()
{
    auto* large = find<e2d::ui::Widget>("screen_img_bg_panel");
    auto* small = find<e2d::Sprite>("screen_img");
    auto* panel = find<e2d::ui::Widget>("screen_img_panel");
    if (!large || !small || !panel)
        return;
    // Off before the animation starts, so a second touch cannot restart it; shrinkBack() turns it
    // on again once the small picture is back.
    panel->setTouchEnabled(false);
    scaleAway(
        small, 1.f / viewScale, 0.3f,
        [large, small] {
            large->setVisible(true);
            large->setTouchEnabled(true);
            small->setVisible(false);
        },
        kSmallShare / viewScale);
}

void VxUIQHShare::shrinkBack()
{
    auto* large = find<e2d::ui::Widget>("screen_img_bg_panel");
    auto* small = find<e2d::Sprite>("screen_img");
    auto* panel = find<e2d::ui::Widget>("screen_img_panel");
    if (!large || !small || !panel)
        return;
    // Mirrors enlarge(): the large panel ignores touches while it shrinks, and enlarge() makes it
    // touchable the next time.
    large->setTouchEnabled(false);
    scaleAway(
        large, kSmallShare / viewScale, 0.2f,
        [large, small, panel] {
            large->setVisible(false);
            small->setVisible(true);
            panel->setTouchEnabled(true);
        },
        1.f / viewScale);
}
