#pragma once
// "blueprint_view": the screen over the blueprint preview. The game controller draws the
// preview in place of the world while its preview flag is set; this screen shows the
// blueprint's name, its author and the item's description over it, hides the joystick, the
// jump button and the screen that opened it, and hands the controller every finger on the
// screen that no widget took, which one finger turns the preview's camera with and two zoom
// it. Its close (the event "blueprint") ends the preview and brings the opener back (or the
// HUD when none is known); any other hide closes the preview too, so the world never stays
// hidden behind a preview nobody shows.
//
// Which screen opened it and what it shows come by notification before it is shown: the
// opener's name ("blueprint", "bag", "shop", "game_craft"), a shop entry's id, a crafted
// item's name.
//
// Threads: GL thread only.
#include <map>
#include <memory>
#include <string>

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
    void initResolutionSize() override;
    void onShow() override;
    void onHide() override;

    void setViewModelName(const std::string& opener) { m_opener = opener; }
    void setItemId(int id) { m_shopItemId = id; }
    void showItemViewName(const std::string& name) { m_itemName = name; }
    // The close button: the preview ends and the opener (or the HUD) comes back.
    void close();

    const std::string& opener() const { return m_opener; }
    int shopItemId() const { return m_shopItemId; }
    // The fingers down that this screen follows, by touch id.
    size_t fingersDown() const { return m_fingers.size(); }

private:
    void forward();
    // The name and author lines (an empty author: the name alone) and the description.
    void showTexts(const std::string& name, const std::string& author, const std::string& description);

    std::shared_ptr<e2d::EventListenerTouchOneByOne> m_listener;
    std::map<int, e2d::Touch*> m_fingers;
    std::string m_opener;
    int m_shopItemId = -1;
    std::string m_itemName;
};
