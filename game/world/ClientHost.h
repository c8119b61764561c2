#pragma once
// What the world client asks of the game controller that owns it: leaving the world,
// the controller's switches and flags, the camera and preview it keeps, the forbidden-
// text check, the craft definitions, the newbie guide's steps, the user folder, and the
// device facts and reports that the controller passes on to the platform, and what the
// game-feature handlers ask of it (the guide and in-world flags, which screens are shown).
// The controller implements it and hands itself to the Client it makes; tests hand a
// recorder.
//
// Every call is made on the GL thread.
#include "app/core/LeadStruct.h"

#include <functional>
#include <string>
#include <vector>

namespace proto {
class PROTO_TOCLIENT_CRAFTITEMDEF;
}

class ClientHost {
public:
    virtual ~ClientHost() = default;

    // Ends the world connection; this deletes the Client. The Client never calls it
    // directly: a leave asked for from inside packet processing goes through runNextFrame.
    virtual void clientClear(bool logout) = 0;
    // Runs the task at the start of the next frame, before the network update and outside
    // any Client call. The task must not rely on the Client still existing.
    virtual void runNextFrame(std::function<void()> task) = 0;

    // The controller's switches, read as the world draws and steps: every one is the
    // controller's own, so a host answers them all.
    virtual bool getMinimapOnOff() const = 0;
    virtual bool getMapUpdateOnOff() const = 0;
    // Whether the map is drawn, the fake sun and moon light shown, the clouds and the sky drawn.
    virtual bool getMapRenderOnOff() const = 0;
    virtual bool getShowLightSceneOnOff() const = 0;
    virtual bool getCloudsRenderOnOff() const = 0;
    virtual bool getSkyRenderOnOff() const = 0;
    // Whether particles are drawn, and whether in batches (else one by one).
    virtual bool getParticleOnOff() const = 0;
    virtual bool getParticlesOnOff() const = 0;
    // Whether the world's objects are drawn.
    virtual bool getModelsOnOff() const = 0;
    // The selected object's panel shows its values again.
    virtual void showSelectObjInfo() {}

    // The player's own object has been added or removed: set up the camera mode again and
    // mark the player as inside a world.
    virtual void initCameraMode() = 0;
    virtual void setInWorld(bool inWorld) = 0;
    // All media are in: the camera builds the first-person hand.
    virtual void initHandNode() = 0;
    // Builds the blueprint preview from a blueprint string and shows it.
    virtual void showBlueprintPreview(const std::string& blueprint) = 0;

    // Whether the newbie guide runs.
    virtual bool isGuideActive() const = 0;
    // Set once the player's own object has been added since the last login.
    virtual bool isInWorld() const = 0;
    // Whether the screen of that name is shown.
    virtual bool isScreenShown(const std::string& name) const = 0;

    virtual bool isReconnecting() const = 0;
    // True while the fishing screen's counter runs.
    virtual bool isFishing() const = 0;
    // True when the text holds a forbidden substring (false for an empty text and for a
    // player holding "admin").
    virtual bool isHaveSpecialChar(const std::string& text) = 0;
    // The craft definitions go into the controller's craft definition store.
    virtual void fillCraftDefs(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message) = 0;
    // A newbie-guide list replaces the controller's guide steps; a non-empty one starts the
    // guide (VxAppGame::setLeadList).
    virtual void setLeadList(const std::vector<LeadStruct>& rows) = 0;
    // Shows the main HUD alone (a guide starts on it).
    virtual void onlyShowMainUI() = 0;
    // The chat store loads the blacklist and recent partners of the player.
    virtual void loadLatestChat() = 0;

    // The user folder ("<writable path>data" on the device).
    virtual std::string getUserFolder() const = 0;

    // Device facts (memory in megabytes; 0 and "" where the platform has none).
    virtual double appTotalMemory() = 0;
    virtual std::string systemVersion() = 0;
    virtual std::string machineType() = 0;
    // Analytics reports.
    virtual void reportAccountLogin(const std::string& accountId, const std::string& server) = 0;
    virtual void reportAccountType(int type) = 0;
    virtual void reportLevel(int level) = 0;
    virtual void reportFinishedLevel(const std::string& level) = 0;
};
