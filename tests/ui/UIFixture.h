#pragma once
// Set-up for the UI framework tests: the director on a manual clock with a recording renderer,
// layouts written into a resource tree under "<name>.csb", the screen manager started on the
// scene with a private registry, a manual wall clock, recording game services, and the UI's
// diagnostic lines captured.

#include "EngineFixtures.h"
#include "ResourceTree.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxWallClock.h"
#include "ui/VxUIBase.h"
#include "ui/VxUILog.h"
#include "ui/VxUIMgr.h"

#include "Settings.h"
#include "base/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

// Records what the screens ask of the game controller and the guide.
class FakeServices : public VxGameServices {
public:
    struct Sound {
        std::string name;
        bool loop;
        float volume;
    };
    struct Point {
        v2f position;
        v2f size;
    };

    bool isGuideRunning() const override { return guideRunning; }
    void setCurScreenTouch(const e2d::Vec2& point) override { touches.push_back(point); }
    e2d::Vec2 getCurScreenTouch() const override { return touches.empty() ? e2d::Vec2() : touches.back(); }
    void playSound(const std::string& name, bool loop, float volume) override {
        sounds.push_back({name, loop, volume});
        events.push_back("sound:" + name);
    }
    void saveUIPoint(const std::string& name, const v2f& position, const v2f& size) override {
        points[name] = {position, size};
    }
    std::vector<LeadStruct> getLeadCsvList() const override { return rows; }
    void refreshLeadPos() override { ++refreshes; }

    std::vector<std::string> soundNames() const {
        std::vector<std::string> out;
        for (const auto& s : sounds) out.push_back(s.name);
        return out;
    }

    bool guideRunning = false;
    std::vector<e2d::Vec2> touches;
    std::vector<Sound> sounds;
    std::map<std::string, Point> points;
    std::vector<LeadStruct> rows;
    int refreshes = 0;
    // Sounds and notifications in the order they happened (notifications the test watches).
    std::vector<std::string> events;
};

// A screen that counts its hooks.
class ProbeScreen : public VxUIBase {
public:
    void onInit() override { ++inits; }
    void onShow() override { ++shows; }
    void onHide() override { ++hides; }
    void onExit() override { ++exits; }
    void onClear() override { ++clears; }

    // The protected state, for checks.
    bool touching() const { return m_bTouching; }
    bool moved() const { return m_bMoved; }

    int inits = 0, shows = 0, hides = 0, exits = 0, clears = 0;
};

// A minimal layout: a root "Layer" of the window's size holding a backdrop, a panel and
// whatever `children` adds (JSON entries, comma-separated); `timeline` is the timeline's JSON
// (empty for none).
inline std::string layoutJson(const std::string& children, const std::string& timeline = "",
                              const std::string& rootExtra = "") {
    std::string json = R"({"version": 1, "root": {"kind": "Layer", "name": "Layer", "size": [1334, 750])" +
                       rootExtra + R"(, "children": [
        {"kind": "Panel", "name": "panel_over_bg", "size": [1334, 750], "backgroundColorType": "solid",
         "backgroundColor": [0, 0, 0], "backgroundOpacity": 128})";
    if (!children.empty()) json += ", " + children;
    json += "]}";
    if (!timeline.empty()) json += R"(, "timeline": )" + timeline;
    json += "}";
    return json;
}

// "show" over frames 0..10 and "hide" over 10..20 (at 60 frames a second: 1/6 s each).
inline std::string showHideTimeline(const std::string& extraAnimations = "") {
    return R"({"animations": [{"name": "show", "start": 0, "end": 10}, {"name": "hide", "start": 10, "end": 20})" +
           extraAnimations + "]}";
}

class UIFixture : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        director->setRenderer(&renderer);
        savedFiles = e2d::FileUtils::setDelegate(tree.makeFileUtils());
        savedModules = mgr()->exchangeModules({});
        savedClock = VxWallClock::install(wallClock);
        VxGameServices::install(&services);
        setVxUILogSink([this](const std::string& line) { logLines.push_back(line); });
        g_settings->set("game_language", "");
        VxUIBase::resetLastPressTime();
    }

    void TearDown() override {
        mgr()->reset();
        mgr()->exchangeModules(std::move(savedModules));
        removeObserver(this);
        setVxUILogSink(nullptr);
        VxGameServices::install(nullptr);
        VxWallClock::install(savedClock);
        g_settings->remove("game_language");
        e2d::TextureCache::getInstance()->removeAllTextures();
        e2d::FileUtils::setDelegate(std::move(savedFiles));
        DirectorFixture::TearDown();
    }

    static VxUIMgr* mgr() { return VxUIMgr::getInstance(); }

    // Writes "<name>.csb".
    void layout(const std::string& name, const std::string& json) {
        tree.addPlain("data/" + name + ".csb", json);
    }

    // Registers a ProbeScreen factory under `name`; the objects it makes are kept in probes.
    void probe(const std::string& name) {
        mgr()->registerModule(name, [this, name] {
            auto screen = std::make_shared<ProbeScreen>();
            probes[name].push_back(screen);
            return screen;
        });
    }
    ProbeScreen* probeOf(const std::string& name) {
        auto& list = probes[name];
        return list.empty() ? nullptr : list.back().get();
    }

    void startManager() { mgr()->init(scene.get()); }

    // The loaded screen object of type T under `name` (null when none is loaded).
    template <class T>
    T* screen(const std::string& name) {
        const UINodeInfo* entry = mgr()->findLoaded(name);
        if (!entry) return nullptr;
        for (const auto& s : entry->uiBaseList)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    bool shown(const std::string& name) const { return mgr()->isShow(name); }

    void post(const std::string& name, const std::string& text) { postNotification(name, text); }
    // Records every post of `name` (its argument read as text when `asText`).
    void watch(const std::string& name, bool asText = true) {
        addObserver(name,
                    [this, name, asText](void* argument) {
                        std::string text = asText && argument ? static_cast<const char*>(argument) : "";
                        posted.push_back({name, text});
                        services.events.push_back("post:" + name);
                    },
                    this);
    }
    int postsOf(const std::string& name) const {
        int n = 0;
        for (const auto& p : posted) n += p.first == name;
        return n;
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    void touch(e2d::TouchPhase phase, const e2d::Vec2& p, int id = 1) {
        director->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    void tap(const e2d::Vec2& p) {
        touch(e2d::TouchPhase::Began, p);
        touch(e2d::TouchPhase::Ended, p);
    }
    // Runs frames for `seconds` of the manual clock (30 frames a second).
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 30.f + 0.5f);
        frames(n);
    }

    e2d::NullRenderer renderer;
    vxtest::ResourceTree tree;
    std::unique_ptr<e2d::FileUtils> savedFiles;
    VxUIMgr::ModuleMap savedModules;
    std::shared_ptr<ManualWallClock> wallClock = std::make_shared<ManualWallClock>();
    std::shared_ptr<VxWallClock> savedClock;
    FakeServices services;
    std::map<std::string, std::vector<std::shared_ptr<ProbeScreen>>> probes;
    std::vector<std::pair<std::string, std::string>> posted;
    std::vector<std::string> logLines;
};

} // namespace uitest
