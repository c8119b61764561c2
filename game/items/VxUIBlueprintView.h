#pragma once
// "blueprint_view": the screen over the blueprint preview. The game controller draws the
// preview in place of the world while its preview flag is set; this screen lays the close
// button over it and hands the controller every finger on the screen that no widget took,
// which one finger turns the preview's camera with and two zoom it. Hiding the screen, by
// its close button or otherwise, closes the preview.
//
// Threads: GL thread only.
#include <map>
#include <memory>

#include "ui/VxUIBase.h"

namespace e2d {
class EventListenerTouchOneByOne;
class Touch;
} // namespace e2d

class VxUIBlueprintView : public VxUIBase {
public:
    VxUIBlueprintView() = default;
    ~VxUIBlueprintView() override;

    void onInit() override;
    void onHide() override;

    // The fingers down that this screen follows, by touch id.
    size_t fingersDown() const { return m_fingers.size(); }

private:
    void forward();

    std::shared_ptr<e2d::EventListenerTouchOneByOne> m_listener;
    std::map<int, e2d::Touch*> m_fingers;
};
