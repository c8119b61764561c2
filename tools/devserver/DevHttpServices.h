#pragma once
// DevHttpServices: the devserver's account service and server list over HTTP on 127.0.0.1
// (cpp-httplib), answering the client's requests:
//
//   GET /login/     own-account login ("platform" vx: "user", "code"), channel logins (other
//                   platforms: "user", whatever the code)
//   GET /reg/       named registration ("user", "pwd") or a guest account ("guest" = 1)
//   GET /logout/    accepted
//   GET /newpwd/    password change ("user", "code", "newpwd")
//   GET /guestbind/ guest binding ("accid", "token", "user", "pwd")
//   GET /bonus/     gift codes ("code"; "WELCOME" is redeemed)
//   GET /serverlist/ the server list: one entry naming the devserver's game port, and a notice
//
// Replies are JSON arrays: [{"ret": 0, "msg": ""}, {"name", "accid", "token"}] on success,
// [{"ret": 1..5, "msg": the text to show}] otherwise. The log names the path and the outcome
// only: no digest, code or token.
//
// Threads: the server runs on its own thread from start() to stop(); the store is shared.
#include "AccountStore.h"

#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace devserver {

struct DevHttpOptions {
    int port = 0;        // 0: a free port
    int gamePort = 0;    // the game server the list names
    std::string serverName = "Devserver";
};

class DevHttpServices {
public:
    DevHttpServices(DevHttpOptions options, std::shared_ptr<AccountStore> accounts, std::ostream& log);
    ~DevHttpServices();
    DevHttpServices(const DevHttpServices&) = delete;
    DevHttpServices& operator=(const DevHttpServices&) = delete;

    // Listens and starts serving; false with the reason.
    bool start(std::string& error);
    void stop();
    int port() const { return m_port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    void routes();

    DevHttpOptions m_options;
    std::shared_ptr<AccountStore> m_accounts;
    std::ostream& m_log;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace devserver
