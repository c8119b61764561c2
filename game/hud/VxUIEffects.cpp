/*
 * Plays effects on request: three notifications registered in onInit lead to showEffects,
 * showEffectsfunc and closeEffects. Both show paths load a layout and its timeline by the same
 * name, add the copy to a parent, run "show" and raise the copy above its siblings. The copy's
 * node name is the only record kept of it, and closeEffects searches by that name.
 */
#include "VxUIEffects.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

#include "base/Director.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIEffects::kName, vxScreenFactory<VxUIEffects>);

// The highest z-order among the node's siblings + 1 (never lower than its own).
void raise(e2d::Node* node)
{
    if (!node || !node->getParent())
        return;
    int z = node->getLocalZOrder();
    // Equal orders count as higher, so the node ends strictly above: with its own order 0 and
    // siblings at 0, 3 and 1, z goes 1, 4 and stays 4.
    for (const auto& sibling : node->getParent()->getChildren())
        if (sibling.get() != node && sibling->getLocalZOrder() >= z)
            z = sibling->getLocalZOrder() + 1;
    node->setLocalZOrder(z);
}

} // namespace

void VxUIEffects::onInit()
{
    observe(notes::uiShowEffectsFunc, [this](const VxUIEffectInfo& info) { showEffectsfunc(&info); });
    observe(notes::uiShowEffects, [this](const std::vector<std::string>& list) { showEffects(&list); });
    observeText(notes::uiEffectsCloseAnimation, [this](const std::string& name, bool isNull) {
        // A notification without a name closes nothing.
        if (!isNull)
            closeEffects(name);
    });
}

void VxUIEffects::showEffects(const std::vector<std::string>* list)
{
    // Comes before the checks, so even an empty request leaves the screen shown.
    show();
    if (!list || list->empty() || !m_pUINode)
        return;
    const std::vector<std::string>& request = *list;
    const std::string name = request[0].substr(0, kMaxNameLength);
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    e2d::Vec2 position(window.width / 2, window.height / 2);
    // Both texts must be non-empty, otherwise the centre stands. Text that is no number reads as 0
    // in atof.
    if (request.size() >= 3 && !request[1].empty() && !request[2].empty())
        position = e2d::Vec2(static_cast<float>(std::atof(request[1].c_str())),
                             static_cast<float>(std::atof(request[2].c_str())));
    const std::string endNote = request.size() > 3 ? request[3] : "";
    const std::string particle = request.size() > 4 ? request[4] : "";
    const std::string nodeNote = request.size() > 5 ? request[5] : "";

    VxUIMgr* mgr = VxUIMgr::getInstance();
    e2d::NodePtr effect = mgr->loadUIFromFile(name);
    e2d::ActionTimelinePtr timeline = mgr->loadActionFromFile(name);
    if (!effect || !timeline)
        return;
    // The node notification is named by the request: its observers read an e2d::Node*.
    if (!nodeNote.empty()) {
        // Observers get the address of this local pointer, good only within this block. At this
        // point the effect has no parent, position or name from here yet, and the request can
        // still be dropped by the particle check below.
        e2d::Node* loaded = effect.get();
        postNotification(nodeNote, &loaded);
    }
    effect->setVisible(true);
    effect->setPosition(position);
    // Particles of a moving effect stay where they were emitted; an effect without the named
    // emitter is not shown at all.
    if (!particle.empty() && !_getNodeByName(particle, effect.get()))
        return;
    effect->setName(name);
    m_pUINode->addChild(effect);
    e2d::Node* node = effect.get();
    timeline->setLastFrameCallFunc([node, endNote] {
        const std::string note = endNote; // the callback goes with the node
        node->stopAllActions();
        node->removeFromParent(true);
        // Posted after the removal, so observers find the copy already gone from its parent.
        if (!note.empty())
            postNotification(note, nullptr);
    });
    timeline->play("show", false);
    node->runAction(timeline);
    raise(node);
    show();
}

void VxUIEffects::showEffectsfunc(const VxUIEffectInfo* info)
{
    if (!info || info->name.empty() || !m_pUINode)
        return;
    VxUIMgr* mgr = VxUIMgr::getInstance();
    e2d::NodePtr effect = mgr->loadUIFromFile(info->name);
    e2d::ActionTimelinePtr timeline = mgr->loadActionFromFile(info->name);
    if (!effect || !timeline)
        return;
    effect->setVisible(true);
    effect->setPosition(static_cast<float>(info->x), static_cast<float>(info->y));
    effect->setName(info->name);
    effect->setScale(info->scale);
    // With a parent outside this screen's layout, closeEffects does not find the effect, as it
    // searches below m_pUINode only.
    e2d::Node* parent = info->parent ? info->parent : m_pUINode;
    parent->addChild(effect);
    e2d::Node* node = effect.get();
    // The callback gets the new node once it has its parent and before the timeline starts.
    if (info->onEnd)
        info->onEnd(node);
    // A looping effect gets no last-frame callback and so never removes itself; it stays until
    // closeEffects or its parent's owner takes it away.
    if (info->loop) {
        timeline->play("show", true);
    } else {
        timeline->play("show", false);
        timeline->setLastFrameCallFunc([node] {
            node->stopAllActions();
            node->removeFromParent(true);
        });
    }
    node->runAction(timeline);
    raise(node);
}

void VxUIEffects::closeEffects(const std::string& name)
{
    if (!m_pUINode)
        return;
    e2d::Node* node = _getNodeByName(name, m_pUINode);
    // A name that matches the root must not take the whole screen's layout away.
    if (!node || node == m_pUINode)
        return;
    node->setVisible(false);
    node->stopAllActions();
    node->removeFromParent(true);
}
