// vx_join_client: joins a game server through the game controller and reports how
// far it got, for the end-to-end tests that run the client as a process of its own.
//
//   vx_join_client HOST:PORT --user-dir DIR [--name NAME] [--blocks N] [--timeout-ms N]
//                  [--hold-in-state2] [--watch X,Y,Z ... --changes N]
//                  [--go X,Y,Z] [--meet NAME] [--follow NAME] [--answer yes|no] [--print-chat]
//
// Exits 0 after printing "playing blocks=<count>" once the client plays and its map holds
// at least N blocks (default 1); 1 when the time ran out first; 2 on a bad option. With
// --hold-in-state2 it prints "holding" once the server accepted the init and then stops
// stepping for good (the test kills it there, in the middle of the join). With --watch (one
// or more), once playing it prints "X,Y,Z=<content>" for each watched node and again at every
// change of one, and exits 0 after N changes in all (another player's digs and places).
// With --go, once playing it first steps onto the top of node X,Y,Z. With --meet, once
// playing it follows the object of the other player NAME: it prints "NAME appeared at X,Y,Z"
// when it comes, "NAME at X,Y,Z" at every move and "NAME gone" when it goes (the position the
// server last gave it, in whole world units), until SIGTERM, on which it leaves the world,
// prints "left" and exits 0. With --follow, once playing it follows the player NAME; with
// --answer, it answers every new confirmation request (yes or no); with --print-chat it prints
// "chat CHANNEL FROM: TEXT" for every chat line that reaches it. Each of these three keeps it
// in the world until SIGTERM, as --meet does.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "ClientMap.h"
#include "GenericCAO.h"
#include "JoinHarness.h"
#include "LocalPlayer.h"
#include "constants.h"
#include "Settings.h"
#include "app/VxDefaultSettings.h"
#include "services/UserDefault.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "world/Client.h"

namespace {

volatile std::sig_atomic_t g_leave = 0;

void onTerm(int)
{
    g_leave = 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string address, name = "joiner", userDir;
    long blocks = 1, timeoutMs = 20000;
    bool hold = false;
    std::vector<v3s16> watched;
    long changes = 0;
    std::string meet;
    std::string follow;
    std::string answer;
    bool printChat = false;
    bool go = false;
    v3s16 goTo;
    auto readNode = [](const char* text, v3s16& out) {
        int x, y, z;
        if (std::sscanf(text, "%d,%d,%d", &x, &y, &z) != 3)
            return false;
        out = v3s16(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z));
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--name" && hasValue)
            name = argv[++i];
        else if (arg == "--user-dir" && hasValue)
            userDir = argv[++i];
        else if (arg == "--blocks" && hasValue)
            blocks = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--timeout-ms" && hasValue)
            timeoutMs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--watch" && hasValue) {
            v3s16 node;
            if (!readNode(argv[++i], node)) {
                std::cerr << "vx_join_client: bad --watch" << std::endl;
                return 2;
            }
            watched.push_back(node);
        } else if (arg == "--meet" && hasValue)
            meet = argv[++i];
        else if (arg == "--follow" && hasValue)
            follow = argv[++i];
        else if (arg == "--answer" && hasValue && (std::string(argv[i + 1]) == "yes" || std::string(argv[i + 1]) == "no"))
            answer = argv[++i];
        else if (arg == "--print-chat")
            printChat = true;
        else if (arg == "--go" && hasValue) {
            if (!readNode(argv[++i], goTo)) {
                std::cerr << "vx_join_client: bad --go" << std::endl;
                return 2;
            }
            go = true;
        } else if (arg == "--changes" && hasValue)
            changes = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--hold-in-state2")
            hold = true;
        else if (address.empty() && arg.find(':') != std::string::npos)
            address = arg;
        else {
            std::cerr << "vx_join_client: bad option " << arg << std::endl;
            return 2;
        }
    }
    const size_t colon = address.rfind(':');
    if (address.empty() || userDir.empty() || colon == std::string::npos) {
        std::cerr << "vx_join_client: HOST:PORT and --user-dir are needed" << std::endl;
        return 2;
    }
    set_default_settings(g_settings);
    e2d::UserDefault::setDirectory(userDir);

    vxtest::JoinHarness join(userDir);
    if (!join.connect(address.substr(0, colon), std::atoi(address.c_str() + colon + 1), name, "dev-token"))
        return 1;
    std::vector<int> shown;
    // Prints what changed of the watched nodes; true once the changes asked for are seen.
    auto watch = [&](Client& client) {
        shown.resize(watched.size(), -1);
        for (size_t w = 0; w < watched.size(); ++w) {
            const int content = client.getClientMap().getNodeNoEx(watched[w]).getContent();
            if (content == shown[w])
                continue;
            if (shown[w] >= 0)
                --changes;
            shown[w] = content;
            std::cout << watched[w].X << "," << watched[w].Y << "," << watched[w].Z << "=" << content << std::endl;
        }
        return changes <= 0;
    };
    // The other player's object as last printed: whether it is there and where.
    bool met = false;
    std::string metAt;
    // Prints the other player's comings, moves and goings.
    auto followFigure = [&]() {
        GenericCAO* other = join.playerObject(meet);
        if (!other) {
            if (met)
                std::cout << meet << " gone" << std::endl;
            met = false;
            return;
        }
        const v3f aim = other->getTranslator().vect_aim;
        const std::string at = std::to_string(std::lround(aim.X)) + "," + std::to_string(std::lround(aim.Y)) + "," +
                               std::to_string(std::lround(aim.Z));
        if (!met)
            std::cout << meet << " appeared at " << at << std::endl;
        else if (at != metAt)
            std::cout << meet << " at " << at << std::endl;
        met = true;
        metAt = at;
    };
    const bool stays = !meet.empty() || !follow.empty() || !answer.empty() || printChat;
    // The social side: the follow once, each request answered once, every chat line printed.
    std::set<std::pair<int, int>> answered;
    auto social = [&](Client& client) {
        if (!follow.empty()) {
            client.sendAddFriend(follow.c_str());
            follow.clear();
        }
        if (!answer.empty())
            if (auto* request = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>())
                if (answered.insert({request->param1(), request->param2()}).second)
                    client.sendConfirm_Msg(answer == "yes", request->param1(), request->param2());
        ChatStruct line;
        while (printChat && client.getChatMessage(line))
            std::cout << "chat " << line.channel << " " << line.fromplayer << ": " << line.msg << std::endl;
    };
    if (stays)
        std::signal(SIGTERM, onTerm);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (g_leave) {
            join.leave();
            std::cout << "left" << std::endl;
            return 0;
        }
        join.frame(1.0f / 30.0f);
        Client* client = join.client();
        if (hold && client && client->getState() == 2) {
            std::cout << "holding" << std::endl;
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (join.playing() && static_cast<long>(client->getClientMap().blockCount()) >= blocks) {
            if (go) {
                client->getLocalPlayer()->setPosition(v3f(goTo.X * BS, goTo.Y * BS + BS / 2, goTo.Z * BS));
                go = false;
            }
            if (stays) {
                if (!meet.empty())
                    followFigure();
                social(*client);
            } else if (watched.empty()) {
                std::cout << "playing blocks=" << client->getClientMap().blockCount() << std::endl;
                return 0;
            } else if (watch(*client)) {
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::cout << "timed out in state " << join.controllerState() << std::endl;
    return 1;
}
