#pragma once
// The devserver in this process: listening on an ephemeral port of 127.0.0.1 and serving on a
// thread of its own until destroyed. Its log is kept in `log`. Made without options it serves
// the small world the screens' end-to-end tests play in.
#include "DevServer.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace vxtest {

// Seed 7, one block round the spawn, no log lines per message.
inline devserver::DevServerOptions smallWorldOptions()
{
    devserver::DevServerOptions options;
    options.seed = 7;
    options.radius = 1;
    options.quiet = true;
    return options;
}

struct InProcessDevServer {
    std::ostringstream log;
    std::unique_ptr<devserver::DevServer> server;
    std::thread serving;

    explicit InProcessDevServer(const devserver::DevServerOptions& options)
    {
        server = std::make_unique<devserver::DevServer>(options, log);
        std::string error;
        if (!server->listen(error))
            throw std::runtime_error(error);
        serving = std::thread([this] { server->run(); });
    }
    InProcessDevServer() : InProcessDevServer(smallWorldOptions()) {}
    ~InProcessDevServer()
    {
        server->stop();
        serving.join();
    }
    InProcessDevServer(const InProcessDevServer&) = delete;
    InProcessDevServer& operator=(const InProcessDevServer&) = delete;

    // The log so far (the server thread writes it: read only once it has gone quiet).
    std::string text() const { return log.str(); }
};

} // namespace vxtest
