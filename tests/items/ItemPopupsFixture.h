#pragma once
// Set-up for the item popups: the inventory screens' fixture (the built pack, the program's
// screen registry, a world client joined to the scripted server, the server's messages
// delivered through the client's own receive path) with the items these screens tell apart:
// strengthenable equipment, equipment that carries magic, stones of two kinds and levels,
// batteries. What the client sends is read from the scripted server.
#include "../inventory/InventoryFixture.h"

#include "ProtoCommands.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

namespace itemtest {

struct Stack {
    int pos;
    const char* name;
    int count;
    int wear = 0;
    int addlv = 0;
    const char* addmagic = "";
};

class ItemPopupsFixture : public invtest::InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        ASSERT_TRUE(connectedWorld());
        definePopupItems();
        watch("game.ui.textmessage");
    }
    void definePopupItems() {
        auto add = [this](const char* name, auto&& more) {
            ItemDefinition def;
            def.type = ITEM_CRAFT;
            def.name = name;
            def.showname = name;
            def.category = 2;
            def.stack_max = 99;
            def.inventory_image = "ui/skin/skin_check_mark.png";
            def.icon = def.inventory_image;
            def.cantoolstack = false;
            more(def);
            parts->itemdef.registerItem(def);
        };
        add("test:pick", [](ItemDefinition& d) { d.levup = 1; d.ap = 100; d.dp = 20; d.crit = -5; });
        add("test:helmet", [](ItemDefinition& d) { d.levup = 1; d.hp = 30; d.isbind = true; });
        add("test:sword", [](ItemDefinition& d) { d.can_addmageic = true; d.ap = 60; });
        add("test:axe", [](ItemDefinition& d) { d.can_addmageic = true; });
        add("test:ruby2", [](ItemDefinition& d) { d.addmagic_gemtype = 1; d.addmagic_gemlv = 2; });
        add("test:ruby1", [](ItemDefinition& d) { d.addmagic_gemtype = 1; d.addmagic_gemlv = 1; });
        add("test:emerald3", [](ItemDefinition& d) { d.addmagic_gemtype = 2; d.addmagic_gemlv = 3; });
        add("test:battery", [](ItemDefinition&) {});
    }
    // TOCLIENT_INVENTORY with a bag "main" of 30 slots holding `stacks`.
    void bag(const std::vector<Stack>& stacks) {
        proto::PROTO_TOCLIENT_INVENTORY msg;
        auto* list = msg.mutable_inventoryinfo()->add_m_lists();
        list->set_m_name("main");
        list->set_m_width(10);
        list->set_m_size(30);
        list->set_m_unlocknum(0);
        for (const Stack& s : stacks) {
            auto* stack = list->add_itemlist();
            stack->set_pos(s.pos);
            stack->set_name(s.name);
            stack->set_count(s.count);
            stack->set_wear(s.wear);
            stack->set_addlv(s.addlv);
            stack->set_addmagic(s.addmagic);
        }
        deliver(msg);
    }
    float percent(const std::string& screenName, const std::string& widget) const {
        auto* bar = dynamic_cast<e2d::ui::LoadingBar*>(node(screenName, widget));
        return bar ? bar->getPercent() : -1.f;
    }
    bool visible(const std::string& screenName, const std::string& widget) const {
        e2d::Node* n = node(screenName, widget);
        return n && n->isVisible();
    }
};

} // namespace itemtest
