/*
 * Getters answer from public fields that a test sets beforehand, and calls are either appended to
 * the log or kept as last values and counters. Because the fakes share one log by reference, the
 * order of its lines shows the order of calls across objects, deletions included; the log must
 * outlive them. FakeWorld::make() assembles a connection's set and hands over its ownership,
 * keeping raw pointers through which a test can go on changing what the fakes answer.
 */
#pragma once
// Fakes of the objects of one world connection, for driving the game controller without a
// world client or a world view: each writes what is done to it into one shared log.

#include "app/VxGLState.h"
#include "world/VxWorldInterfaces.h"

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Inventory.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vxtest {

using Log = std::vector<std::string>;
// The thread each fake that records it was deleted on, by the name of its log line.
using DeletionThreads = std::map<std::string, std::thread::id>;

// Calls on the player are not logged; a test compares fields. The tilt values start at -1 and
// movementPause at true, so setHurtTilt() with other values or a setMovementPause(false) shows up
// as a change.
struct FakePlayer : VxLocalPlayerView {
    v3f position{100, 50, -30};
    float yaw = 30, pitch = -10;
    bool avatar = false;
    bool avatarVisible = false;
    v3f getPosition() const override { return position; }
    float getYaw() const override { return yaw; }
    float getPitch() const override { return pitch; }
    v3s16 getStandingNodePos() const override { return v3s16(10, 4, -3); }
    bool hasAvatar() const override { return avatar; }
    void setAvatarVisible(bool visible) override { avatarVisible = visible; }
    u16 hp = 20;
    float hurtTiltTimer = -1, hurtTiltStrength = -1;
    bool movementPause = true;
    u16 getHP() const override { return hp; }
    void setHurtTilt(float timer, float strength) override {
        hurtTiltTimer = timer;
        hurtTiltStrength = strength;
    }
    void setMovementPause(bool paused) override { movementPause = paused; }
};

// The override is only stored: getDayNightRatio() goes on returning ratio, so a test sees what was
// requested without its own input changing.
struct FakeEnv : VxEnvironmentView {
    u32 ratio = 1000;
    float timeOfDay = 0.5f;
    FakePlayer player;
    u32 getDayNightRatio() const override { return ratio; }
    float getTimeOfDayF() const override { return timeOfDay; }
    VxLocalPlayerView* getLocalPlayer() override { return &player; }
    bool ratioOverride = false;
    u32 overrideRatio = 0;
    void setDayNightRatioOverride(bool enable, u32 r) override {
        ratioOverride = enable;
        overrideRatio = r;
    }
};

// Drawing calls go to the log, while brightness queries and camera updates are kept in fields. The
// -1 in lastDistance and lastOld stands until the first brightness query.
struct FakeMap : VxClientMapView {
    Log& log;
    int brightness = 128;
    bool sunlight = true;
    float lastDistance = -1;
    int lastOld = -1;
    MapNode standing;
    explicit FakeMap(Log& l) : log(l) {}
    // Answers the preset brightness whatever the arguments; old is kept so that a test can check
    // which earlier value the caller passed back in. The seen pointer is written without a null
    // check.
    int getBackgroundBrightness(float maxDistance, u32, int old, bool* seen) override {
        lastDistance = maxDistance;
        lastOld = old;
        *seen = sunlight;
        return brightness;
    }
    void updateDrawList(irr::video::IVideoDriver*) override { log.push_back("map.updateDrawList"); }
    void renderPostFx(int mode) override { log.push_back("map.renderPostFx " + std::to_string(mode)); }
    // The same node is returned for every position, so setting standing decides what the caller
    // finds wherever it looks.
    MapNode getNodeNoEx(v3s16) override { return standing; }
    // The camera of the last frame, and how many frames told it.
    v3f cameraPosition, cameraDirection;
    float cameraFov = 0;
    // Camera updates are counted and not logged, so they add no lines between the drawing calls.
    int cameraUpdates = 0;
    void updateCamera(v3f position, v3f direction, float fov, v3s16) override {
        cameraPosition = position;
        cameraDirection = direction;
        cameraFov = fov;
        ++cameraUpdates;
    }
};

// With the defaults the content counts as complete from the start: no media download and both
// definition sets received. The player info is still outstanding until a test sets playerInfo. The
// environment and the map are members, so pointers from getEnv() and getClientMap() end with the
// client.
struct FakeClient : VxWorldClient {
    Log& log;
    FakeEnv env;
    FakeMap map;
    bool media = false, itemdef = true, nodedef = true;
    bool inventoryUpdated = false;
    Inventory inventory{nullptr};
    u16 playerItem = 0;
    bool admin = false;
    explicit FakeClient(Log& l) : log(l), map(l) {}
    // Runs before the members are destroyed, so this line is logged while env and map still exist.
    ~FakeClient() override { log.push_back("client.deleted"); }
    void step(float) override { log.push_back("client.step"); }
    VxEnvironmentView* getEnv() override { return &env; }
    VxClientMapView* getClientMap() override { return &map; }
    // There is no game definition behind this client; code driven with it has to cope with null
    // here.
    IGameDef* getGameDef() override { return nullptr; }
    bool hasMediaDownloader() const override { return media; }
    bool itemdefReceived() const override { return itemdef; }
    bool nodedefReceived() const override { return nodedef; }
    void afterContentReceived(irr::IrrlichtDevice*) override { log.push_back("client.afterContentReceived"); }
    bool playerInfo = false;
    std::deque<ClientEvent> events;
    bool playerInfoReceived() const override { return playerInfo; }
    // Events come out in the order they were queued. An empty queue gives a default-constructed
    // ClientEvent, so a caller that drains the queue needs to recognise that one as the end.
    ClientEvent getClientEvent() override {
        if (events.empty())
            return ClientEvent();
        ClientEvent e = events.front();
        events.pop_front();
        return e;
    }
    void handleParticleEvent(const ClientEvent& e) override {
        log.push_back("particles.event " + std::to_string(int(e.type)));
    }
    void sendLogout() override { log.push_back("client.sendLogout"); }
    // Reading clears the flag: after a test sets inventoryUpdated, the first call returns true and
    // the next false, until it is set again.
    bool getLocalInventoryUpdated() override {
        const bool was = inventoryUpdated;
        inventoryUpdated = false;
        return was;
    }
    void getLocalInventory(Inventory& dst) override { dst = inventory; }
    u16 getPlayerItem() const override { return playerItem; }
    // Only the name "admin" can be granted: with admin set, a query for another privilege still
    // returns false.
    bool checkLocalPrivilege(const std::string& p) override { return admin && p == "admin"; }
    // std::to_string promotes the u8 to int, so action 3 is logged as "client.interact 3" and not
    // as a character.
    void interact(u8 action, const PointedThing&, int) override { log.push_back("client.interact " + std::to_string(action)); }
    void sendLeadFinish(int leadid) override { log.push_back("client.sendLeadFinish " + std::to_string(leadid)); }
    void stepParticles(float) override { log.push_back("particles.step"); }
    void stepParticleSystem(float) override { log.push_back("pusystem.step"); }
};

// update() logs a bare line and keeps the time, brightness and direct light in fields, which hold
// -1 until the first call. Nothing computed from them comes back: brightness, visibility and
// clouds stay as the test set them.
struct FakeSky : VxSkyView {
    Log& log;
    bool visible = true;
    bool clouds = true;
    float brightness = 0.5f;
    float lastTime = -1, lastTimeBrightness = -1, lastDirect = -1;
    explicit FakeSky(Log& l) : log(l) {}
    ~FakeSky() override { log.push_back("sky.deleted"); }
    void update(float t, float tb, float direct, bool, int, float, float) override {
        lastTime = t;
        lastTimeBrightness = tb;
        lastDirect = direct;
        log.push_back("sky.update");
    }
    bool isVisible() const override { return visible; }
    // The four background and sky colours all differ, so a test can tell from the result which
    // getter was used.
    irr::video::SColor getBgColor() const override { return irr::video::SColor(255, 10, 20, 30); }
    irr::video::SColor getSkyColor() const override { return irr::video::SColor(255, 40, 80, 160); }
    irr::video::SColor getFallbackBgColor() const override { return irr::video::SColor(255, 1, 2, 3); }
    irr::video::SColor getFallbackSkyColor() const override { return irr::video::SColor(255, 200, 100, 50); }
    float getBrightness() const override { return brightness; }
    bool getCloudsVisible() const override { return clouds; }
    irr::video::SColorf getCloudColor() const override { return irr::video::SColorf(1, 1, 1, 1); }
    // Detaching and deleting give separate log lines, which lets a test check that remove() came
    // before the destructor.
    void remove() override { log.push_back("sky.remove"); }
};

struct FakeClouds : VxCloudsView {
    Log& log;
    explicit FakeClouds(Log& l) : log(l) {}
    ~FakeClouds() override { log.push_back("clouds.deleted"); }
    void setVisible(bool v) override { log.push_back(v ? "clouds.show" : "clouds.hide"); }
    void step(float) override { log.push_back("clouds.step"); }
    void update(v2f pos, irr::video::SColorf) override {
        // The casts cut towards zero: a position of (12.9, -3.5) is logged as "clouds.update
        // 12,-3".
        log.push_back("clouds.update " + std::to_string(int(pos.X)) + "," + std::to_string(int(pos.Y)));
    }
    void remove() override { log.push_back("clouds.remove"); }
};

// The mode set is the mode returned, and wielded keeps the items in call order, repeats included.
// update() and step() only count, so these per-frame calls leave the log free for drawing and
// deletion.
struct FakeCamera : VxCameraView {
    Log& log;
    int mode = 0;
    std::vector<ItemStack> wielded;
    // Optional: with null the deletion is still logged, but its thread is not noted.
    DeletionThreads* deletedOn = nullptr;
    explicit FakeCamera(Log& l) : log(l) {}
    ~FakeCamera() override {
        log.push_back("camera.deleted");
        if (deletedOn)
            (*deletedOn)["camera.deleted"] = std::this_thread::get_id();
    }
    int getCameraMode() const override { return mode; }
    void setCameraMode(int m) override { mode = m; }
    v3f getDirection() const override { return v3f(0, 0, 1); }
    // Differs from the (4, 5, 6) of getPosition(), so a caller that mixes up the two positions
    // gets a visibly different result.
    v3f getNodePosition() const override { return v3f(1, 2, 3); }
    v3f getNodeUpVector() const override { return v3f(0, 1, 0); }
    v3s16 getOffset() const override { return v3s16(0, 0, 0); }
    void wield(const ItemStack& item) override { wielded.push_back(item); }
    void drawWieldedTool() override { log.push_back("camera.drawWieldedTool"); }
    void initHandNode() override { log.push_back("camera.initHandNode"); }
    // Placed and stepped once a playing frame, before the map is told where it is.
    int updates = 0, steps = 0;
    float lastFrametime = 0;
    void update(float frametime) override {
        ++updates;
        lastFrametime = frametime;
    }
    void step(float) override { ++steps; }
    v3f getPosition() const override { return v3f(4, 5, 6); }
    float getFovMax() const override { return 1.5f; }
};

// One class serves for both the texture and the shader source; name is the prefix that tells them
// apart, as in "tsrc.processQueue" and "shsrc.processQueue".
struct FakeSource : VxQueueSource {
    Log& log;
    std::string name;
    DeletionThreads* deletedOn = nullptr;
    FakeSource(Log& l, std::string n) : log(l), name(std::move(n)) {}
    ~FakeSource() override {
        log.push_back(name + ".deleted");
        // Records the thread running the destructor, so a test can compare it with the thread that
        // should release the object. A later deletion under the same name overwrites the entry.
        if (deletedOn)
            (*deletedOn)[name + ".deleted"] = std::this_thread::get_id();
    }
    void processQueue() override { log.push_back(name + ".processQueue"); }
};

struct FakePreview : VxPreviewSceneView {
    Log& log;
    explicit FakePreview(Log& l) : log(l) {}
    ~FakePreview() override { log.push_back("preview.deleted"); }
    void setupPreviewMesh(const std::string& blueprint) override { log.push_back("preview.setup " + blueprint); }
    void drawPreviewScene() override { log.push_back("preview.draw"); }
    void onCameraMove(float dx, float dy) override
    {
        // std::to_string writes floats with six decimals: a move of 1.5 and -2 is logged as
        // "preview.move 1.500000 -2.000000".
        log.push_back("preview.move " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void onCameraZoom(float delta) override { log.push_back("preview.zoom " + std::to_string(delta)); }
    void removeMeshBuffer() override { log.push_back("preview.removeMeshBuffer"); }
};

// Records the GL calls of the 3D pass and what it tells the 2D side, in one log.
struct RecordingGL : VxGLCalls, Vx2DStateCache {
    // One object implements both interfaces, so a test sees where a 2D state reset falls among the
    // GL calls around it.
    Log& log;
    explicit RecordingGL(Log& l) : log(l) {}
    // Pads to at least four upper-case digits, so 2929 becomes "0x0B71". A 32-bit value takes at
    // most 10 characters and the terminator, which fits the buffer.
    static std::string hex(unsigned v) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%04X", v);
        return b;
    }
    // Indices and object names are logged in decimal, GL constants through hex(); expected lines
    // in tests must follow the same split.
    void disableVertexAttribArray(unsigned i) override { log.push_back("gl.disableVertexAttribArray " + std::to_string(i)); }
    void enable(unsigned c) override { log.push_back("gl.enable " + hex(c)); }
    void disable(unsigned c) override { log.push_back("gl.disable " + hex(c)); }
    void depthFunc(unsigned f) override { log.push_back("gl.depthFunc " + hex(f)); }
    void depthMask(bool on) override { log.push_back(std::string("gl.depthMask ") + (on ? "1" : "0")); }
    void frontFace(unsigned m) override { log.push_back("gl.frontFace " + hex(m)); }
    void blendFunc(unsigned s, unsigned d) override { log.push_back("gl.blendFunc " + hex(s) + " " + hex(d)); }
    void useProgram(unsigned p) override { log.push_back("gl.useProgram " + std::to_string(p)); }
    void bindVertexArray(unsigned a) override { log.push_back("gl.bindVertexArray " + std::to_string(a)); }
    void bindTexture(unsigned t, unsigned x) override { log.push_back("gl.bindTexture " + hex(t) + " " + std::to_string(x)); }
    void forgetAttributesAndProgram() override { log.push_back("2d.forgetAttributesAndProgram"); }
    void toggleDirectorDepthTest() override { log.push_back("2d.toggleDirectorDepthTest"); }
    void resetBlendState() override { log.push_back("2d.resetBlendState"); }
    void resynchronise() override { log.push_back("2d.resynchronise"); }
};

// The world objects of one connection built from fakes, with pointers kept for the test.
struct FakeWorld {
    // The pointers are null until make() runs and do not own their objects: they dangle once the
    // returned set is destroyed. This struct must itself outlive that set, because the destructors
    // of the camera and the sources write into deletedOn.
    Log& log;
    FakeClient* client = nullptr;
    FakeSky* sky = nullptr;
    FakeCamera* camera = nullptr;
    // Where the camera and the texture and shader sources were deleted.
    DeletionThreads deletedOn;
    explicit FakeWorld(Log& l) : log(l) {}
    VxWorldObjects make() {
        VxWorldObjects o;
        auto c = std::make_unique<FakeClient>(log);
        // Taken before the move, which leaves the unique_ptr null. A second make() points these
        // fields at the new objects.
        client = c.get();
        o.client = std::move(c);
        auto tsrc = std::make_unique<FakeSource>(log, "tsrc");
        // Set while the pointer still has the fake's type; the interface pointer it is moved into
        // does not offer this field.
        tsrc->deletedOn = &deletedOn;
        o.textureSource = std::move(tsrc);
        auto shsrc = std::make_unique<FakeSource>(log, "shsrc");
        shsrc->deletedOn = &deletedOn;
        o.shaderSource = std::move(shsrc);
        // The definition stores come from the regular factory functions and not from fakes, so
        // they write nothing to the log.
        o.itemdef.reset(createItemDefManager());
        o.nodedef.reset(createNodeDefManager());
        auto s = std::make_unique<FakeSky>(log);
        sky = s.get();
        o.sky = std::move(s);
        // No pointer is kept for the clouds; what happens to them is read from the log.
        o.clouds = std::make_unique<FakeClouds>(log);
        auto cam = std::make_unique<FakeCamera>(log);
        camera = cam.get();
        cam->deletedOn = &deletedOn;
        o.camera = std::move(cam);
        return o;
    }
};

} // namespace vxtest
