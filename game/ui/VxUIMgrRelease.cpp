// The screen manager's name lists (preload, never-release, auto-release) and the release of
// loaded screens when the player leaves a world.

#include "VxUIMgr.h"

#include "VxUIBase.h"

#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/EventDispatcher.h"
#include "render/TextureCache.h"

#include <algorithm>

namespace {

const std::vector<std::string> kPreload{
    "system_notice", "show_message", "textmessage",  "show_effects",       "show_hidemsg",
    "effect_press",  "network_block", "server_item", "message",            "message_2",
    "lead_tipbox",   "barrage",      "messageboard", "messageboard_other", "login",
    "visit_loading", "text_showtips", "blueprint_view", "tips",
};

const std::vector<std::string> kNotRelease{
    "show_message", "textmessage",   "show_hidemsg", "effect_press", "text_showtips", "tips",
    "visit_loading", "lead_tipbox", "network_block", "friends",      "main",
};

const std::vector<std::string> kAutoRelease{
    "achievement",  "bag",         "banjia",          "blueprint",       "box",
    "create_role",  "email",       "game_map",        "game_set",        "gamelistrank",
    "loading_bar_scene", "login",  "login_register",  "login_reward",    "role",
    "system_notice", "task",       "userprotocol",    "qh_share",        "family",
    "familybag",    "familylist",  "familylist_info", "activities",      "system_wiki",
    "system_help",  "server_item", "qrcord_share",    "common_ui",       "family_getmoney",
    "item_strengthen", "game_feedback", "game_accusation", "player_action", "psw_modify",
    "account_binding",
};

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

void VxUIMgr::initLoadUIVec()
{
    m_loadUIVec = kPreload;
    for (const std::string& name : m_loadUIVec)
        findUIByName(name, true);
}

void VxUIMgr::NotReleaseUIlist()
{
    m_notReleaseUIList.insert(m_notReleaseUIList.end(), kNotRelease.begin(), kNotRelease.end());
    m_autoReleaseUIList.push_back("shop");
    m_autoReleaseUIList.push_back("synthesis");
}

void VxUIMgr::autoReleaseUIlist()
{
    m_autoReleaseUIList.insert(m_autoReleaseUIList.end(), kAutoRelease.begin(), kAutoRelease.end());
}

void VxUIMgr::addReleaseUIlist(const std::string& name)
{
    if (contains(m_autoReleaseUIList, name) || contains(m_notReleaseUIList, name))
        return;
    m_autoReleaseUIList.push_back(name);
}

void VxUIMgr::releaseUIInfoByName(const std::string& name)
{
    auto it = m_uiInfoMap.find(name);
    if (it == m_uiInfoMap.end())
        return;
    UINodeInfo& entry = it->second;
    if (entry.pUINode && entry.pUINode->getParent()) {
        // Called on its own (not from releaseAllUI), the layout would stay in the UI layer with
        // its timers, animations and touch callbacks pointing into screens that are going:
        // take it out now, and keep it until the next frame.
        e2d::NodePtr root = entry.pUINode->shared_from_this();
        root->removeFromParent();
        keepUntilNextFrame(std::move(root), {});
    }
    entry.pUIAction.reset();
    entry.pUINode = nullptr;
    const auto objects = entry.uiBaseList;
    for (const auto& object : objects)
        object->deviate();
}

void VxUIMgr::releaseAllUI()
{
    e2d::Director* director = e2d::Director::getInstance();
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_uiInfoMap)
        names.push_back(name);
    for (const std::string& name : names) {
        if (contains(keptOnRelease(), name))
            continue;
        auto it = m_uiInfoMap.find(name);
        if (it == m_uiInfoMap.end())
            continue; // released meanwhile by a screen's onHide
        e2d::NodePtr root;
        if (it->second.pUINode) {
            hide(name);
            it = m_uiInfoMap.find(name);
            if (it == m_uiInfoMap.end())
                continue;
        }
        // A screen whose onHide released itself has no root left, but its entry and screen
        // objects still go, so the next use of the name starts afresh.
        if (it->second.pUINode) {
            e2d::Node* node = it->second.pUINode;
            root = node->shared_from_this();
            node->unscheduleAllCallbacks();
            node->stopAllActions();
            director->getEventDispatcher()->removeEventListenersForTarget(node, false);
            director->getScheduler()->unscheduleAllForTarget(node);
            node->removeFromParent();
        }
        e2d::TextureCache::getInstance()->removeAllTextures();
        e2d::TextureCache::getInstance()->removeUnusedTextures();
        std::vector<std::shared_ptr<VxUIBase>> objects = m_uiInfoMap[name].uiBaseList;
        releaseUIInfoByName(name);
        m_uiInfoMap.erase(name);
        keepUntilNextFrame(std::move(root), std::move(objects));
    }
    initLoadUIVec();
}
