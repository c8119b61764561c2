#pragma once
// The media server over HTTP on loopback (DevServerMedia.cpp): POST "/index.mth" with the
// hash set of the files a client needs is answered with the set of those the server has;
// GET "/<hex SHA-1>" gives a file.
#include <thread>

#include <httplib.h>

#include "DevServer.h"

namespace devserver {

struct DevServer::HttpMedia {
    httplib::Server server;
    std::thread thread;
};

} // namespace devserver
