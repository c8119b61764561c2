/*
 * Shows one family of the saved list and starts a visit to it. The update notification hands over
 * an id, fill stores it, and each later step looks the family up again by id instead of keeping a
 * pointer into the list. The visit runs in two halves: askVisit posts a confirm that carries the
 * id as text, and visitConfirmed reads it back and sends the request.
 */
#include "family/VxUIFamilyListInfo.h"

#include "family/FamilyKit.h"
#include "family/VxFamilyNotes.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFamilyListInfo::kName, vxScreenFactory<VxUIFamilyListInfo>);

} // namespace

void VxUIFamilyListInfo::onInit()
{
    observe(notes::uiFamilyListInfoUpdate, [this](int fid) { fill(fid); });
    onEvent("visit", [this] { askVisit(); });
    observeList(notes::uiFamilyListInfoVisitConfirm.name,
                [this](const std::vector<std::string>& list) { visitConfirmed(list); });
}

void VxUIFamilyListInfo::fill(int fid)
{
    // Stored before the lookup, so askVisit works on the new id even when the list has no such
    // family: it then finds nothing, while the texts stay as they were.
    m_fid = fid;
    const proto::PROTO_FAMILY_INFO* family = familykit::listedFamily(fid);
    if (!family)
        return;
    setValue("text_title", family->name());
    setValue("text_family_lv", family->lv());
    setValue("text_area_lv", family->arealv());
    setValue("text_online_num", family->onlinenum());
    setValue("text_cur_num", formatPrintf("%d/%d", {family->num(), family->maxnum()}));
    setValue("text_introduction", family->intro());
    setValue("text_hotnum_num", family->hotnum());
    setValue("text_goodnum_num", family->goodnum());
    // A creation time of 0 or less leaves the age text untouched.
    if (family->createtime() > 0)
        setValue("text_create_time", familykit::foundedText(family->createtime()));
    setShown("btn_visit", family->arealv() > 0);
}

void VxUIFamilyListInfo::askVisit()
{
    const proto::PROTO_FAMILY_INFO* family = familykit::listedFamily(m_fid);
    if (!family)
        return;
    const auto* mine = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    if (mine && mine->has_family() && mine->family().id() == family->fid()) {
        postNotification(notes::uiShowMessage, std::string(getStrData("forbid_visit_mine")));
        return;
    }
    postNotification(notes::uiShowMessageProcess,
                     std::vector<std::string>{formatPrintf(getStrData("game_ranklist_visit"), {family->name()}, 255),
                                              notes::uiFamilyListInfoVisitConfirm.name, std::to_string(family->fid())});
}

void VxUIFamilyListInfo::visitConfirmed(const std::vector<std::string>& list)
{
    if (list.size() < 3 || !familykit::savedList())
        return;
    // The id is read from the third entry, the place askVisit gave it after the message and the
    // notification name. atoi turns text that is no number into 0.
    const int fid = std::atoi(list[2].c_str());
    postNotification(notes::uiShow, "main");
    hide();
    postNotification(notes::uiHide, "familylist");
    familykit::withClient([fid](Client& client) { client.sendVisitFamily(fid); });
}
