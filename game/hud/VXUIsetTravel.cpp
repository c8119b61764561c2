/*
 * Fills in and answers the form of a travel station that has no name yet. refreshmsg keeps the
 * form's fields and the node's position, and save writes the typed texts into those fields by name
 * and sends the whole set back. save therefore depends on a refreshmsg that ran before it while
 * the screen was shown.
 */
#include "VXUIsetTravel.h"

#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"
#include "world/Client.h"

#include "LocalPlayer.h"

namespace {

const VxUIBaseRegisterInstance s_register(VXUIsetTravel::kName, vxScreenFactory<VXUIsetTravel>);

// Empty while there is no client or no local player yet.
std::string playerName()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    return player ? player->getName() : std::string();
}

} // namespace

void VXUIsetTravel::onInit()
{
    observe(notes::uiSetTravelnet, [this](const v3s16& position) { refreshmsg(position); });
    onEvent("save", [this] { save(); });
    onEvent("colse", [this] { hide(); });
    AddEditBox("field_stationname", 3, 6);
    AddEditBox("field_netname", 3, 6);
    setValue("field_user", playerName());
}

// Read again at each show, because the player may not have existed when onInit ran.
void VXUIsetTravel::onShow() { setValue("field_user", playerName()); }

void VXUIsetTravel::refreshmsg(v3s16 position)
{
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    m_fields.clear();
    m_pos = position;
    std::vector<VxListDrawSpec> lists;
    VxUIFormSpec::getInstance()->getFiles(m_fields, lists, position);
}

void VXUIsetTravel::save()
{
    const std::string station = getValueString("field_stationname");
    const std::string network = getValueString("field_netname");
    if (station.empty() || network.empty())
        return;
    // The owner is the local player, whatever the owner field shows.
    for (VxFieldSpec& field : m_fields) {
        if (field.name == "station_name")
            field.defaultText = station;
        else if (field.name == "station_network")
            field.defaultText = network;
        else if (field.name == "owner_name")
            field.defaultText = playerName();
    }
    // Copied before hide(), so the answer does not depend on what hiding does to m_fields.
    const std::vector<VxFieldSpec> answer = m_fields;
    hide();
    VxUIFormSpec::getInstance()->acceptInput(m_pos, answer, "", false, false);
}
