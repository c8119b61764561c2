// Forms: a form node the client draws with its generic form window (fields, labels, buttons,
// an icon list, the node's own list and the player's), a form node listing a chest whose
// metadata the client has never received, the server forms of the prompt, house moving, the
// timed bar and fishing, and two travel stations (one set up, one still to be set up). The
// answers come back as toasts naming their fields. The chat commands:
//   "/form"          a form node under the player's feet, the player looking down at it
//   "/form far"      a form node there that lists a chest 20 nodes east, never sent
//   "/form server"   a server form without a size (answered by its send button)
//   "/form small"    a server form on the small frame
//   "/prompt"        a prompt with "ok" and "no"
//   "/banjia"        the house-moving choice of three plots
//   "/timed N"       a timed bar of N seconds (0: an endless one) with a cancel button
//   "/fish"          fishing for 5 seconds
//   "/station"       a set-up travel station under the feet
//   "/station new"   a station still to be set up there
#include "DevServerInternal.h"

#include <sstream>

#include "CItemDefManager.h"
#include "MapNode.h"
#include "NodeMetadata.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

const char* const kFormNode =
    "size[12,10]uititle[Workbench]"
    "label[0.4,0.4;Leave a note and pick what to build.]"
    "label_plus[0.4,1.0;Needs:;24;f7c470]"
    "field[0.4,1.6;6,1;note;Note;]"
    "button[7,1.6;2.3,1;build;Build]button_exit[9.5,1.6;2.3,1;done;Done]"
    "iconlist[0.4,3.0;11,1.6;1;default:stone=5^default:tree=10^default:dirt=2;1.3]"
    "list[current_name;main;0.4,5.0;8,1;]"
    "list[current_player;main;0.4,6.4;10,3;]";

const char* const kStationForm =
    "size[12,10]uibelongto[travelnet]"
    "label[0,0;Name of this station:]label[0,0;Harbour]"
    "label[0,0;Assigned to Network:]label[0,0;Valley]"
    "label[0,0;Owned by:]label[0,0;ann]"
    "button[0,0;1,1;go_market;Market]button[0,0;1,1;go_mill;Mill]button[0,0;1,1;go_farm;Farm]"
    "button[0,0;1,1;go_hill;Hill top]button[0,0;1,1;go_lake;Lake shore]";

const char* const kNewStationForm =
    "size[12,10]uibelongto[travelnet_set]"
    "field[0,0;4,1;station_name;Name of this station;]"
    "field[0,0;4,1;station_network;Assigned to Network;]"
    "field[0,0;4,1;owner_name;Owned by;]"
    "button_exit[0,0;2,1;station_set;Save]";

// The node a player standing at `position` has its feet in.
v3s16 feetAt(v3f position)
{
    return v3s16(static_cast<s16>(std::floor(position.X / BS + 0.5f)),
                 static_cast<s16>(std::floor(position.Y / BS + 0.5f)),
                 static_cast<s16>(std::floor(position.Z / BS + 0.5f)));
}

std::string fieldsLine(const std::string& title, const google::protobuf::RepeatedPtrField<proto::PROTO_NAME_VALUE>& fields)
{
    std::string line = title;
    for (const auto& field : fields)
        line += " " + field.name() + "=" + field.value();
    return line;
}

} // namespace

void DevServer::registerFormHandlers()
{
    on<proto::PROTO_TOSERVER_INVENTORY_FIELDS>(&DevServer::onInventoryFields);
}

void DevServer::showForm(Player& p, const std::string& form, const std::string& name)
{
    proto::PROTO_TOCLIENT_SHOW_FORMSPEC show;
    show.set_formspec(form);
    show.set_formname(name);
    send(p, show);
}

// A node with a form under the player's feet, sent to the client; the player looks down at it.
void DevServer::placeFormNode(Player& p, const std::string& form, std::unique_ptr<InventoryList> list)
{
    const v3s16 at = feetAt(p.position) - v3s16(0, 1, 0);
    Chest& node = m_chests[at];
    node.main = std::move(list);
    node.form = form;
    changeNode(at, MapNode(WorldGenerator::TREE));
    sendChest(p, at);
    p.pitch = 89.f;
    sendMovePlayer(p);
}

bool DevServer::onFormCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command, argument;
    words >> command >> argument;
    if (command == "/form" && argument == "server") {
        showForm(p,
                 "uititle[Sign board]label[0.3,0.3;Write what the sign says.]"
                 "field[0.3,1.2;7,1;sign_text;Text;Welcome to the valley]label[0.3,2.6;Signed by the village.]",
                 "sign");
        return true;
    }
    if (command == "/form" && argument == "small") {
        showForm(p,
                 "size[8,4]sizetype[2]uititle[Mailbox]label[0.4,0.5;A letter waits for you.]"
                 "imagebg[5.6,0.4;2,1.4;ui/social/mail_new.png]"
                 "button[0.4,2.4;3,1;read;Read]button_exit[4.4,2.4;3,1;later;Later]",
                 "mailbox");
        return true;
    }
    if (command == "/form") {
        auto list = std::make_unique<InventoryList>("main", 8, m_items.get());
        list->getItem(0) = ItemStack("default:tree", 12, 0, "", m_items.get());
        list->getItem(2) = ItemStack("default:stone", 5, 0, "", m_items.get());
        std::string form = kFormNode;
        if (argument == "far") {
            // A chest far east whose metadata only a request brings.
            const v3s16 far = feetAt(p.position) + v3s16(20, -1, 0);
            Chest& chest = m_chests[far];
            chest.main = std::make_unique<InventoryList>("main", 8, m_items.get());
            chest.main->getItem(1) = ItemStack("default:dirt", 40, 0, "", m_items.get());
            chest.main->getItem(4) = ItemStack("default:shears", 1, 9000, "", m_items.get());
            chest.form = "uibelongto[box]uititle[Far chest]";
            std::ostringstream os;
            os << "size[12,10]uititle[Far chest]label[0.4,0.4;The chest by the east road, seen from here.]"
               << "list[nodemeta:" << far.X << "," << far.Y << "," << far.Z << ";main;0.4,1.4;8,1;]"
               << "list[current_player;main;0.4,6.4;10,3;]";
            form = os.str();
            list.reset();
        }
        placeFormNode(p, form, std::move(list));
        return true;
    }
    if (command == "/station") {
        std::string form = argument == "new" ? kNewStationForm : kStationForm;
        const size_t owner = form.find("label[0,0;ann]");
        if (owner != std::string::npos)
            form.replace(owner, 14, "label[0,0;" + p.name + "]");
        placeFormNode(p, form, nullptr);
        return true;
    }
    if (command == "/prompt") {
        showForm(p,
                 "uibelongto[lua_promptconf]label[0,0;Take the ferry to the mainland? It leaves at dawn.]"
                 "button[0,0;1,1;ok;Travel]button[0,0;1,1;no;Stay]",
                 "prompt");
        return true;
    }
    if (command == "/banjia") {
        showForm(p,
                 "uibelongto[banjia]uititle[Move your house]label[0,0;Pick the plot your house moves to.]"
                 "button[0,0;1,1;plot_north;North meadow]button[0,0;1,1;plot_lake;Lake shore]"
                 "button[0,0;1,1;plot_hill;Hill top]",
                 "banjia");
        return true;
    }
    if (command == "/timed") {
        const std::string seconds = argument.empty() ? "4" : argument;
        showForm(p,
                 "uibelongto[backhome_forlua]label[0,0;Gathering herbs...]button[0,0;1,1;gather_cancel;Cancel]"
                 "loadingbar[" + seconds + "]",
                 "timed");
        return true;
    }
    if (command == "/fish") {
        showForm(p, "uibelongto[lua_fishing]loadingbar[5]button[0,0;1,1;ok;Catch]button[0,0;1,1;no;Let go]", "fish");
        return true;
    }
    return false;
}

void DevServer::onInventoryFields(Player& p, const google::protobuf::Message& message)
{
    const auto& fields = static_cast<const proto::PROTO_TOSERVER_INVENTORY_FIELDS&>(message);
    sendChatLine(p, fieldsLine("Form " + fields.formname() + ":", fields.fields()), proto::CHAT_CHANNEL_MSGBOXTIP,
                 "devserver", 0, p.name);
}

bool DevServer::onFormNodeFields(Player& p, const google::protobuf::Message& message)
{
    const auto& fields = static_cast<const proto::PROTO_TOSERVER_NODEMETA_FIELDS&>(message);
    const v3s16 at(static_cast<s16>(fields.p().x()), static_cast<s16>(fields.p().y()),
                   static_cast<s16>(fields.p().z()));
    auto found = m_chests.find(at);
    if (found == m_chests.end())
        return false;
    std::map<std::string, std::string> values;
    for (const auto& field : fields.fields())
        values[field.name()] = field.value();
    // The client drops a form node's metadata when its window closes: send it again.
    if (values.count("closeui")) {
        sendChest(p, at);
        return false;
    }
    if (found->second.form == kNewStationForm && values.count("station_set")) {
        std::string form = kStationForm;
        const auto replace = [&form](const std::string& from, const std::string& to) {
            const size_t i = form.find(from);
            if (i != std::string::npos && !to.empty())
                form.replace(i, from.size(), to);
        };
        replace("label[0,0;Harbour]", "label[0,0;" + values["station_name"] + "]");
        replace("label[0,0;Valley]", "label[0,0;" + values["station_network"] + "]");
        replace("label[0,0;ann]", "label[0,0;" + values["owner_name"] + "]");
        found->second.form = form;
        sendChest(p, at);
        return false;
    }
    if (found->second.form.find("uibelongto[travelnet]") != std::string::npos) {
        for (const auto& field : fields.fields()) {
            if (field.name().rfind("go_", 0) != 0)
                continue;
            // Every station lies a few nodes further along the road.
            p.position += v3f(6 * BS, 0, 0);
            sendMovePlayer(p);
            break;
        }
    }
    return false;
}

} // namespace devserver
