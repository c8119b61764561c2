// devserver: a local game server for playing and for end-to-end tests.
//
//   devserver [--port N] [--seed N] [--radius N] [--server-id N] [--ser-version N]
//             [--legacy-init] [--media DIR] [--no-http-media] [--no-hash-only]
//             [--data-interval SECONDS] [--quiet] [--guide] [--http-port N] [--accounts FILE]
//
// Prints "127.0.0.1:PORT" on the first line of standard output once it listens (with
// --port 0, the default, on a free port), logs to standard error, and serves until it
// gets SIGINT or SIGTERM. With --http-port (0 picks a free port) the account service and the
// server list listen too, and the second line is "http://127.0.0.1:PORT/"; the game server
// then checks logins and has new accounts create a role. --accounts keeps the accounts in a
// file across runs. A bad option exits 2 with one line on standard error; an accounts file
// that exists but cannot be read as one exits 1, leaving the file as it is.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "DevHttpServices.h"
#include "DevServer.h"

namespace {

devserver::DevServer* g_server = nullptr;

void onSignal(int)
{
    if (g_server)
        g_server->stop();
}

bool parseInt(const char* text, long min, long max, long& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return *end == '\0' && out >= min && out <= max;
}

const char* const kHelp =
    "usage: devserver [OPTION]...\n"
    "A local game server for the Voxelheim client: a seeded world, its objects, chat, and with\n"
    "--http-port the account service and the server list. Prints 127.0.0.1:PORT on the first line\n"
    "(and the services' http://127.0.0.1:PORT/ on the second), logs to standard error, and serves\n"
    "until SIGINT or SIGTERM.\n"
    "\n"
    "  --port N            the game port on 127.0.0.1 (0, the default: a free one)\n"
    "  --http-port N       also serve the account service and the server list (0: a free port)\n"
    "  --accounts FILE     keep the accounts in FILE across runs; logins are then checked\n"
    "  --media DIR         announce and serve the files of DIR as media (the textures, models)\n"
    "  --no-http-media     serve media over the game connection only\n"
    "  --seed N            the world's seed\n"
    "  --radius N          blocks sent around the player's block, 0 to 8 ((2N + 1)^3, default 2)\n"
    "  --server-id N       the server id the clients tag their block caches with\n"
    "  --ser-version N     the block format version the init answer offers (default 26)\n"
    "  --legacy-init       answer the old init message instead of HELLO and AUTH_ACCEPT\n"
    "  --no-hash-only      send every block with its data, never by its hash alone\n"
    "  --data-interval S   seconds between time-of-day messages (default 3)\n"
    "  --quiet             log connections only, not every message\n"
    "  --guide             start the newbie guide at a role's first join\n"
    "  --help              this text\n"
    "\n"
    "A client joins it with: voxelheim --set voxelheim_url=http://127.0.0.1:HTTP/\n"
    "  --set serverlist_url=http://127.0.0.1:HTTP/serverlist/   (the login screens), or\n"
    "  voxelheim --join 127.0.0.1:PORT   (straight into the world).\n";

int usage(const std::string& problem)
{
    std::cerr << "devserver: " << problem << " (see devserver --help)" << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    devserver::DevServerOptions options;
    long httpPort = -1;
    std::string accountsFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (arg == "--legacy-init") {
            options.legacyInit = true;
        } else if (arg == "--no-http-media") {
            options.httpMedia = false;
        } else if (arg == "--no-hash-only") {
            options.hashOnlyBlocks = false;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--guide") {
            options.guide = true;
        } else if (arg == "--port" && parseInt(value, 0, 65535, n)) {
            options.port = static_cast<int>(n);
            ++i;
        } else if (arg == "--seed" && parseInt(value, 0, 0x7FFFFFFFL, n)) {
            options.seed = static_cast<uint64_t>(n);
            ++i;
        } else if (arg == "--radius" && parseInt(value, 0, 8, n)) {
            options.radius = static_cast<int>(n);
            ++i;
        } else if (arg == "--server-id" && parseInt(value, 0, 0x7FFFFFFFL, n)) {
            options.serverId = static_cast<int>(n);
            ++i;
        } else if (arg == "--ser-version" && parseInt(value, 0, 255, n)) {
            options.serVersion = static_cast<int>(n);
            ++i;
        } else if (arg == "--data-interval" && parseInt(value, 1, 3600, n)) {
            options.dataInterval = static_cast<float>(n);
            ++i;
        } else if (arg == "--http-port" && parseInt(value, 0, 65535, n)) {
            httpPort = n;
            ++i;
        } else if (arg == "--accounts" && value) {
            accountsFile = value;
            ++i;
        } else if (arg == "--media" && value) {
            options.mediaDir = value;
            ++i;
        } else {
            return usage("bad option " + arg + (value && arg.rfind("--", 0) == 0 ? std::string(" ") + value : ""));
        }
    }

    std::signal(SIGPIPE, SIG_IGN);
    if (httpPort >= 0 || !accountsFile.empty()) {
        options.accounts = std::make_shared<devserver::AccountStore>(accountsFile);
        // Starting on an empty store would write it over the accounts the file holds.
        if (!options.accounts->loadError().empty()) {
            std::cerr << "devserver: " << options.accounts->loadError() << std::endl;
            return 1;
        }
    }
    devserver::DevServer server(options, std::cerr);
    std::string error;
    if (!server.listen(error)) {
        std::cerr << "devserver: cannot listen on 127.0.0.1:" << options.port << ": " << error << std::endl;
        return 1;
    }
    std::cout << "127.0.0.1:" << server.port() << std::endl;
    std::unique_ptr<devserver::DevHttpServices> http;
    if (httpPort >= 0) {
        devserver::DevHttpOptions httpOptions;
        httpOptions.port = static_cast<int>(httpPort);
        httpOptions.gamePort = server.port();
        http = std::make_unique<devserver::DevHttpServices>(httpOptions, options.accounts, std::cerr);
        if (!http->start(error)) {
            std::cerr << "devserver: " << error << std::endl;
            return 1;
        }
        std::cout << http->baseUrl() << std::endl;
    }
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    server.run();
    g_server = nullptr;
    std::cerr << "devserver: stopped" << std::endl;
    return 0;
}
