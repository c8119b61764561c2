#pragma once
// Set-up for the inventory screens: the HUD's fixture (the built pack, the program's screen
// registry, a world client with its local player) with the items these screens tell apart
// defined in the client's store, and the server's messages delivered to the client through its
// own receive path (the dispatcher runs the handlers, saves the packets and posts the command
// names), so that the screens read what the world client made of them.

#include "../hud/HudFixture.h"

#include "ClientActiveObject.h"
#include "Inventory.h"
#include "LocalPlayer.h"
#include "ObjectRoles.h"
#include "net/VxNetNotes.h"
#include "world/Client.h"
#include "ProtoCommands.h"
#include "packet_toserver.pb.h"
#include "ui/Text.h"

#include <string_view>

namespace invtest {

// How many of the item `name` the client's bag holds over all its stacks (0 without a bag).
inline int countInBag(Client& client, const std::string& name) {
    int n = 0;
    if (InventoryList* main = client.getBaglist())
        for (u32 i = 0; i < main->getSize(); ++i)
            if (main->getItem(i).name == name)
                n += main->getItem(i).count;
    return n;
}

// The player's avatar: only whether an attack animation plays matters here.
class Avatar : public ClientActiveObject, public VxAvatarAnimations {
public:
    Avatar() : ClientActiveObject(1, nullptr, nullptr) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    bool isPlayingAttack() const override { return attacking; }
    void playAction(const std::string&, float) override {}
    void playToolAnimation() override {}
    void resetToolAnimation() override {}
    bool attacking = false;
};

struct Slot {
    int pos;
    const char* name;
    int count;
    int wear = 0;
};

class InventoryFixture : public hudtest::HudFixture {
protected:
    // The messages of M the client has sent so far (after a round trip that flushes them).
    template <class M>
    std::vector<M> sent() {
        flush();
        return server.messagesOf<M>(proto::toServerCommand<M>());
    }
    // A marker request the server has seen: everything the client sent before it has arrived.
    void flush() {
        const int command = proto::toServerCommand<proto::PROTO_TOSERVER_RECYCLE_LIST>();
        const size_t before = markers++;
        world->sendRecycleList();
        ASSERT_TRUE(server.waitForCommand(command, before + 1).has_value());
    }
    std::string text(const std::string& screenName, const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, widget));
        return label ? label->getString() : "<none>";
    }
    // Marker requests sent by flush() so far.
    size_t markers = 0;

    void SetUp() override {
        HudFixture::SetUp();
        startManager();
    }
    void TearDown() override {
        if (world && world->getLocalPlayer())
            world->getLocalPlayer()->avatar = nullptr;
        HudFixture::TearDown();
    }

    // The item kinds: blocks (category 1), a stacking tool and a bound gem (2), armour (3),
    // food the family store takes.
    void defineItems() {
        auto add = [this](const char* name, int category, auto&& more) {
            ItemDefinition def;
            def.type = ITEM_CRAFT;
            def.name = name;
            def.category = category;
            def.stack_max = 99;
            def.inventory_image = "ui/skin/skin_check_mark.png";
            def.cantoolstack = false; // a definition's default is a stacking tool
            more(def);
            parts->itemdef.registerItem(def);
        };
        add("default:dirt", 1, [](ItemDefinition&) {});
        add("default:stone", 1, [](ItemDefinition&) {});
        add("default:shears", 2, [](ItemDefinition& d) { d.cantoolstack = true; d.showname = "Shears"; });
        add("default:gem_bound", 2, [](ItemDefinition& d) { d.isbind = true; });
        add("default:helmet_iron", 3, [](ItemDefinition& d) { d.group = "armor"; d.equipmenttype = 1; });
        add("default:apple", 1, [](ItemDefinition& d) { d.familyexp = 20; d.showname = "Apple"; });
        add("default:sand", 3, [](ItemDefinition&) {});
    }
    Client* offlineWorld() {
        offlineClient();
        defineItems();
        return world.get();
    }
    bool connectedWorld() {
        if (!connectScripted())
            return false;
        defineItems();
        return true;
    }

    // A server message through the client's receive path.
    template <class M>
    void deliver(const M& message) {
        const std::string frame = ScriptedServer::frame(proto::toClientCommand<M>(), message);
        NetFrame view(frame);
        world->ProcessDataEx(&view);
    }
    // TOCLIENT_INVENTORY with the list "main" (and the three categories), and a further list
    // when `otherName` is given.
    void inventory(int size, int locked, const std::vector<Slot>& slots, const std::string& otherName = "",
                   int otherSize = 0, const std::vector<Slot>& otherSlots = {}) {
        proto::PROTO_TOCLIENT_INVENTORY msg;
        auto addList = [&msg](const std::string& name, int listSize, int listLocked, const std::vector<Slot>& stacks) {
            auto* list = msg.mutable_inventoryinfo()->add_m_lists();
            list->set_m_name(name);
            list->set_m_width(10);
            list->set_m_size(listSize);
            list->set_m_unlocknum(listLocked);
            for (const Slot& s : stacks) {
                auto* stack = list->add_itemlist();
                stack->set_pos(s.pos);
                stack->set_name(s.name);
                stack->set_count(s.count);
                stack->set_wear(s.wear);
            }
        };
        addList("main", size, locked, slots);
        if (!otherName.empty())
            addList(otherName, otherSize, 0, otherSlots);
        const std::pair<int, const char*> categories[] = {{1, "Blocks"}, {2, "Tools"}, {3, "Armour"}};
        for (const auto& c : categories) {
            auto* category = msg.add_catelist();
            category->set_id(c.first);
            category->set_name(c.second);
        }
        deliver(msg);
    }
    // SHORTITEM with one entry per given bag slot.
    void shortItems(const std::vector<int>& slots) {
        proto::PROTO_TOCLIENT_SHORTITEM msg;
        for (int slot : slots) {
            auto* entry = msg.add_shortlist2();
            entry->set_itemname("");
            entry->set_idx(slot);
        }
        deliver(msg);
    }
    InventoryList* bag() { return world->getBaglist(); }

    // The SETSHORTITEM requests the server has received, as "cell name slot", once at least
    // `atLeast` of them arrived.
    std::vector<std::string> shortItemRequests(size_t atLeast) {
        if (atLeast > 0)
            server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_SETSHORTITEM>(), atLeast);
        std::vector<std::string> out;
        for (const auto& f : server.frames())
            if (f.command == proto::toServerCommand<proto::PROTO_TOSERVER_SETSHORTITEM>())
                if (auto m = f.as<proto::PROTO_TOSERVER_SETSHORTITEM>())
                    out.push_back(std::to_string(m->idx()) + " " + m->shortitem() + " " + std::to_string(m->location()));
        return out;
    }
    // The messages of one command the server has received, once `count` of them arrived.
    template <class M>
    std::vector<M> received(size_t count) {
        std::vector<M> out;
        for (size_t i = 1; i <= count; ++i)
            if (auto m = server.waitForMessage<M>(proto::toServerCommand<M>(), i))
                out.push_back(*m);
        return out;
    }
    // The cell's middle in window coordinates.
    e2d::Vec2 middleOf(e2d::Node* n) const {
        return n->convertToWorldSpace(e2d::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }

    Avatar avatar;
};

} // namespace invtest
