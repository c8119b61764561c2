#pragma once
// A screen fixture whose world client has joined the devserver running in this process (its
// small world): `joinAs` connects a client under a name and plays until it is in the world;
// `frame` runs one frame of that client and of the screens; `until` runs such frames until a
// condition holds (false after fifteen seconds). The client leaves before the fixture's own
// tear-down.

#include "ClientJoin.h"
#include "InProcessDevServer.h"
#include "ScriptedServer.h"

#include "base/Director.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace hudtest {

template <class Base>
class JoinedFixture : public Base {
protected:
    void joinAs(const std::string& name) {
        join = std::make_unique<vxtest::ClientJoin>(this->user.mkdir("join"));
        ASSERT_TRUE(join->connect("127.0.0.1", dev.server->port(), name, ""));
        ASSERT_TRUE(join->runUntilPlaying(1.f / 30.f, 20000));
    }
    void TearDown() override {
        if (join) join->leave();
        join.reset();
        Base::TearDown();
    }
    void frame() {
        join->frame(1.f / 30.f);
        this->director->advance(1.f / 30.f);
    }
    bool until(const std::function<bool()>& condition) {
        return waitUntil(condition, std::chrono::milliseconds(15000), [this] { frame(); });
    }

    vxtest::InProcessDevServer dev;
    std::unique_ptr<vxtest::ClientJoin> join;
};

} // namespace hudtest
