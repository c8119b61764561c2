#pragma once
// The sky: a dome of colour around the camera (the background colour at the horizon, the sky
// colour above), with the sun and the moon on their course through the day. update() sets
// the colours every playing frame from the time of day and the brightness the game measured;
// the queries give the colours the frame is cleared with, the fog takes and the clouds wear.
// While the sky is hidden, the background and sky colours are their fallbacks; while the
// game controller's sky switch is off, it is not drawn.
//
// Threads: main thread.
#include <ISceneNode.h>
#include <S3DVertex.h>
#include <SMaterial.h>

namespace irr {
namespace video {
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace irr

#include "irr_v3d.h"

class IRenderSwitches;
class ITextureSource;

class Sky : public irr::scene::ISceneNode {
public:
    Sky(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, s32 id, ITextureSource* tsrc);
    ~Sky() override;

    // Registers the sky for the sky-box pass while it is visible and the switches (when
    // given) let it draw; its children register in every case.
    void OnRegisterSceneNode() override;
    void setSwitches(IRenderSwitches* switches) { m_switches = switches; }
    void render() override;
    const irr::core::aabbox3d<f32>& getBoundingBox() const override { return m_box; }

    // time_of_day 0..1; brightnesses 0..1; camera mode 0 first person.
    void update(float time_of_day, float time_brightness, float direct_brightness, bool sunlight_seen,
                int cam_mode, float yaw, float pitch);

    float getBrightness() const { return m_brightness; }
    irr::video::SColor getBgColor() const { return IsVisible ? m_bgcolor : m_fallbackBgColor; }
    irr::video::SColor getSkyColor() const { return IsVisible ? m_skycolor : m_fallbackSkyColor; }
    irr::video::SColor getFallbackBgColor() const { return m_fallbackBgColor; }
    irr::video::SColor getFallbackSkyColor() const { return m_fallbackSkyColor; }
    void setFallbackBgColor(irr::video::SColor c) { m_fallbackBgColor = c; }
    bool getCloudsVisible() const { return m_cloudsVisible && IsVisible; }
    irr::video::SColorf getCloudColor() const { return m_cloudcolor; }
    float getTimeOfDay() const { return m_timeOfDay; }
    // Takes the sky out of the scene.
    void removeFromScene() { remove(); }

private:
    // Makes the texture of the sky's colour ramps on the driver, or writes the ramps again when
    // the colours changed.
    void refreshTexture(irr::video::IVideoDriver* driver, irr::video::SColor top, irr::video::SColor horizon,
                        irr::video::SColor below);

    irr::core::aabbox3d<f32> m_box;
    irr::video::SMaterial m_material;
    float m_timeOfDay = 0.5f;
    float m_brightness = 1.0f;
    bool m_cloudsVisible = true;
    bool m_firstUpdate = true;
    IRenderSwitches* m_switches = nullptr;
    irr::video::ITexture* m_texture = nullptr;
    irr::video::IVideoDriver* m_textureDriver = nullptr;
    irr::video::SColor m_textureTop, m_textureHorizon, m_textureBelow;
    irr::video::SColor m_bgcolor{255, 155, 193, 240};
    irr::video::SColor m_skycolor{255, 140, 186, 250};
    irr::video::SColorf m_cloudcolor{1.0f, 1.0f, 1.0f, 0.9f};
    irr::video::SColor m_fallbackBgColor{255, 255, 255, 255};
    irr::video::SColor m_fallbackSkyColor{255, 255, 255, 255};
};
