// Invitations and share texts against the devserver in this process (serving media, so its
// HTTP port is open): each role has a code and a link on the HTTP port whose visits count;
// another role's code is taken once as the inviter and counts for that role; the player's own
// code, a second entry and an unknown code are refused.
#include "DevJoinFixture.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "ImageBytes.h"
#include "InProcessDevServer.h"

#include "packet_toserver.pb.h"

#include <httplib.h>

using namespace socialtest;

namespace {

devserver::DevServerOptions withMedia(const std::string& mediaDir)
{
    devserver::DevServerOptions options = vxtest::smallWorldOptions();
    options.mediaDir = mediaDir;
    return options;
}

class SharingEndToEnd : public DevJoinFixture {
protected:
    int devPort() const override { return dev.server->port(); }
    void joinAs(const std::string& name)
    {
        DevJoinFixture::joinAs(name);
        if (HasFatalFailure())
            return;
        const auto* record = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
        ASSERT_TRUE(record);
        playerInfo = *record;
        // As the HUD's invitation button asks.
        ask(true, "");
    }
    static const proto::PROTO_TOCLIENT_INVITE_INFO* invite()
    {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INVITE_INFO>();
    }
    // INVITE_GET (the request flag, or a code entered as the inviter's) and its answer.
    void ask(bool request, std::string code)
    {
        clientPacketMgr::getInstance()->clearPacket();
        join->client()->sendInviteInfo(request, code);
        // The answer has the link (the join's placeholder, which may come in late, has none).
        ASSERT_TRUE(until([] { return invite() && !invite()->url().empty(); }));
    }

    vxtest::TempDir media{"vxsharemedia-"};
    std::string mediaFile = media.write("share_test_dot.png", vxtest::pngOfZeros(2, 2, 8, vxtest::PNG_RGB));
    vxtest::InProcessDevServer dev{withMedia(media.path())};
    proto::PROTO_TOCLIENT_PLAYERINFO playerInfo;
};

TEST_F(SharingEndToEnd, AnInvitersCodeCountsOnceAndItsLinksVisitsCount)
{
    ASSERT_GT(dev.server->httpPort(), 0);
    joinAs("ann");
    const std::string annCode = invite()->code();
    const std::string annUrl = invite()->url();
    EXPECT_FALSE(annCode.empty());
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(dev.server->httpPort()) + "/invite/" + annCode, annUrl);
    EXPECT_TRUE(invite()->caninvited());
    EXPECT_EQ(0, invite()->beinvitednum());
    // The share texts of the player's record name the link.
    EXPECT_FALSE(playerInfo.sharetitle().empty());
    EXPECT_NE(std::string::npos, playerInfo.sharedescript().find(annCode));
    EXPECT_EQ(annUrl, playerInfo.shareurl());

    // Two visits of the link.
    httplib::Client http("127.0.0.1", dev.server->httpPort());
    for (int i = 0; i < 2; ++i) {
        auto page = http.Get("/invite/" + annCode);
        ASSERT_TRUE(page);
        EXPECT_EQ(200, page->status);
        EXPECT_NE(std::string::npos, page->body.find(annCode));
    }

    joinAs("ben");
    const std::string benCode = invite()->code();
    EXPECT_NE(annCode, benCode);
    // Refused: the own code and one nobody has; taken: ann's, once.
    const std::pair<std::string, std::string> entries[] = {
        {benCode, ""}, {"VX000000", ""}, {annCode, "ann"}, {annCode, "ann"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.first);
        ask(false, entry.first);
        EXPECT_EQ(entry.second, invite()->beinvited());
        EXPECT_EQ(entry.second.empty(), invite()->caninvited());
    }

    // Ann's invitation now counts ben and the two visits.
    joinAs("ann");
    EXPECT_EQ(annCode, invite()->code());
    EXPECT_EQ(1, invite()->beinvitednum());
    EXPECT_EQ(1, invite()->todaybeinvitenum());
    EXPECT_EQ(2, invite()->todayclicknum());
    EXPECT_GT(invite()->todayclicknummax(), 2);
}

} // namespace
