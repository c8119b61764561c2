// The screen manager: registry, loading on first use, showing, hiding, raising, screen events.

#include "VxUIMgr.h"

#include "VxUIBase.h"
#include "VxUILog.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "VxUINotes.h"

#include "base/Director.h"
#include "base/Scheduler.h"
#include "layout/LayoutLoader.h"
#include "platform/FileUtils.h"

#include <algorithm>

using e2d::Node;

namespace {

// Names the pending drop together with the manager as target; scheduling, the isScheduled test and
// unscheduling must agree on both.
const char* const kSchedulerKey = "VxUIMgr.dropReleased";

// Screen names are words of letters, digits, "_" and "-"; nothing that could walk a path.
bool isScreenName(const std::string& name)
{
    // Without this an empty name would pass the loop below and ask for a file called ".csb".
    if (name.empty())
        return false;
    // "game_set" passes, while "../bag" fails at its first dot. Upper-case letters pass too.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

const std::vector<std::string>& VxUIMgr::keptOnRelease()
{
    // releaseAllUI tests this list before touching an entry, so these screens are not even hidden
    // there. It is separate from m_notReleaseUIList, which addReleaseUIlist consults.
    static const std::vector<std::string> kept{"connect_fail_notice", "connect_fail_continue",
                                               "login", "main"};
    return kept;
}

VxUIMgr* VxUIMgr::getInstance()
{
    // Built on the first call, because file-static registrations in other sources may ask for it
    // before main. It is not deleted, so no destructor runs at program exit.
    static VxUIMgr* instance = new VxUIMgr();
    return instance;
}

void VxUIMgr::init(Node* layer)
{
    // A second call does nothing until reset has dropped the layer; a null parent leaves the
    // manager uninitialised.
    if (m_pUILayer || !layer)
        return;
    m_pUILayer = e2d::Layer::create();
    m_pUILayer->setName("UILayer");
    layer->addChild(m_pUILayer);

    // Each carries a screen name; a post with no text names no screen.
    auto withName = [this](void (VxUIMgr::*op)(const std::string&)) {
        // Captures op by value: the closure outlives this call of withName and runs when a
        // notification is posted.
        return [this, op](const char* name) {
            if (name)
                (this->*op)(name);
        };
    };
    // A post without text becomes an empty keep, which hides every loaded screen that hide
    // accepts.
    addObserver(notes::uiHideAll, [this](const char* keep) { hideAllUI(keep ? keep : ""); }, this);
    addObserver(notes::uiHideNoAction, withName(&VxUIMgr::hideNoAction), this);
    addObserver(notes::uiShowNoAction, withName(&VxUIMgr::showNoAction), this);
    addObserver(notes::uiLoad,
                [this](const char* name) {
                    if (name)
                        findUIByName(name, true);
                },
                this);
    addObserver(notes::uiShow, withName(&VxUIMgr::show), this);
    addObserver(notes::uiHide,
                [this](const char* name) {
                    if (name)
                        hide(std::string(name));
                },
                this);
    addObserver(notes::uiSwitch, withName(&VxUIMgr::switchUI), this);
    addObserver(notes::uiExit, [this] { exit(); }, this);

    // Preloading creates screens, so the layer must exist and their factories must be registered
    // by now. A screen loaded before its factory is registered stays without that object while its
    // root is loaded.
    initLoadUIVec();
    NotReleaseUIlist();
    autoReleaseUIlist();
}

// ---- Registry ---------------------------------------------------------------------------

void VxUIMgr::registerModule(const std::string& name, Factory factory)
{
    // One name may have several factories. createUI runs them in the order of registration and the
    // screen gets an object from each.
    m_moduleMap[name].push_back(std::move(factory));
}

std::vector<std::string> VxUIMgr::registeredNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, factories] : m_moduleMap)
        names.push_back(name);
    // The registry is an unordered map, so its own order is arbitrary.
    std::sort(names.begin(), names.end());
    return names;
}

VxUIBaseRegisterInstance::VxUIBaseRegisterInstance(const std::string& name,
                                                   VxUIMgr::Factory factory, bool autoRelease)
{
    // Usually runs during static initialisation, so it may touch nothing but the registry and the
    // name list, not the engine.
    VxUIMgr* mgr = VxUIMgr::getInstance();
    mgr->registerModule(name, std::move(factory));
    if (autoRelease)
        mgr->addReleaseUIlist(name);
}

// ---- Loading ----------------------------------------------------------------------------

std::string VxUIMgr::getUIFilePath(const std::string& name) const
{
    // The check comes before any file lookup. The empty result makes both load functions return
    // null, so a bad name ends like a missing layout.
    if (!isScreenName(name))
        return "";
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name + ".csb");
    if (path.empty() || !files->isFileExist(path))
        return "";
    return path;
}

e2d::NodePtr VxUIMgr::loadUIFromFile(const std::string& name) const
{
    const std::string path = getUIFilePath(name);
    if (path.empty())
        return nullptr;
    return e2d::LayoutLoader::getInstance()->createNode(path);
}

e2d::ActionTimelinePtr VxUIMgr::loadActionFromFile(const std::string& name) const
{
    const std::string path = getUIFilePath(name);
    if (path.empty())
        return nullptr;
    return e2d::LayoutLoader::getInstance()->createTimeline(path);
}

UINodeInfo* VxUIMgr::findUIInfoByName(const std::string& name, bool create)
{
    // An entry may exist without a root: releaseUIInfoByName clears the root but leaves the entry
    // and its screen objects. Such an entry counts as not loaded, and create builds a new root for
    // it. The returned pointer stays valid while other names are added, but not once this entry is
    // erased.
    auto it = m_uiInfoMap.find(name);
    if (it != m_uiInfoMap.end() && it->second.pUINode)
        return &it->second;
    if (!create)
        return nullptr;
    return createUI(name);
}

Node* VxUIMgr::findUIByName(const std::string& name, bool create)
{
    UINodeInfo* entry = findUIInfoByName(name, create);
    return entry ? entry->pUINode : nullptr;
}

const UINodeInfo* VxUIMgr::findLoaded(const std::string& name) const
{
    auto it = m_uiInfoMap.find(name);
    return it != m_uiInfoMap.end() && it->second.pUINode ? &it->second : nullptr;
}

// Builds the screen in a fixed order: load, wire the widget names, attach the screen objects,
// store the entry, add the root to the layer. A failed load returns before the map is changed, so
// a later request tries again.
UINodeInfo* VxUIMgr::createUI(const std::string& name)
{
    if (!m_pUILayer) {
        vxUILog("VxUIMgr: %s asked for before init", name.c_str());
        return nullptr;
    }
    e2d::NodePtr root = loadUIFromFile(name);
    if (!root)
        return nullptr;
    e2d::ActionTimelinePtr timeline = loadActionFromFile(name);
    // isShow reads this flag, so a screen that is merely loaded does not count as shown.
    root->setVisible(false);

    UINodeInfo entry;
    entry.strUIName = name;
    entry.pUINode = root.get();
    entry.pUIAction = timeline;
    // After releaseUIInfoByName the old screen objects are still here. They are taken over and
    // attached to the new root instead of being made again, so their state carries on.
    // releaseAllUI erases the entry, and then the factories run afresh.
    auto old = m_uiInfoMap.find(name);
    if (old != m_uiInfoMap.end())
        entry.uiBaseList = old->second.uiBaseList;

    // Must come before attach: wiring cuts a widget name such as "btn!bag" down to "btn", and the
    // screen objects should meet the short names.
    initUIBaseEvent(name, root.get(), root.get(), root->getName());

    if (entry.uiBaseList.empty()) {
        auto factories = m_moduleMap.find(name);
        if (factories != m_moduleMap.end()) {
            for (const Factory& factory : factories->second) {
                // An empty factory or a null result is skipped and the others still run. A screen
                // left without objects can be shown by showNoAction, but show has nothing to call.
                std::shared_ptr<VxUIBase> object = factory ? factory() : nullptr;
                if (!object)
                    continue;
                object->attach(root.get(), name, timeline);
                entry.uiBaseList.push_back(std::move(object));
            }
        }
    } else {
        for (const auto& object : entry.uiBaseList)
            object->attach(root.get(), name, timeline);
    }

    // Lookups do not see the new root before this line, so code run by attach cannot find it
    // through the manager. The entry holds a plain pointer; the local root keeps the layout alive
    // until the layer takes it over.
    UINodeInfo& stored = m_uiInfoMap[name] = std::move(entry);
    // Keeps the z-order stored in the layout, which setFrontTop later compares.
    m_pUILayer->addChild(root, root->getLocalZOrder());
    return &stored;
}

// ---- Showing and hiding -----------------------------------------------------------------

bool VxUIMgr::isShow(const std::string& name) const
{
    const UINodeInfo* entry = findLoaded(name);
    return entry && entry->pUINode->isVisible();
}

void VxUIMgr::show(const std::string& name)
{
    UINodeInfo* entry = findUIInfoByName(name, true);
    if (!entry || isShow(name))
        return;
    // Works on a copy: a screen's show may release screens and erase this entry, and the copied
    // pointers keep the objects alive through the loop.
    const auto objects = entry->uiBaseList;
    for (const auto& object : objects)
        object->show();
}

void VxUIMgr::hide(const std::string& name)
{
    UINodeInfo* entry = findUIInfoByName(name, false);
    // Hiding does not load a screen, and a second request during the hide animation is dropped so
    // that it does not start over.
    if (!entry || isPolling(*entry) || !entry->pUINode->isVisible())
        return;
    const auto objects = entry->uiBaseList;
    for (const auto& object : objects)
        object->hide();
}

void VxUIMgr::hide(const std::string& name, std::function<void()> callback)
{
    UINodeInfo* entry = findUIInfoByName(name, false);
    // When the request is dropped here, callback is not called at all.
    if (!entry || isPolling(*entry) || !entry->pUINode->isVisible())
        return;
    const auto objects = entry->uiBaseList;
    // Each object is handed the callback, so a screen with two objects passes it on twice.
    for (const auto& object : objects)
        object->hide(callback);
}

void VxUIMgr::switchUI(const std::string& name)
{
    // A root that is still visible in the middle of its hide animation goes to hide, which ignores
    // it; the toggle does not bring the screen back.
    if (isShow(name))
        hide(name);
    else
        show(name);
}

void VxUIMgr::showNoAction(const std::string& name)
{
    if (Node* root = findUIByName(name, true))
        root->setVisible(true);
}

void VxUIMgr::hideNoAction(const std::string& name)
{
    // Unlike hide, this loads a missing screen and leaves it loaded but invisible.
    if (Node* root = findUIByName(name, true))
        root->setVisible(false);
}

std::vector<std::string> VxUIMgr::loadedNames() const
{
    std::vector<std::string> names;
    // Released entries without a root are left out. The map is ordered, so the names come out
    // sorted.
    for (const auto& [name, entry] : m_uiInfoMap)
        if (entry.pUINode)
            names.push_back(name);
    return names;
}

void VxUIMgr::hideAllUI(const std::string& keep)
{
    // Over a copy of the names: a screen's onHide may load or release screens.
    for (const std::string& name : loadedNames())
        if (keep.empty() || name != keep)
            hide(name);
}

bool VxUIMgr::isPolling(const UINodeInfo& entry) const
{
    const e2d::ActionTimeline* timeline = entry.pUIAction.get();
    // Without a timeline or a hide animation there is nothing to wait for, and hide goes ahead.
    if (!timeline || !timeline->isAnimationInfoExists(VxUIBase::kHideAnimation) ||
        !timeline->isPlaying())
        return false;
    const e2d::AnimationInfo hide = timeline->getAnimationInfo(VxUIBase::kHideAnimation);
    const int s = hide.startIndex, e = hide.endIndex, c = timeline->getCurrentFrame();
    // Playing alone does not tell which animation runs, so the frame decides. With a hide range of
    // 10 to 30, frames 11 to 28 count as under way; 10, 29 and 30 do not.
    return s < c && e - s > 2 && c < e - 1;
}

void VxUIMgr::setFrontTop(Node* node)
{
    if (!node)
        return;
    // Starting at 0 means a raised screen ends at 0 or higher even when the others have negative
    // orders. With others at 0, 3 and 5 the level becomes 6.
    int level = 0;
    for (const auto& [name, entry] : m_uiInfoMap) {
        if (!entry.pUINode || entry.pUINode == node)
            continue;
        if (entry.pUINode->getLocalZOrder() >= level)
            level = entry.pUINode->getLocalZOrder() + 1;
    }
    // Already above the rest: the order stays, and the tip box is not touched either.
    if (level <= node->getLocalZOrder())
        return;
    node->setLocalZOrder(level);
    // The tip box goes one higher, say 7 over a screen at 6. Raising that screen again gives 8 and
    // 9, so the orders climb with each raise. A visible connection notice suspends this.
    if (VxGameServices::get().isGuideRunning() && isShow("lead_tipbox") &&
        !isShow("connect_fail_notice")) {
        if (Node* tipbox = findUIByName("lead_tipbox", false))
            tipbox->setLocalZOrder(level + 1);
    }
}

void VxUIMgr::exit()
{
    // The copy of the map lets an exit load or release screens during the loop and keeps the
    // objects alive. Entries without a root are included.
    for (const auto& [name, entry] : std::map<std::string, UINodeInfo>(m_uiInfoMap)) {
        for (const auto& object : entry.uiBaseList)
            object->exit();
    }
}

// ---- Screen objects ---------------------------------------------------------------------

void VxUIMgr::fireUIBaseEvent(const std::string& name, const std::string& event, void* data)
{
    // An event for a screen that is not loaded is dropped, not kept for later.
    const UINodeInfo* entry = findLoaded(name);
    if (!entry)
        return;
    const auto objects = entry->uiBaseList;
    for (const auto& object : objects)
        object->fireEventHandler(event, data);
}

void VxUIMgr::doUIBaseFunction(const std::string& name,
                               const std::function<bool(VxUIBase*)>& predicate)
{
    const UINodeInfo* entry = findLoaded(name);
    if (!entry || !predicate)
        return;
    const auto objects = entry->uiBaseList;
    // Objects are asked in order until one answers true; the rest are not called.
    for (const auto& object : objects)
        if (predicate(object.get()))
            return;
}

void VxUIMgr::playAnimation(const std::string& name, const std::string& animation,
                            std::function<void()> callback)
{
    const UINodeInfo* entry = findLoaded(name);
    if (!entry)
        return;
    const auto objects = entry->uiBaseList;
    // The wrapper gives every object a callable function even when no callback was passed. With
    // several objects each gets its own wrapper around the same callback.
    for (const auto& object : objects)
        object->playAnimation(animation, [callback] {
            if (callback)
                callback();
        });
}

void VxUIMgr::ShowMessage(const std::string&)
{
    show("show_message");
}

// ---- Keeping released things until the next frame ---------------------------------------

void VxUIMgr::keepUntilNextFrame(e2d::NodePtr root, std::vector<std::shared_ptr<VxUIBase>> objects)
{
    // The root is null when a screen had already lost it before releaseAllUI reached it.
    if (root)
        m_releasedRoots.push_back(std::move(root));
    for (auto& object : objects)
        m_releasedObjects.push_back(std::move(object));
    e2d::Scheduler* scheduler = e2d::Director::getInstance()->getScheduler();
    // releaseAllUI comes here once per screen; the test lets all those releases share one pending
    // drop.
    if (!scheduler->isScheduled(kSchedulerKey, this))
        scheduler->schedule([this](float) { dropReleased(); }, this, 0.f, 0, 0.f, false, kSchedulerKey);
}

void VxUIMgr::dropReleased()
{
    // Also needed when reset or a test calls this directly, since the scheduled drop would
    // otherwise remain. Anything released during the destruction below can schedule a new one.
    e2d::Director::getInstance()->getScheduler()->unschedule(kSchedulerKey, this);
    // Layouts first: their edit boxes point at delegates inside the screen objects.
    std::vector<e2d::NodePtr> roots;
    // Emptying the member first means that a destructor which releases more adds to a fresh list,
    // not to the one being cleared.
    roots.swap(m_releasedRoots);
    roots.clear();
    std::vector<std::shared_ptr<VxUIBase>> objects;
    objects.swap(m_releasedObjects);
    objects.clear();
}

// ---- Tests ------------------------------------------------------------------------------

void VxUIMgr::reset()
{
    // Observers go first, so no notification can load or show a screen during the teardown.
    removeObserver(this);
    for (auto& [name, entry] : m_uiInfoMap) {
        for (const auto& object : entry.uiBaseList)
            object->deviate();
        if (entry.pUINode)
            entry.pUINode->removeFromParent();
    }
    // The screen objects lose the manager's reference here at once, not at the next frame, so
    // reset must not be called from a screen's own callback.
    m_uiInfoMap.clear();
    if (m_pUILayer)
        m_pUILayer->removeFromParent();
    // A null layer is what allows init to run again.
    m_pUILayer.reset();
    m_autoReleaseUIList.clear();
    m_notReleaseUIList.clear();
    m_loadUIVec.clear();
    dropReleased();
}

VxUIMgr::ModuleMap VxUIMgr::exchangeModules(ModuleMap modules)
{
    // After the swap the parameter holds the previous registry, which a test can pass back to
    // restore it. Loaded screens keep their objects; the new factories matter from the next
    // createUI.
    m_moduleMap.swap(modules);
    return modules;
}
