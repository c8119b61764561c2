#pragma once
// The engine's HTTP fetch: requests run on one fetch thread over libcurl, several at once;
// an asynchronous request's result is queued for its caller, who collects it with
// httpfetch_async_get on its own thread (the world client in its frame); httpfetch_sync
// waits for the result on the calling thread.
//
//   unsigned long caller = httpfetch_caller_alloc();
//   HTTPFetchRequest req;
//   req.url = base + "index.mth";
//   req.caller = caller;
//   req.request_id = 0;
//   req.post_data = hashSet;                       // a body makes the request a POST
//   req.extra_headers.push_back("Content-Type: application/octet-stream");
//   httpfetch_async(req);
//   ... each frame: while (httpfetch_async_get(caller, result)) { ... }
//   httpfetch_caller_free(caller);                 // results still to come are dropped
//
// Only http and https URLs are fetched (redirects too, at most five); TLS certificates are
// verified unless the setting "curl_verify_cert" is false. `timeout` bounds the whole
// exchange, `connect_timeout` the connection (milliseconds, 0: none); without a whole
// time-out a transfer that stalls (no byte for the connect time-out) still ends, as timed
// out. A reply body larger than `max_size` fails the exchange. A result succeeds when the
// transfer completed with a 2xx status; `timeout` tells a time-out from other failures.
//
// Threads: any thread may call every function; the fetch thread starts on the first request
// and stops at httpfetch_cleanup (or at exit). A mutex guards the request queue and the
// result queues.
#include <map>
#include <string>
#include <vector>

// Caller ids: results for HTTPFETCH_DISCARD are dropped; real callers start above it.
const unsigned long HTTPFETCH_DISCARD = 0;

struct HTTPFetchRequest {
    std::string url;
    unsigned long caller = HTTPFETCH_DISCARD;
    unsigned long request_id = 0;
    long timeout = 0;         // ms for the whole exchange, 0: none
    long connect_timeout = 0; // ms, 0: curl's default
    // A POST: raw body (post_data) or form fields (url-encoded); a GET when both are empty.
    std::string post_data;
    std::map<std::string, std::string> post_fields;
    std::vector<std::string> extra_headers;
    std::string useragent;
    size_t max_size = 64u << 20;
};

struct HTTPFetchResult {
    bool succeeded = false;
    bool timeout = false;
    long response_code = 0;
    std::string data;
    // Why it failed, for logs ("" when it succeeded).
    std::string error;
    unsigned long caller = HTTPFETCH_DISCARD;
    unsigned long request_id = 0;
};

unsigned long httpfetch_caller_alloc();
// Drops the caller's queued results and any that arrive later.
void httpfetch_caller_free(unsigned long caller);
void httpfetch_async(const HTTPFetchRequest& request);
// Takes the caller's oldest finished result; false when none is queued.
bool httpfetch_async_get(unsigned long caller, HTTPFetchResult& result);
// Runs the request and waits for its result (the request's caller is ignored).
void httpfetch_sync(const HTTPFetchRequest& request, HTTPFetchResult& result);
// Cancels what is still running and stops the fetch thread; a later request starts it again.
void httpfetch_cleanup();
