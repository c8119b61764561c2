#pragma once
// Set-up for the shop's screens: the inventory screens' fixture (the pack's layouts and the
// program's screen registry, a world client with its local player and item definitions) with
// one loaded sprite frame for the entries' icons, the saved messages written from protobuf's
// text form, and the analytics reports recorded.
#include "../inventory/InventoryFixture.h"

#include "app/core/DCAnalytics.h"
#include "net/clientPacketMgr.h"
#include "ProtoCommands.h"
#include "packet_toclient.pb.h"
#include "render/SharedAtlas.h"
#include "ui/Text.h"

#include <google/protobuf/text_format.h>

namespace shoptest {

// The icon every test entry names: a frame of the shared atlas.
inline constexpr const char* kIcon = "ui/skin/skin_check_mark.png";

class Recorder : public DCAnalyticsSink {
public:
    void onEvent(const std::string& eventId, const std::string& label) override {
        events.push_back(eventId + "|" + label);
    }
    void buy(const std::string& item, const std::string& itemType, int count, int64_t amount,
             const std::string& currencyType, const char* payment) override {
        buys.push_back(item + "|" + itemType + "|" + std::to_string(count) + "|" + std::to_string(amount) + "|" +
                       currencyType + "|" + (payment ? payment : "null"));
    }
    std::vector<std::string> events, buys;
};

class ShopFixture : public invtest::InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        ASSERT_NE(e2d::SharedAtlas::getInstance().addSpriteFrameFromFile(kIcon), nullptr);
        DCAnalyticsSink::install(&recorder);
    }
    void TearDown() override {
        DCAnalyticsSink::install(nullptr);
        InventoryFixture::TearDown();
    }

    // Parses the text form of M.
    template <class M>
    static M parse(const std::string& text) {
        M message;
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
        return message;
    }
    // M from its text form through the world client's receive path (kept, announced).
    template <class M>
    void arrive(const std::string& text) {
        deliver(parse<M>(text));
    }
    void money(int gold, int coin, int gift) {
        playerUpdate([&](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) {
            u.set_gold(gold);
            u.set_coin(coin);
            u.set_gift(gift);
        });
    }
    // One shop entry's text form with the defaults every test entry has (the icon, and no
    // discount unless the fields give one).
    static std::string entry(int id, const std::string& fields) {
        const bool discounted = fields.find("discount:") != std::string::npos;
        return "itemlist { id: " + std::to_string(id) + " icon: \"" + kIcon + "\" " +
               (discounted ? "" : "discount: 100 ") + fields + " } ";
    }

    std::string text(const std::string& screenName, const std::string& name) const {
        auto* t = dynamic_cast<e2d::ui::Text*>(node(screenName, name));
        return t ? t->getString() : "<missing>";
    }
    bool visible(const std::string& screenName, const std::string& name) const {
        e2d::Node* n = node(screenName, name);
        return n && n->isVisible();
    }

    Recorder recorder;
};

} // namespace shoptest
