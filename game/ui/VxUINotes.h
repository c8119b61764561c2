#pragma once
// The notifications of the UI framework and of the screens' shared vocabulary (opening and
// closing screens, messages and confirmations, the newbie guide, server forms), and the names
// that come from outside: each declared once with its argument (app/core/VxNotification.h
// says how to post and observe them). A name that a screen folder alone posts and observes
// is declared in that folder; one that the game controller posts for a screen is declared
// here, since screens reach nothing of the controller but its class.

#include "app/core/VxNotification.h"

#include "irr_v3d.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2d {
class Node;
}
struct ItemSpec;
struct ItemStack;

// What "game.ui.show.tips.skill" carries: the skill whose tip the tip screen shows.
struct VxSkillTip {
    int32_t skillId = 0;
};

// What "game.ui.showeffects.func" carries: the effects screen plays the named effect.
struct VxUIEffectInfo {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    bool loop = false;
    float scale = 1.f;
    e2d::Node* parent = nullptr;
    std::function<void(e2d::Node*)> onEnd;
};

// The names that a server may post (TOCLIENT_POSTNOTIFICATION) and a layout may post from a
// widget named "#name": observers get the text, as every name here takes one. A server's or a
// layout's name that is not in this list is refused (VxUIMgr::isWiredNotificationAllowed), so
// no outside text ever reaches an observer that reads another type. Add the notification of
// every "#name" a shipped layout uses, and every name a server is to reach.
#define VX_SERVER_NOTES(X)                                                                        \
    X(netClosed, "net.closed")             /* the server ends the session */                     \
    X(noteBuy, "note.buy")                                                                        \
    X(uiShow, "game.ui.show")              /* a screen's name */                                 \
    X(uiCloseVisitLoading, "game.ui.close.visit.loading")                                         \
    X(uiFastbuildRefresh, "game.ui.fastbuild.refresh") /* the fast-build item's name */          \
    X(uiRespawnMain, "game.ui.respawnmain")                                                       \
    X(mainRespawnSend, "VxUIMain_Respawn_send")                                                   \
    X(areaTransferSendId, "VxUIAreaTransfer_sendId")                                              \
    X(adminCommand, "game.admincommand")   /* a line to send as a nearby chat line */            \
    X(playerOpenEmailList, "game.player.open.emaillist") /* the HUD's mail button: ask the list */ \
    X(uiRoleUpdate, "game.ui.role.update") /* the character sheet's opener: redraw it */          \
    X(rankSendRankVisit, "VxUIGameListRank_sendRankVisit")                                        \
    X(messageBoardSendVisit1, "VxUIMessageBoard2_confirm_sendVisit_1")                            \
    X(messageBoardSendVisit2, "VxUIMessageBoard2_confirm_sendVisit_2")                            \
    X(friendVisitSendVisit, "VxUIFriend_visit_sendVisit")                                        \
    X(toClientCommentsAdd, "TOCLIENT_COMMENTS_ADD") /* one comment more on the board shown */   \
    /* the family storage's money buttons: the money dialog's part (coin or gold) */              \
    X(familyBagGetCoin, "familybag_getcoin")                                                      \
    X(familyBagGetGold, "familybag_getgold")                                                      \
    X(familyBagSaveCoin, "familybag_savecoin")                                                    \
    X(familyBagSaveGold, "familybag_savegold")

namespace notes {

#define VX_DECLARE_SERVER_NOTE(id, text) inline constexpr VxNote<VxText> id{text};
VX_SERVER_NOTES(VX_DECLARE_SERVER_NOTE)
#undef VX_DECLARE_SERVER_NOTE

#define VX_SERVER_NOTE_NAME(id, text) id.name,
inline constexpr const char* kServerNamable[] = {VX_SERVER_NOTES(VX_SERVER_NOTE_NAME)};
#undef VX_SERVER_NOTE_NAME

// The screen manager's own (each argument a screen's name; "game.ui.show" is above).
inline constexpr VxNote<VxText> uiHide{"game.ui.hide"};
inline constexpr VxNote<VxText> uiSwitch{"game.ui.switch"};
inline constexpr VxNote<VxText> uiShowNoAction{"game.ui.show.no.action"};
inline constexpr VxNote<VxText> uiHideNoAction{"game.ui.hide.no.action"};
inline constexpr VxNote<VxText> uiLoad{"game.ui.load"};
// Hides every screen but the named one; with no text, every screen.
inline constexpr VxNote<VxText> uiHideAll{"game.ui.hide.all"};
inline constexpr VxNote<void> uiExit{"game.ui.exit"};

// The barrage screen, which the HUD and the settings drive: it shows the comments of the home
// again, or drops those not yet flown (the home plate went).
inline constexpr VxNote<void> refreshBarrageOpenUi{"Refresh_VxuiBarrage_openUI"};
inline constexpr VxNote<void> uiBarrageClear{"game.ui.barrage.clear"};

// Messages to the player, each a text.
inline constexpr VxNote<VxText> uiShowMessage{"game.ui.showmessage"};
inline constexpr VxNote<VxText> uiTextMessage{"game.ui.textmessage"};
inline constexpr VxNote<VxText> uiMessage{"game.ui.message"};
inline constexpr VxNote<VxText> uiItemDefMessage{"game.ui.itemdefmessage"};
inline constexpr VxNote<void> uiClearShowMessage{"game.ui.clear.showmessage"};
// A confirmation: [question, answer's notification name, further texts...].
inline constexpr VxNote<std::vector<std::string>> uiShowMessageProcess{"game.ui.showmessage.process"};
// A notice with one OK that answers as a confirmation does (the same list).
inline constexpr VxNote<std::vector<std::string>> uiShowMessageNotify{"game.ui.showmessage.notify"};

// The friends window opens its recent-chat tab on the first partner (posted by every screen
// that opens a private chat, after it made the partner recent and showed "friends").
inline constexpr VxNote<void> uiFriendChat{"game.ui.friend.chat"};

// The newbie guide.
inline constexpr VxNote<void> uiLeadCallback{"game.ui.lead.callback"};
// The HUD's selected hotbar cell, for the bag ("-1": none).
inline constexpr VxNote<VxText> receiveUpdateBag{"game.receive.updatebag"};
inline constexpr VxNote<void> uiLeadCellCallback{"MSG_UI_LEAD_CALLBACK"};
inline constexpr VxNote<void> uiLeadBaseRefresh{"game.ui.lead.base.refresh"};
// [title, story, button label, timeout]
inline constexpr VxNote<std::vector<std::string>> uiLeadStore{"game.ui.lead.store"};
// [x, y, width, height] of the target
inline constexpr VxNote<std::vector<int>> uiLeadPosSize{"game.ui.lead.pos.size"};
// [title, label, button label, left image, right image]
inline constexpr VxNote<std::vector<std::string>> uiLeadLabel{"game.ui.lead.label"};
inline constexpr VxNote<void> uiLeadSkip{"game.ui.lead.skip"};
// [effect, x, y]
inline constexpr VxNote<std::vector<std::string>> uiShowEffects{"game.ui.showeffects"};
inline constexpr VxNote<VxUIEffectInfo> uiShowEffectsFunc{"game.ui.showeffects.func"};
// Closes the effect of that name.
inline constexpr VxNote<VxText> uiEffectsCloseAnimation{"game.ui.effects.close.animation"};

// Server forms: the form's text (none for a node's changed metadata), or the node a form
// belongs to.
inline constexpr VxNote<VxText> uiRefreshCommonUiNet{"game.ui.refreshcommonui.net"};
inline constexpr VxNote<v3s16> uiRefreshCommonUi{"game.ui.refreshcommonui"};
inline constexpr VxNote<v3s16> uiSetTravelnet{"game.ui.set.travelnet"};
inline constexpr VxNote<v3s16> uiRespawnBox{"game.ui.respawnbox"};

// The tooltip "tips", shown while the player holds a subject in another screen and hidden by
// "game.ui.hide" "tips": a slot's stack (looked up through the address), a stack itself, a
// skill, a magic attribute (its id).
inline constexpr VxNote<ItemSpec> uiShowTips{"game.ui.show.tips"};
inline constexpr VxNote<ItemStack> uiShowTipsItem{"game.ui.show.tips.item"};
inline constexpr VxNote<VxSkillTip> uiShowTipsSkill{"game.ui.show.tips.skill"};
inline constexpr VxNote<int> uiShowTipsMagic{"game.ui.show.tips.magic"};
// The shop's purchase prompt shows the shop list's entry at this index (decimal text).
inline constexpr VxNote<VxText> uiShopPromptUpdate{"game.ui.shopprompt.update"};
// The blueprint view: the screen that opened it ("blueprint", "bag", "shop", "game_craft", or
// empty for none), the shop entry it shows (an entry id), the crafted item it shows.
inline constexpr VxNote<VxText> uiBlueprintViewModelName{"game.ui.blueprintview.set.view.model.name"};
inline constexpr VxNote<int> uiBlueprintViewItemId{"game.ui.blueprintview.set.item.id"};
inline constexpr VxNote<VxText> uiBlueprintViewItemName{"game.ui.blueprintview.item.name"};

// Posted by the game controller for the screens.
inline constexpr VxNote<int> playerDigProgress{"game.player.dig.progress"}; // percent
// The block's time-out in seconds as text; none (or 0) for 20 s, -1 for no time-out.
inline constexpr VxNote<VxText> netDisableTouch{"game.net.disable.touch"};
inline constexpr VxNote<void> netEnableTouch{"game.net.enable.touch"};
inline constexpr VxNote<void> uiSynthesisEnable{"game.ui.synthesis.enable"};
inline constexpr VxNote<void> uiMainInitUi{"game.ui.main.initui"};
inline constexpr VxNote<void> uiFishingStop{"game.ui.fishing.stop"};
// The answer of the teleport flag's confirmation, which the controller observes.
inline constexpr VxNote<void> appUseTeleportFlag{"VxUIAppgame_useTeleportFlag"};

// Posted by the bag and the character sheet right after they show an item popup, which then
// fills itself for `Client::getSelectedBagSlot()` of the bag ("main") or of the equipment list.
inline constexpr VxNote<void> uiBagDetailedUpdate{"game.uibagdetailed.update"};
inline constexpr VxNote<void> uiEquDetailedUpdate{"game.uiequdetailed.update"};
inline constexpr VxNote<void> uiBagDetailedSaleUpdate{"game.uibagdetailedsale.update"};

} // namespace notes
