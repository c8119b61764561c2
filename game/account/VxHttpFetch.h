#pragma once
// A synchronous HTTP GET for worker threads (the online server list), made with the 2D engine's
// HTTP client: http and https only, no redirects, TLS peer and host checked, a connect and a
// total time-out, and a cap on the body. Only a 200 answer counts. Safe to call from any
// thread; each call has its own client, whose reply it waits for on the calling thread.

#include <string>

struct VxHttpFetchLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBody = 4u << 20;
    std::string caBundle; // empty: the system's store
};

// The body of a 200 answer in `body`, true; false with the reason in `error` otherwise.
bool vxHttpGet(const std::string& url, std::string& body, std::string& error,
               const VxHttpFetchLimits& limits = VxHttpFetchLimits());
