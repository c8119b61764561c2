#pragma once
// HTTP client on libcurl. send() queues a request from the GL thread; one worker thread runs
// every exchange (several may be in flight at once) and each reply callback is posted to a
// GlThreadQueue, so it runs on the GL thread when the director drains that queue, in the order
// the exchanges ended.
//
// Only http and https URLs are fetched; redirects are not followed. TLS peer and host
// verification are always on; the only TLS setting is the CA bundle used to verify. Each exchange
// has a connect time-out and a total time-out (by default 30 s and 60 s); a reply body larger
// than the limit (64 MiB by default, or a request's own smaller limit) fails the exchange
// without the body, as soon as the worker has read past the limit.
//
// Destruction cancels every exchange still queued or in flight and stops the worker; no reply
// callback of this client runs after the destructor has started, even one already posted.
//
// Threads: `mutex_` guards the incoming queue, the options and the stop flag shared with the
// worker; `alive_` guards delivery against destruction. The curl handles belong to the worker.

#include "services/GlThreadQueue.h"
#include "services/HttpRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace e2d {

class HttpClient {
public:
    explicit HttpClient(GlThreadQueue& queue = GlThreadQueue::instance());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client, delivering through GlThreadQueue::instance().
    static HttpClient* getInstance();
    static void destroyInstance();

    // Queues the exchange; the request's fields are read now, so later changes to the request
    // object do not affect this exchange. A request without a callback is still performed.
    void send(std::shared_ptr<HttpRequest> request);

    void setTimeoutForConnect(std::chrono::milliseconds timeout);
    void setTimeoutForRead(std::chrono::milliseconds timeout); // the whole exchange
    std::chrono::milliseconds getTimeoutForConnect() const;
    std::chrono::milliseconds getTimeoutForRead() const;
    // CA bundle (PEM) used to verify servers; empty means the system's default store.
    void setCaBundlePath(std::string path);
    void setMaxResponseSize(size_t bytes);

private:
    struct Job;
    struct Alive;
    void run();
    void deliver(std::shared_ptr<HttpResponse> response);

    GlThreadQueue& queue_;
    std::shared_ptr<Alive> alive_;
    void* multi_ = nullptr; // CURLM*, used by the worker; curl_multi_wakeup from any thread

    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> incoming_;
    std::condition_variable wake_; // used only when curl could not make a multi handle
    bool stop_ = false;
    std::chrono::milliseconds connectTimeout_{30000};
    std::chrono::milliseconds totalTimeout_{60000};
    std::string caBundle_;
    size_t maxResponseSize_ = 64u << 20;

    std::thread worker_;
};

} // namespace e2d
