#pragma once
// Set-up for the family storage screens: the item popups' fixture (the built pack, the
// program's screens, a world client joined to the scripted server, the server's messages
// through the client's own receive path, what the client sent read back from the server)
// with the storage, the family information and the player's money as the server sends them.
#include "../items/ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotification.h"

#include "ui/TextField.h"

namespace familytest {

struct Stored {
    int itemid;
    const char* name;
    int count;
    int needexp;
    int wear = 0;
};

struct Holdings {
    int coin = 0, gold = 0;
    int coinmax = 0, goldmax = 0;
    int coinRate = 20, goldRate = 7;
    int coinSpec = 50, goldSpec = 100;
};

class FamilyStorageFixture : public itemtest::ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        if (HasFatalFailure()) return;
        watch("game.ui.itemdefmessage");
        watch("game.ui.show");
        watch("game.ui.hide");
    }
    void storage(int maxsize, const std::vector<Stored>& items, const Holdings& money = {}) {
        proto::PROTO_TOCLIENT_FAMILY_INVENTORY msg;
        msg.set_maxsize(maxsize);
        for (const Stored& s : items) {
            auto* item = msg.add_itemlist();
            item->set_itemid(s.itemid);
            item->set_itemname(s.name);
            item->set_count(s.count);
            item->set_needexp(s.needexp);
            item->set_wear(s.wear);
        }
        msg.set_coin(money.coin);
        msg.set_gold(money.gold);
        msg.set_coinmax(money.coinmax);
        msg.set_goldmax(money.goldmax);
        msg.set_coin_rate(money.coinRate);
        msg.set_gold_rate(money.goldRate);
        msg.set_coin_spec(money.coinSpec);
        msg.set_gold_spec(money.goldSpec);
        deliver(msg);
    }
    // An update taking `n` of the stored stack `itemid`.
    void taken(int itemid, int n) {
        proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE msg;
        msg.set_del_itemid(itemid);
        msg.set_del_itemnum(n);
        deliver(msg);
    }
    void family(int right, int lastexp) {
        proto::PROTO_TOCLIENT_FAMILY_INFO info;
        info.mutable_family()->set_id(7);
        info.set_myright(right);
        info.set_mylastexp(lastexp);
        deliver(info);
    }
    void money(int coin, int gold) {
        playerUpdate([coin, gold](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) {
            u.set_coin(coin);
            u.set_gold(gold);
        });
    }
    template <class T>
    T* open(const std::string& screenName) {
        postNotification("game.ui.show", screenName);
        EXPECT_TRUE(shown(screenName)) << screenName;
        return screen<T>(screenName);
    }
    e2d::ui::TextField* field(const std::string& screenName, const std::string& name) {
        return dynamic_cast<e2d::ui::TextField*>(node(screenName, name));
    }
    // Takes the field's keyboard, types `typed` and leaves the field.
    void enter(const std::string& screenName, const std::string& name, const std::string& typed) {
        e2d::ui::TextField* f = field(screenName, name);
        ASSERT_NE(nullptr, f) << name;
        f->attachWithIME();
        EXPECT_EQ("", f->getString()) << "taking the keyboard empties " << name;
        f->insertText(typed);
        f->detachWithIME();
    }
    std::string typed(const std::string& screenName, const std::string& name) {
        e2d::ui::TextField* f = field(screenName, name);
        return f ? f->getString() : "<none>";
    }
    // The banner's "bagsale numError" so far.
    int refusals() const {
        int n = 0;
        for (const auto& p : posted)
            n += p.first == "game.ui.itemdefmessage" && p.second == getStrData("bagsale numError");
        return n;
    }
    bool wasPosted(const std::string& name, const std::string& text) const {
        for (const auto& p : posted)
            if (p.first == name && p.second == text) return true;
        return false;
    }
    std::string question() const { return text("show_message", "text_content"); }
};

} // namespace familytest
