#pragma once
// The social screens' fixture with a world client joined to the devserver in this process, as
// often as a test asks: each `joinAs` leaves the client before, forgets the saved packets and
// plays from a folder of its own; `until` runs the client's and the screens' frames until a
// condition holds (false after ten seconds). The test's class owns the devserver (its options
// differ) and names its port with `devPort`; the client leaves before the fixture's tear-down.
#include "SocialFixture.h"

#include "ClientJoin.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace socialtest {

class DevJoinFixture : public SocialFixture {
protected:
    virtual int devPort() const = 0;

    void TearDown() override
    {
        if (join)
            join->leave();
        join.reset();
        SocialFixture::TearDown();
    }
    void joinAs(const std::string& name)
    {
        if (join)
            join->leave();
        clientPacketMgr::getInstance()->clearPacket();
        join = std::make_unique<vxtest::ClientJoin>(user.mkdir("join-" + name + std::to_string(++joins)));
        ASSERT_TRUE(join->connect("127.0.0.1", devPort(), name, ""));
        ASSERT_TRUE(join->runUntilPlaying(1.f / 30.f, 20000));
    }
    bool until(const std::function<bool()>& condition)
    {
        return waitUntil(condition, std::chrono::milliseconds(10000), [&] {
            join->frame(1.f / 30.f);
            director->advance(1.f / 30.f);
        });
    }

    std::unique_ptr<vxtest::ClientJoin> join;
    int joins = 0;
};

} // namespace socialtest
