/*
 * Draws the minimap picture and its markers on request, and keeps the fold state, the compass
 * timer and the saved preference in step. initMap has to run first, because it makes the sprites
 * and the target that updateMiniMap draws with; onShow then reads the preference, starts or stops
 * the compass and draws once. A touch on either area goes through showMiniMap or hideMiniMap,
 * which slide the panel and pass the choice on to setClientFlag. Widgets are looked up by name
 * when needed, and a missing one makes that step return early or be skipped.
 */
#include "VxHudMinimap.h"

#include "HudKit.h"

#include "app/VxAppGame.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"
#include "world/MiniMapUpdateThread.h"

#include "LocalPlayer.h"
#include "app/core/VxNotificationCenter.h"
#include "base/Actions.h"
#include "base/Director.h"
#include "services/UserDefault.h"
#include "ui/Widget.h"

#include <cmath>

namespace {

VxMapMarkerStyle minimapStyle()
{
    VxMapMarkerStyle style;
    style.container = "action_obj_icon_panel_clone";
    style.factor = VxHudMinimap::kFactor;
    style.objectScale = 0.1f;
    return style;
}

// GL blend factors as the minimap names them.
constexpr unsigned kGlOne = 1;
constexpr unsigned kGlZero = 0;
// Multiplies what is drawn by the alpha already in the target: where the mask left 0.5 a colour of
// 0.8 lands as 0.4, and where it left 0 nothing shows.
constexpr unsigned kGlDstAlpha = 772;

} // namespace

VxHudMinimap::VxHudMinimap(VxUIBase& screen) : m_screen(screen), m_markers(screen, minimapStyle()) {}

e2d::Node* VxHudMinimap::node(const char* name) const
{
    return m_screen.getNodeByName(name);
}

void VxHudMinimap::initMap()
{
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    // Made without a picture; updateMiniMap hands it the worker's texture at each draw.
    m_map = e2d::Sprite::create();
    m_mask = e2d::Sprite::create(kMask);
    // The picture shows only where the mask is: a target of the mask's size (a whole pixel
    // more each way for where it falls between pixels) holds all of it. A window-sized one
    // would be filled and drawn over the whole screen each frame, nearly all of it clear.
    const e2d::Size size = m_mask ? e2d::Size(std::ceil(m_mask->getContentSize().width) + 2,
                                              std::ceil(m_mask->getContentSize().height) + 2)
                                  : window;
    // A mask 150.4 wide gives ceil 151 + 2 = 153 pixels.
    m_target = e2d::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (m_target) {
        m_target->setPosition(window.width / 2, window.height / 2);
        if (e2d::Node* label = node("mini_map_label"))
            label->addChild(m_target);
    }
    e2d::Node* cover = node("img_mini_map_cover");
    if (cover) {
        const e2d::Vec2 at = cover->getWorldPosition();
        m_map->setPosition(at);
        if (m_mask)
            m_mask->setPosition(at);
    }
    const auto touchArea = [this](const char* name, bool show) {
        auto* area = dynamic_cast<e2d::ui::Widget*>(node(name));
        if (!area)
            return;
        area->setTouchEnabled(true);
        // The listener copies `show` but holds `this`, so this object must outlive the touch
        // areas.
        area->addTouchEventListener([this, show](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            // Acting on the press alone gives one reaction for a touch; its later events are
            // dropped.
            if (type != e2d::ui::Widget::TouchEventType::BEGAN)
                return;
            postNotification(notes::uiLeadCallback);
            if (show) {
                showMiniMap();
                showCompass(true);
            } else {
                showCompass(false);
                hideMiniMap();
            }
        });
    };
    touchArea("show_map_callback", true);
    touchArea("close_map_callback", false);
}

// Keeps the choice in three places: the user default that onShow reads back, m_shown, and the
// world client if there is one.
void VxHudMinimap::setClientFlag(bool on)
{
    e2d::UserDefault::getInstance()->setBoolForKey("gameset_map", on);
    m_shown = on;
    if (Client::s_instance)
        Client::s_instance->setMinimapEnabled(on);
}

// Drops the panel in from one panel height above "area_point": with the rest at y 500 and a height
// of 160 it starts at 660 and ends at 500. Without either node the flag stays unchanged.
void VxHudMinimap::showMiniMap()
{
    e2d::Node* unfold = node("show_map_callback");
    e2d::Node* folded = node("panel_show_map");
    if (unfold && folded) {
        unfold->setVisible(false);
        folded->setVisible(false);
    }
    e2d::Node* rest = node("area_point");
    e2d::Node* panel = node("panel_minimap");
    if (!rest || !panel)
        return;
    const float height = panel->getContentSize().height;
    panel->setPosition(panel->getPositionX(), rest->getPositionY() + height);
    panel->setVisible(true);
    // This also drops a hide slide still running, whose closing callback would hide the panel
    // again.
    panel->stopAllActions();
    panel->runAction(e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(panel->getPositionX(), rest->getPositionY())));
    setClientFlag(true);
}

// Slides up one height from where the panel stands now; showMiniMap measures from "area_point"
// instead, so the offset does not carry over.
void VxHudMinimap::hideMiniMap()
{
    e2d::Node* panel = node("panel_minimap");
    if (!panel)
        return;
    panel->stopAllActions();
    const float height = panel->getContentSize().height;
    panel->runAction(e2d::Sequence::create(
        e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(panel->getPositionX(), panel->getPositionY() + height)),
        e2d::CallFunc::create([this, panel] {
            // Runs after the slide, so the panel stays visible while it moves and the unfold area
            // returns only once it is gone.
            panel->setVisible(false);
            e2d::Node* unfold = node("show_map_callback");
            e2d::Node* folded = node("panel_show_map");
            if (unfold && folded) {
                folded->setVisible(true);
                unfold->setVisible(true);
            }
        })));
    setClientFlag(false);
}

void VxHudMinimap::showCompass(bool on)
{
    e2d::Node* buttons = node("panel_showcombtn");
    e2d::Node* compass = node("panel_compass");
    if (!buttons || !compass)
        return;
    buttons->setVisible(on);
    if (e2d::Node* label = node("mini_map_label"))
        label->setVisible(on);
    // Asking first makes repeated calls harmless to the timer: it is neither scheduled twice nor
    // removed twice.
    const bool running = compass->isScheduled(kCompassKey);
    if (on && !running)
        compass->schedule([this](float) { updateCompass(); }, kCompassInterval, kCompassKey);
    else if (!on && running)
        compass->unschedule(kCompassKey);
}

// The timer ends itself once the arrow is missing or hidden; showCompass(true) starts it again.
void VxHudMinimap::updateCompass()
{
    e2d::Node* arrow = node("image_zhen");
    if (!arrow || !arrow->isVisible()) {
        if (e2d::Node* compass = node("panel_compass"))
            compass->unschedule(kCompassKey);
        return;
    }
    hudkit::withLocalPlayer([arrow](LocalPlayer& player) { arrow->setRotation(-player.control.yaw); });
}

void VxHudMinimap::updateMiniMap()
{
    if (e2d::Node* dark = node("mini_map_brightness")) {
        dark->setCascadeOpacityEnabled(true);
        const float brightness = VxAppGame::s_instance ? VxAppGame::s_instance->getBrightness() : 1.f;
        dark->setOpacity(mapgeo::darkening(brightness));
    }
    e2d::Node* cover = node("img_mini_map_cover");
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!cover || !player || !m_map)
        return;
    const v3f pos = player->getPosition();
    // World units go to nodes of 10, cut toward zero: 237 becomes 23 and -15 becomes -1.
    const e2d::Vec2 pixel = VxMapMarkers::clientTexturePosition(static_cast<int>(std::trunc(pos.X / 10.f)),
                                                                static_cast<int>(std::trunc(pos.Z / 10.f)));
    // The cover's place in the window is where the map goes.
    const e2d::Vec2 at = cover->getWorldPosition();
    m_map->setTexture(Client::s_instance->getMiniMapThread().texture);
    m_map->setTextureRect(e2d::Rect(0, 0, 1024, 1024));
    m_map->setScale(kFactor);
    m_map->setPosition(mapgeo::mapPicturePosition(at, pixel, kFactor));
    if (m_mask) {
        m_mask->setPosition(at);
        // The mask overwrites the target, alpha included, so that the picture's blend finds
        // exactly the mask's alpha there.
        m_mask->setBlendFunc(kGlOne, kGlZero);
    }
    m_map->setBlendFunc(kGlDstAlpha, kGlZero);
    if (m_target) {
        // The target's bottom left on a whole pixel of the window, round the cover's place: the
        // mask and the picture, placed in the window, land on the same pixels as drawn there.
        const e2d::Vec2 half(m_target->getPixelsWide() / 2.f, m_target->getPixelsHigh() / 2.f);
        // With the cover at x 300.4 and a target 153 wide, 300.4 - 76.5 = 223.9 goes down to 223.
        // Without a mask the target is window-sized and starts at zero.
        const e2d::Vec2 origin = m_mask ? e2d::Vec2(std::floor(at.x - half.x), std::floor(at.y - half.y)) : e2d::Vec2();
        m_target->setDrawOrigin(origin);
        // origin + half is the target's centre in the window; its parent places it in its own
        // space, hence the conversion.
        if (e2d::Node* label = m_target->getParent())
            m_target->setPosition(label->convertToNodeSpace(origin + half));
        m_target->beginWithClear(0, 0, 0, 0);
        // The mask must go in before the picture, which is multiplied by the alpha it finds.
        if (m_mask)
            m_target->drawNode(*m_mask);
        m_target->drawNode(*m_map);
        m_target->end();
    }
    m_markers.refresh();
}

void VxHudMinimap::onShow()
{
    // With nothing stored yet the map counts as shown.
    m_shown = e2d::UserDefault::getInstance()->getBoolForKey("gameset_map", true);
    if (m_shown) {
        showCompass(true);
    } else {
        showCompass(false);
        hideMiniMap();
    }
    updateMiniMap();
}

// Leaves m_shown and the preference alone, so the next onShow finds the player's choice.
void VxHudMinimap::onHide()
{
    showCompass(false);
}

// The mask and map sprites stay until the next initMap replaces them.
void VxHudMinimap::onClear()
{
    m_markers.forget();
    m_target.reset();
}
