/*
 * Fills a list with one row per blacklisted name, read afresh from the chat store each time
 * refresh runs.
 */
#include "VxUIChatBacklist.h"

#include "social/store/VxChatMgr.h"
#include "ui/VxUIMgr.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIChatBacklist::kName, vxScreenFactory<VxUIChatBacklist>);
}

void VxUIChatBacklist::refresh()
{
    e2d::Node* list = getNodeByName("scrollview_backlist");
    if (!list)
        return;
    // Cleared before the empty check, so that a blacklist that has become empty leaves no old rows
    // behind.
    list->removeAllChildren(true);
    const std::vector<std::string> names = VxChatMgr::getInstance()->getBlacklist();
    if (names.empty())
        return;
    fillList("scrollview_backlist", "list_item", 1, static_cast<int>(names.size()), 5, nullptr,
             [this, names](int index, e2d::ui::Widget* row) {
                 if (e2d::Node* name = _getNodeByName("text_name", row))
                     setNodeValue(name, names[static_cast<size_t>(index)]);
             },
             nullptr);
}
