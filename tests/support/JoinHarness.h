#pragma once
// JoinHarness: the game controller joining a world, for end-to-end tests, the join client
// program and the join benchmark. It sets up what the program would around the controller
// (the director on a manual clock, a GL view on the null driver, a silent audio engine, the
// user folder) and runs the real VxAppGame through init and run; frame(dt) is one frame of
// the director, whose scheduler calls the controller's update: the tasks deferred to it, the
// network update, the world client's step and the controller's step with its content check.
// Playing means: the controller is in state 7 and the first PLAYERINFO has arrived.
//
// One harness at a time per process (the director, the controller and the network client
// are process-wide).
#include <memory>
#include <string>

class Client;
class GenericCAO;
class VxAppGame;

namespace e2d {
class GLView;
class ManualClock;
} // namespace e2d

namespace vxtest {

// The world client the controller drives, when its connection's client is the game's own
// (ClientWorldAdapter); null when there is none or it is a test's fake.
Client* worldClientOf(const VxAppGame& game);

class JoinHarness {
public:
    // userFolder holds the map-block cache and the media cache.
    explicit JoinHarness(const std::string& userFolder);
    ~JoinHarness();
    JoinHarness(const JoinHarness&) = delete;
    JoinHarness& operator=(const JoinHarness&) = delete;

    // The controller's connectServer; false for an empty host or port 0 (the controller is
    // then back in state 0 after the next frame).
    bool connect(const std::string& host, int port, const std::string& name, const std::string& token);
    // One frame of `dt` seconds.
    void frame(float dt);
    // Frames of `dt` (with a short pause between them) until playing or `timeoutMs` ran out.
    bool runUntilPlaying(float dt, int timeoutMs);

    bool playing() const;
    // The world as the player sees it is complete: no block waits to be rebuilt for a
    // neighbour, and every block the map's draw list takes in sight (its test, with its
    // widened field of view) is meshed from its current data, or known to have nothing to
    // show, and with a mesh is on the draw list of the last frame drawn. Blocks out of sight
    // are meshed only once they come into sight, so they do not count.
    bool worldDrawn() const;
    // The controller's states: 0 idle, 1 initialised, 2 connecting, 3 connected, 4 loading,
    // 7 playing.
    int controllerState() const;
    // The world client of the connection (null when none).
    Client* client() const;
    VxAppGame& game() { return *m_game; }
    // Leaves the world (the player asks to: logout); the client is deleted.
    void leave();
    // The object of another player of that name in the client's world (null when none).
    GenericCAO* playerObject(const std::string& name) const;

private:
    std::shared_ptr<e2d::ManualClock> m_clock;
    std::unique_ptr<e2d::GLView> m_view;
    std::unique_ptr<VxAppGame> m_game;
};

} // namespace vxtest
