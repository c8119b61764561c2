#include "VxHttpFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Sink {
    std::string* body;
    size_t max;
    bool overflow = false;
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body->size() + n > sink->max) {
        sink->overflow = true;
        return 0; // ends the transfer
    }
    sink->body->append(data, n);
    return n;
}

} // namespace

bool vxHttpGet(const std::string& url, std::string& body, std::string& error, const VxHttpFetchLimits& limits)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    body.clear();
    error.clear();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) {
        error = "no curl handle";
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Sink sink{&body, limits.maxBody};
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.caBundle.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, limits.caBundle.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        error = sink.overflow ? std::string("reply too large") : (*errorBuffer ? errorBuffer : curl_easy_strerror(code));
        body.clear();
        return false;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        error = "HTTP " + std::to_string(status);
        body.clear();
        return false;
    }
    return true;
}
