// vx_join_client: joins a game server through the game controller and reports how
// far it got, for the end-to-end tests that run the client as a process of its own.
//
//   vx_join_client HOST:PORT --user-dir DIR [--name NAME] [--blocks N] [--timeout-ms N]
//                  [--hold-in-state2] [--watch X,Y,Z ... --changes N]
//
// Exits 0 after printing "playing blocks=<count>" once the client plays and its map holds
// at least N blocks (default 1); 1 when the time ran out first; 2 on a bad option. With
// --hold-in-state2 it prints "holding" once the server accepted the init and then stops
// stepping for good (the test kills it there, in the middle of the join). With --watch (one
// or more), once playing it prints "X,Y,Z=<content>" for each watched node and again at every
// change of one, and exits 0 after N changes in all (another player's digs and places).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#include <thread>

#include "ClientMap.h"
#include "JoinHarness.h"
#include "Settings.h"
#include "app/VxDefaultSettings.h"
#include "services/UserDefault.h"
#include "world/Client.h"

int main(int argc, char** argv)
{
    std::string address, name = "joiner", userDir;
    long blocks = 1, timeoutMs = 20000;
    bool hold = false;
    std::vector<v3s16> watched;
    long changes = 0;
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
            int x, y, z;
            if (std::sscanf(argv[++i], "%d,%d,%d", &x, &y, &z) != 3) {
                std::cerr << "vx_join_client: bad --watch" << std::endl;
                return 2;
            }
            watched.emplace_back(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z));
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
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        join.frame(1.0f / 30.0f);
        Client* client = join.client();
        if (hold && client && client->getState() == 2) {
            std::cout << "holding" << std::endl;
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (join.playing() && static_cast<long>(client->getClientMap().blockCount()) >= blocks) {
            if (watched.empty()) {
                std::cout << "playing blocks=" << client->getClientMap().blockCount() << std::endl;
                return 0;
            }
            shown.resize(watched.size(), -1);
            for (size_t w = 0; w < watched.size(); ++w) {
                const int content = client->getClientMap().getNodeNoEx(watched[w]).getContent();
                if (content == shown[w])
                    continue;
                if (shown[w] >= 0)
                    --changes;
                shown[w] = content;
                std::cout << watched[w].X << "," << watched[w].Y << "," << watched[w].Z << "=" << content << std::endl;
            }
            if (changes <= 0)
                return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::cout << "timed out in state " << join.controllerState() << std::endl;
    return 1;
}
