#pragma once
// The screen manager: the registry of screen factories by name, and the table of loaded
// screens. A screen is created on first use: its layout "<name>.csb" and the layout's action
// timeline are loaded, the widget names are wired (VxUIMgrWiring.cpp), the registered
// factories make the screen objects and the layout is attached to each of them; then the
// screen is shown and hidden on request, mostly by notifications that carry the screen name:
//
//   "game.ui.show" / "game.ui.hide" / "game.ui.switch"   show, hide, toggle
//   "game.ui.show.no.action" / "game.ui.hide.no.action"  the same without animation or hooks
//   "game.ui.load"                                        create (hidden) without showing
//   "game.ui.hide.all"                                    hide all but the named one (or all)
//   "game.ui.exit"                                        every screen's onExit
//
// Leaving a world releases every loaded screen except four fixed ones and preloads the
// preload list again (releaseAllUI).
//
// Screen names are lower-case words ("bag", "game_set"); a name with any other character
// (a path, a dot) names no layout and loads nothing, since names also arrive from the server.
//
// Ownership: the UI layer owns the layout roots; the manager owns the screen objects. A
// released layout and its screen objects are kept until the next frame, so a release started
// from inside one of their own callbacks never pulls them away under it.
//
// Threads: GL thread only.

#include "layout/ActionTimeline.h"

#include "base/Node.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VxUIBase;

// One loaded screen.
struct UINodeInfo {
    std::string strUIName;
    e2d::Node* pUINode = nullptr;             // owned by the UI layer
    e2d::ActionTimelinePtr pUIAction;         // one reference held
    std::vector<std::shared_ptr<VxUIBase>> uiBaseList;
};

class VxUIMgr {
public:
    using Factory = std::function<std::shared_ptr<VxUIBase>()>;
    using ModuleMap = std::unordered_map<std::string, std::vector<Factory>>;

    // The screens that survive releaseAllUI.
    static const std::vector<std::string>& keptOnRelease();

    static VxUIMgr* getInstance();

    // Once: creates the UI layer "UILayer" under `layer`, observes the eight notifications,
    // preloads the preload list and fills the never-release and auto-release lists.
    void init(e2d::Node* layer);
    bool isInitialised() const { return m_pUILayer != nullptr; }
    e2d::Layer* getUILayer() const { return m_pUILayer.get(); }

    // ----- registry -----
    void registerModule(const std::string& name, Factory factory);
    bool hasModule(const std::string& name) const { return m_moduleMap.count(name) != 0; }
    // The registered names, sorted.
    std::vector<std::string> registeredNames() const;

    // ----- loading -----
    // The entry with a root; else, with `create`, the screen is created (null when its layout
    // cannot be loaded).
    UINodeInfo* findUIInfoByName(const std::string& name, bool create);
    e2d::Node* findUIByName(const std::string& name, bool create);
    // The full path of "<name>.csb", or "" when there is no such file.
    std::string getUIFilePath(const std::string& name) const;
    // A new copy of the layout tree (not added anywhere, not wired); null when unreadable.
    e2d::NodePtr loadUIFromFile(const std::string& name) const;
    // The timeline stored in the same layout file (null when it has none).
    e2d::ActionTimelinePtr loadActionFromFile(const std::string& name) const;

    // ----- showing and hiding -----
    // Loaded (without loading it), has a root, root visible.
    bool isShow(const std::string& name) const;
    void show(const std::string& name);
    void hide(const std::string& name);
    void hide(const std::string& name, std::function<void()> callback);
    void switchUI(const std::string& name);
    void showNoAction(const std::string& name);
    void hideNoAction(const std::string& name);
    // Hides every loaded screen except `keep` (none when empty).
    void hideAllUI(const std::string& keep);
    // Whether the entry's "hide" animation is under way (past its first frame, before its
    // last two).
    bool isPolling(const UINodeInfo& entry) const;
    // Raises a screen's root one above every other loaded layout; keeps the guide's tip box
    // above it while the guide runs.
    void setFrontTop(e2d::Node* node);
    void exit();

    // ----- screen objects -----
    void fireUIBaseEvent(const std::string& name, const std::string& event, void* data);
    void doUIBaseFunction(const std::string& name, const std::function<bool(VxUIBase*)>& predicate);
    void playAnimation(const std::string& name, const std::string& animation,
                       std::function<void()> callback = nullptr);
    void ShowMessage(const std::string& text);
    // The loaded entry (no loading), or null.
    const UINodeInfo* findLoaded(const std::string& name) const;

    // ----- widget-name wiring (VxUIMgrWiring.cpp) -----
    void initUIBaseEvent(const std::string& screenName, e2d::Node* root, e2d::Node* node,
                         const std::string& path);
    // The direct child `childName` of `parent`, when it is a widget, runs `callback` when a
    // touch on it ends (nothing else: no sound, no guide notification).
    void addStandTouchEvent(e2d::Node* parent, const std::string& childName,
                            std::function<void()> callback);
    // Whether a layout ("#name@value" widget name) or a server (TOCLIENT_POSTNOTIFICATION) may
    // post `name`: the names of VX_SERVER_NOTES (VxUINotes.h), each declared with a text.
    static bool isWiredNotificationAllowed(const std::string& name);
    static const std::vector<std::string>& wiredNotificationNames();

    // ----- preload and release lists -----
    void initLoadUIVec();
    void NotReleaseUIlist();
    void autoReleaseUIlist();
    void addReleaseUIlist(const std::string& name);
    void releaseUIInfoByName(const std::string& name);
    void releaseAllUI();
    const std::vector<std::string>& getLoadUIVec() const { return m_loadUIVec; }
    const std::vector<std::string>& getNotReleaseUIList() const { return m_notReleaseUIList; }
    const std::vector<std::string>& getAutoReleaseUIList() const { return m_autoReleaseUIList; }

    // ----- for tests -----
    // Back to the state before init: every screen released and dropped, observers removed,
    // lists emptied. The registry stays.
    void reset();
    // Swaps in another registry and hands back the one in use.
    ModuleMap exchangeModules(ModuleMap modules);
    // Drops released layouts and screen objects now instead of at the next frame.
    void dropReleased();

private:
    VxUIMgr() = default;
    UINodeInfo* createUI(const std::string& name);
    std::vector<std::string> loadedNames() const;
    void keepUntilNextFrame(e2d::NodePtr root, std::vector<std::shared_ptr<VxUIBase>> objects);
    void wireWidgetName(const std::string& screenName, e2d::Node* node);

    std::shared_ptr<e2d::Layer> m_pUILayer;
    std::map<std::string, UINodeInfo> m_uiInfoMap;
    ModuleMap m_moduleMap;
    std::vector<std::string> m_autoReleaseUIList;
    std::vector<std::string> m_notReleaseUIList;
    std::vector<std::string> m_loadUIVec;
    // Released, kept alive until the next frame (see the file comment).
    std::vector<e2d::NodePtr> m_releasedRoots;
    std::vector<std::shared_ptr<VxUIBase>> m_releasedObjects;
};

// The file-static registration of a screen class:
//   static VxUIBaseRegisterInstance s_bag("bag", vxScreenFactory<VxUIBag>);
class VxUIBaseRegisterInstance {
public:
    VxUIBaseRegisterInstance(const std::string& name, VxUIMgr::Factory factory,
                             bool autoRelease = false);
};

// A factory for screens of class T (made by T's default constructor).
template <class T>
std::shared_ptr<VxUIBase> vxScreenFactory()
{
    return std::make_shared<T>();
}
