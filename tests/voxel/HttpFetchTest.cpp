// The engine's HTTP fetch against a real local HTTP server: results queued per caller,
// POST bodies and headers, failures told apart from time-outs, what a freed caller still
// gets, and the limits (schemes, reply size).
#include <gtest/gtest.h>

#include "HttpStub.h"
#include "ScriptedServer.h"
#include "httpfetch.h"

#include <chrono>

namespace {

// Runs the HTTP fetch against stub servers on this machine, both through the queue and
// synchronously. In the queued form a test allocates a caller id, puts it in the request with a
// request id, starts the fetch, polls for the result and frees the id at the end. This helper does
// the polling: if nothing arrives in time it records a failure and returns a default result, so
// the checks after it still run. The synchronous form fills the given result directly.
HTTPFetchResult collect(unsigned long caller)
{
    HTTPFetchResult result;
    EXPECT_TRUE(waitUntil([&] { return httpfetch_async_get(caller, result); }));
    return result;
}

} // namespace

TEST(HttpFetch, AsyncResultsComeToTheirCallerWithTheirIds)
{
    HttpStub stub;
    stub.on("POST", "/index.mth", [](const HttpStub::Request& r) {
        return HttpStub::Reply{200, "got " + r.body + " as " + r.header("Content-Type"), "text/plain"};
    });
    // The length is given because the data starts with a zero byte. Built from a plain C string it
    // would be empty.
    stub.reply("GET", "/file", HttpStub::Reply{200, std::string("\x00\x01\x02", 3), "application/octet-stream"});
    const unsigned long a = httpfetch_caller_alloc();
    const unsigned long b = httpfetch_caller_alloc();
    ASSERT_NE(a, b);

    HTTPFetchRequest post;
    post.url = stub.url("/index.mth");
    post.caller = a;
    post.request_id = 7;
    post.post_data = std::string("MTHS\x00\x01", 6);
    post.extra_headers.push_back("Content-Type: application/octet-stream");
    post.timeout = post.connect_timeout = 5000;
    httpfetch_async(post);
    HTTPFetchRequest get;
    get.url = stub.url("/file");
    get.caller = b;
    get.request_id = 8;
    httpfetch_async(get);

    // Collected in the opposite order to the sending. Results wait per caller, so b's can be taken
    // first without disturbing a's.
    const HTTPFetchResult fromB = collect(b);
    EXPECT_TRUE(fromB.succeeded) << fromB.error;
    EXPECT_EQ(8u, fromB.request_id);
    EXPECT_EQ(std::string("\x00\x01\x02", 3), fromB.data);
    const HTTPFetchResult fromA = collect(a);
    EXPECT_TRUE(fromA.succeeded) << fromA.error;
    EXPECT_EQ(7u, fromA.request_id);
    EXPECT_EQ(200, fromA.response_code);
    // The length counts 4 for "got ", 6 for the body, 4 for " as " and 24 for the content type, 38
    // in all. It shows that the zero byte in the posted body got through.
    EXPECT_EQ(std::string("got MTHS\x00\x01 as application/octet-stream", 38), fromA.data);
    // One request gives one result, so after collect() the caller's queue is empty.
    HTTPFetchResult none;
    EXPECT_FALSE(httpfetch_async_get(a, none));
    httpfetch_caller_free(a);
    httpfetch_caller_free(b);
}

TEST(HttpFetch, FailuresSayWhetherTheyTimedOut)
{
    HttpStub stub;
    stub.reply("GET", "/big", HttpStub::Reply{200, std::string(5000, 'b')});
    stub.reply("GET", "/slow", HttpStub::Reply{200, "late"});
    ClosedPort closed;
    const struct {
        const char* what;
        std::string url;
        long timeout;
        size_t maxSize;
        bool timedOut;
    } cases[] = {
        {"an unknown path", stub.url("/nothing"), 5000, 1000, false},
        {"a refused connection", closed.url("/index.mth"), 5000, 1000, false},
        {"a reply over the size limit", stub.url("/big"), 5000, 1000, false},
        {"a scheme other than http", "file:///etc/hostname", 5000, 1000, false},
    };
    for (const auto& c : cases) {
        HTTPFetchRequest request;
        request.url = c.url;
        request.timeout = c.timeout;
        request.max_size = c.maxSize;
        HTTPFetchResult result;
        httpfetch_sync(request, result);
        EXPECT_FALSE(result.succeeded) << c.what;
        EXPECT_EQ(c.timedOut, result.timeout) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
    }

    // A server that does not answer in time.
    stub.holdReplies();
    HTTPFetchRequest slow;
    slow.url = stub.url("/slow");
    slow.timeout = 100;
    HTTPFetchResult result;
    const auto start = std::chrono::steady_clock::now();
    httpfetch_sync(slow, result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.timeout) << result.error;
    stub.releaseReplies();
}

TEST(HttpFetch, AFreedCallerGetsNothingMoreAndTheFetchThreadRestartsAfterACleanup)
{
    HttpStub stub;
    stub.reply("GET", "/a", HttpStub::Reply{200, "a"});
    const unsigned long gone = httpfetch_caller_alloc();
    HTTPFetchRequest request;
    request.url = stub.url("/a");
    request.caller = gone;
    httpfetch_async(request);
    // Freed without collecting, so the answer may arrive before or after the id is gone. Neither
    // may leave a result behind, which the last check confirms.
    httpfetch_caller_free(gone);
    ASSERT_TRUE(stub.waitForRequests(1));
    // The answer to the freed caller is dropped; a synchronous fetch still works, also after
    // the thread was stopped.
    HTTPFetchResult result;
    // Uses the same request with the freed caller id still in it. That does no harm, as a
    // synchronous result does not pass through the caller's queue.
    httpfetch_sync(request, result);
    EXPECT_EQ("a", result.data);
    httpfetch_cleanup();
    httpfetch_sync(request, result);
    EXPECT_TRUE(result.succeeded) << result.error;
    EXPECT_FALSE(httpfetch_async_get(gone, result));
}
