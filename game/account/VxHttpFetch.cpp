#include "VxHttpFetch.h"

#include "services/GlThreadQueue.h"
#include "services/HttpClient.h"

#include <atomic>
#include <chrono>
#include <thread>

bool vxHttpGet(const std::string& url, std::string& body, std::string& error, const VxHttpFetchLimits& limits)
{
    body.clear();
    error.clear();
    // A client of its own whose reply comes to this thread's queue: the same rules as every
    // exchange of the game (web schemes only, no redirects, TLS checked, time-outs, a cap).
    e2d::GlThreadQueue replies;
    e2d::HttpClient client(replies);
    client.setTimeoutForConnect(std::chrono::milliseconds(limits.connectTimeoutMs));
    client.setTimeoutForRead(std::chrono::milliseconds(limits.totalTimeoutMs));
    client.setMaxResponseSize(limits.maxBody);
    client.setCaBundlePath(limits.caBundle);
    std::atomic<bool> done{false};
    bool ok = false;
    auto request = e2d::HttpRequest::create();
    request->setRequestType(e2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback([&](e2d::HttpClient*, e2d::HttpResponse* response) {
        if (!response->isSucceed())
            error = response->getErrorBuffer();
        else if (response->getResponseCode() != 200)
            error = "HTTP " + std::to_string(response->getResponseCode());
        else {
            body = response->getResponseDataString();
            ok = true;
        }
        done = true;
    });
    client.send(request);
    while (!done) {
        replies.drain();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ok;
}
