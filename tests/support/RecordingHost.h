#pragma once
// A stand-in for the game controller's side of the world client: it records what the
// client asks of it (calls, reports, previews, guide steps), fills a real craft definition
// store, keeps the tasks deferred to the next frame until runFrameTasks(), and leaves the
// world through onClear.
#include "app/core/VxCraftDefManager.h"
#include "world/Client.h"
#include "world/ClientHost.h"

#include "packet_toclient.pb.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

// The game controller's side, recorded. Calls are logged as short words in `calls`.
class RecordingHost : public ClientHost {
public:
    std::vector<std::string> calls;
    std::vector<std::function<void()>> nextFrame;
    std::function<void(bool)> onClear; // deletes the client
    // The controller's switches, at their start values.
    bool minimap = true;
    bool mapUpdate = true;
    bool mapRender = true;
    bool lightScene = false;
    bool clouds = true;
    bool sky = true;
    bool particle = true;
    bool particles = true;
    bool models = true;
    bool reconnecting = false;
    bool fishing = false;
    // The texts the host refuses as forbidden (the controller's word list and admin rule are
    // its own), and every text the client asked about, in order.
    std::set<std::string> refusedTexts;
    std::vector<std::string> checkedTexts;
    std::string userFolder;
    std::vector<std::string> blueprints;
    std::vector<int> accountTypes;
    std::vector<std::string> finishedLevels;
    std::vector<int> levels;
    VxCraftDefManager craftdefs;
    std::vector<LeadStruct> leadRows;
    bool guideActive = false;
    bool guideRefreshPending = false;
    bool inWorld = false;
    std::set<std::string> shownScreens;

    void clientClear(bool logout) override
    {
        calls.push_back(logout ? "clientClear(true)" : "clientClear(false)");
        if (onClear)
            onClear(logout);
    }
    void runNextFrame(std::function<void()> task) override { nextFrame.push_back(std::move(task)); }
    bool getMinimapOnOff() const override { return minimap; }
    bool getMapUpdateOnOff() const override { return mapUpdate; }
    bool getMapRenderOnOff() const override { return mapRender; }
    bool getShowLightSceneOnOff() const override { return lightScene; }
    bool getCloudsRenderOnOff() const override { return clouds; }
    bool getSkyRenderOnOff() const override { return sky; }
    bool getParticleOnOff() const override { return particle; }
    bool getParticlesOnOff() const override { return particles; }
    bool getModelsOnOff() const override { return models; }
    void initCameraMode() override { calls.push_back("initCameraMode"); }
    void setInWorld(bool in) override
    {
        inWorld = in;
        calls.push_back(in ? "setInWorld(true)" : "setInWorld(false)");
    }
    void initHandNode() override { calls.push_back("initHandNode"); }
    void showBlueprintPreview(const std::string& blueprint) override { blueprints.push_back(blueprint); }
    bool isGuideActive() const override { return guideActive; }
    bool isInWorld() const override { return inWorld; }
    bool isScreenShown(const std::string& name) const override { return shownScreens.count(name) > 0; }
    bool isReconnecting() const override { return reconnecting; }
    bool isFishing() const override { return fishing; }
    bool isHaveSpecialChar(const std::string& text) override
    {
        checkedTexts.push_back(text);
        return refusedTexts.count(text) > 0;
    }
    void fillCraftDefs(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message) override
    {
        calls.push_back("fillCraftDefs");
        craftdefs.fillData(&message);
    }
    // As the controller does: a non-empty list starts the guide.
    void setLeadList(const std::vector<LeadStruct>& rows) override
    {
        calls.push_back("setLeadList(" + std::to_string(rows.size()) + ")");
        leadRows = rows;
        if (!rows.empty())
            guideActive = guideRefreshPending = true;
    }
    void onlyShowMainUI() override { calls.push_back("onlyShowMainUI"); }
    void loadLatestChat() override { calls.push_back("loadLatestChat"); }
    std::string getUserFolder() const override { return userFolder; }
    double appTotalMemory() override { return 0; }
    std::string systemVersion() override { return ""; }
    std::string machineType() override { return ""; }
    void reportAccountLogin(const std::string& id, const std::string& server) override
    {
        calls.push_back("reportAccountLogin(" + id + "," + server + ")");
    }
    void reportAccountType(int type) override { accountTypes.push_back(type); }
    void reportLevel(int level) override { levels.push_back(level); }
    void reportFinishedLevel(const std::string& level) override { finishedLevels.push_back(level); }

    // Runs (and forgets) the tasks deferred to this frame.
    void runFrameTasks()
    {
        std::vector<std::function<void()>> tasks;
        tasks.swap(nextFrame);
        for (auto& task : tasks)
            task();
    }
};

} // namespace vxtest
