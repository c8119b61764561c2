/*
 * Runs the HTTP client against a local stub server and checks what each side saw. A request is
 * sent from the test's thread, the exchange goes on in the background, and its reply waits in the
 * fixture's queue until the test drains it, as a frame would. The callback then copies the
 * response into a plain record that the test examines. A test must therefore keep draining to see
 * any reply, and the record has to outlive the callback that writes to it.
 */
#include "services/GlThreadQueue.h"
#include "services/HttpClient.h"

#include "HttpStub.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace e2d;

using namespace std::chrono_literals;

namespace {

// Polls `done` until it holds; the limit only keeps a broken build from hanging.
template <typename Pred> bool eventually(Pred done) {
    // At least 20000 waits of 1 ms, so about 20 s before giving up.
    for (int i = 0; i < 20000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    // One last look, in case the condition came true during the final sleep.
    return done();
}

// The starting code of -1 differs from the 0 that a failed exchange reports, so a callback that
// never ran cannot pass for a failure.
struct Reply {
    bool called = false;
    bool succeed = false;
    bool tooLarge = false;
    long code = -1;
    std::string body, error, tag, header;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the client goes first, while the queue it posts
    // to and the server it talks to still exist.
    GlThreadQueue queue;
    HttpStub stub;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>(queue);

    // Builds a request whose callback copies everything of interest into out, including the thread
    // it ran on. The callback holds out by reference, so the record must live until the reply has
    // run or the client is gone.
    std::shared_ptr<HttpRequest> request(HttpRequest::Type type, const std::string& url, Reply& out,
                                         const std::string& tag = "tag") {
        auto r = HttpRequest::create();
        r->setRequestType(type);
        r->setUrl(url);
        r->setTag(tag);
        r->setResponseCallback([&out](HttpClient*, HttpResponse* resp) {
            out.called = true;
            out.succeed = resp->isSucceed();
            out.tooLarge = resp->isTooLarge();
            out.code = resp->getResponseCode();
            out.body = resp->getResponseDataString();
            out.error = resp->getErrorBuffer();
            out.tag = resp->getTag();
            // Asked for in lower case although the stub sends X-Reply: header names match whatever
            // their case.
            out.header = resp->getResponseHeader("x-reply");
            out.thread = std::this_thread::get_id();
        });
        return r;
    }

    // Drains the GL queue, as frames do, until the reply has run.
    void frameUntil(const Reply& reply) {
        // An ASSERT here leaves only this helper. After a time-out the failure is recorded and the
        // calling test goes on to its own checks.
        ASSERT_TRUE(eventually([&] {
            queue.drain();
            return reply.called;
        }));
    }
};

} // namespace

TEST_F(HttpClientTest, GetCarriesHeadersAndRepliesOnlyWhenTheGlQueueIsDrained) {
    // The reply is built from the decoded parameter, so the body shows that a%20b arrived as "a
    // b".
    stub.on("GET", "/login/", [](const HttpStub::Request& r) {
        return HttpStub::Reply(200, "[{\"ret\":0,\"user\":\"" + r.param("user") + "\"}]")
            .withHeader("X-Reply", "yes");
    });
    Reply reply;
    auto get = request(HttpRequest::Type::GET, stub.url("/login/?user=a%20b&code=1"), reply, "vx_accid");
    get->setHeaders({"Accept-Language: en", "X-Device: 1"});
    client->send(get);
    // Drop our reference: the client keeps the request alive until the reply has run.
    get.reset();
    ASSERT_TRUE(stub.waitForRequests(1));
    // Waits until the reply is queued without draining. Only then does the check that it has not
    // been called say anything.
    ASSERT_TRUE(eventually([&] { return queue.pending() > 0; }));
    EXPECT_FALSE(reply.called) << "reply ran off the GL thread, before a drain";

    std::thread::id glThread = std::this_thread::get_id();
    frameUntil(reply);
    EXPECT_EQ(reply.thread, glThread);
    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.body, "[{\"ret\":0,\"user\":\"a b\"}]");
    EXPECT_EQ(reply.header, "yes");
    EXPECT_EQ(reply.tag, "vx_accid");
    EXPECT_TRUE(reply.error.empty());
    HttpStub::Request seen = stub.lastRequest();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/login/");
    EXPECT_EQ(seen.paramOrder(), (std::vector<std::string>{"user", "code"}));
    EXPECT_EQ(seen.param("user"), "a b");
    EXPECT_TRUE(seen.body.empty());
    EXPECT_EQ(seen.header("accept-language"), "en");
    EXPECT_EQ(seen.header("X-Device"), "1");
}

TEST_F(HttpClientTest, PostSendsHeadersAndABinaryBody) {
    stub.on("POST", "/echo", [](const HttpStub::Request& r) {
        return HttpStub::Reply(201, r.body, "application/octet-stream");
    });
    Reply reply;
    auto r = request(HttpRequest::Type::POST, stub.url("/echo"), reply);
    // The length is given because the text holds a zero byte: 5 + 1 + 4 + 1 + 4 + 1 = 16. Without
    // it the string would end after "zero", at 10 bytes.
    const std::string body("line1\nzero\0byte\xff", 16);
    r->setRequestData(body);
    r->setHeaders({"Content-Type: application/octet-stream", "X-Custom: 42"});
    client->send(r);
    // Changing the request after send does not change the exchange under way.
    r->setRequestData("changed");
    frameUntil(reply);

    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 201);
    EXPECT_EQ(reply.body, body);
    HttpStub::Request seen = stub.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("x-custom"), "42");
    EXPECT_EQ(seen.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(seen.body, body);
}

TEST_F(HttpClientTest, FailedExchangesAreReportedAsErrorsOnTheGlThread) {
    // Supplies an address on which connections are refused.
    ClosedPort closed;
    stub.reply("GET", "/big", {200, std::string(4096, 'x')});
    stub.reply("GET", "/slow", {200, "late"});
    // Only the time-out case holds the server's replies; the others fail by themselves.
    struct Case {
        const char* name;
        std::string url;
        bool hold;
    } cases[] = {
        {"refused connection", closed.url("/x"), false},
        {"time-out", stub.url("/slow"), true},
        {"oversized body", stub.url("/big"), false},
        {"scheme other than http(s)", "file:///etc/hostname", false},
        {"malformed url", "http://[::1", false},
    };
    // Short, so that the held reply runs into it quickly.
    client->setTimeoutForRead(300ms);
    // The body of /big has 4096 bytes, four times this limit.
    client->setMaxResponseSize(1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hold) stub.holdReplies();
        Reply reply;
        client->send(request(HttpRequest::Type::GET, c.url, reply));
        frameUntil(reply);
        // Released in every round, so that a held reply does not carry over into the next case.
        stub.releaseReplies();
        EXPECT_FALSE(reply.succeed);
        EXPECT_FALSE(reply.error.empty());
        EXPECT_TRUE(reply.body.empty());
        EXPECT_EQ(reply.thread, std::this_thread::get_id());
        // A code of 0 means that no response came. The oversized body belongs to a response that
        // did arrive, so its code is left unchecked, as is that of the time-out. The name is
        // turned into a string because comparing two char pointers would compare addresses.
        if (!c.hold && std::string(c.name) != "oversized body") {
            EXPECT_EQ(reply.code, 0);
        }
    }
}

TEST_F(HttpClientTest, ARequestMayLowerTheClientsBodyLimitButNotRaiseIt) {
    stub.reply("GET", "/100", {200, std::string(100, 'x')});
    stub.reply("GET", "/101", {200, std::string(101, 'x')});
    stub.reply("GET", "/2000", {200, std::string(2000, 'x')});
    client->setMaxResponseSize(1024);
    // The smaller of the two limits counts, and 0 means that the request sets none of its own.
    // With the client at 1024, a request limit of 4096 still refuses 2000 bytes, and 101 bytes
    // pass with 0 but not with 100. A body exactly at the limit is accepted.
    struct Case {
        const char* path;
        size_t limit;
        bool tooLarge;
    } cases[] = {
        {"/100", 100, false},  {"/101", 100, true},  {"/2000", 4096, true},
        {"/2000", 0, true},    {"/101", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        Reply reply;
        auto r = request(HttpRequest::Type::GET, stub.url(c.path), reply);
        r->setMaxResponseSize(c.limit);
        client->send(r);
        frameUntil(reply);
        EXPECT_EQ(reply.succeed, !c.tooLarge);
        EXPECT_EQ(reply.tooLarge, c.tooLarge);
        if (c.tooLarge) {
            EXPECT_TRUE(reply.body.empty());
            EXPECT_NE(reply.error.find("response larger than"), std::string::npos) << reply.error;
        }
    }
}

TEST_F(HttpClientTest, ErrorStatusIsAResponseNotATransportFailure) {
    stub.reply("GET", "/fail", {503, "busy", "text/plain"});
    Reply reply;
    client->send(request(HttpRequest::Type::GET, stub.url("/fail"), reply));
    Reply missing;
    // The stub has no reply registered for this path and answers 404. Both requests are under way
    // together, and either reply may come first: one that runs during the other's wait has already
    // set its flag.
    client->send(request(HttpRequest::Type::GET, stub.url("/nowhere"), missing));
    frameUntil(reply);
    frameUntil(missing);
    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 503);
    EXPECT_EQ(reply.body, "busy");
    EXPECT_EQ(missing.code, 404);
}

TEST_F(HttpClientTest, ResendingFromTheCallbackRepeatsTheSameRequest) {
    // The first exchange times out; the callback sends the same request again, as the account
    // screens do after a transport failure, and the second one is answered.
    stub.reply("GET", "/again", {200, "ok"});
    client->setTimeoutForRead(300ms);
    // Keeps the first exchange from being answered, so that it times out.
    stub.holdReplies();
    int calls = 0;
    std::string lastBody;
    auto r = HttpRequest::create();
    r->setUrl(stub.url("/again?n=1"));
    // Runs twice: the first call sees the failure and sends again, the second stores the body.
    r->setResponseCallback([&](HttpClient* c, HttpResponse* resp) {
        ++calls;
        if (!resp->isSucceed()) {
            // The replies must flow again before the resend, or the second exchange would time out
            // like the first.
            stub.releaseReplies();
            // The test has dropped its own reference by now, so the request comes from the
            // response, which still holds it.
            c->send(resp->getHttpRequest());
            return;
        }
        lastBody = resp->getResponseDataString();
    });
    client->send(r);
    r.reset();
    // Waits for the body rather than for a call, because the first call is the failure and leaves
    // it empty.
    ASSERT_TRUE(eventually([&] {
        queue.drain();
        return !lastBody.empty();
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lastBody, "ok");
    // The stub counts the request it never answered in time as well as the repeated one.
    EXPECT_EQ(stub.requestCount(), 2u);
}

TEST_F(HttpClientTest, NoCallbackRunsAfterTheClientIsDestroyed) {
    stub.reply("GET", "/quick", {200, "q"});
    stub.reply("GET", "/held", {200, "h"});
    Reply posted, inFlight;
    // One reply reaches the queue but is not drained before destruction...
    client->send(request(HttpRequest::Type::GET, stub.url("/quick"), posted));
    ASSERT_TRUE(eventually([&] { return queue.pending() > 0; }));
    // ...and one exchange is still waiting on the server.
    stub.holdReplies();
    client->send(request(HttpRequest::Type::GET, stub.url("/held"), inFlight));
    // Both requests have reached the server, so the second is truly in flight when the client
    // goes.
    ASSERT_TRUE(stub.waitForRequests(2));

    client.reset(); // must not wait for the held reply
    stub.releaseReplies();
    // Drained after the release, so that the reply already queued, and anything the late one might
    // post, would have its chance to run.
    queue.drain();
    queue.drain();
    EXPECT_FALSE(posted.called);
    EXPECT_FALSE(inFlight.called);
}

TEST_F(HttpClientTest, ACallbackMayDestroyItsOwnClient) {
    stub.reply("GET", "/x", {200, "x"});
    bool called = false;
    auto r = HttpRequest::create();
    r->setUrl(stub.url("/x"));
    r->setResponseCallback([&](HttpClient*, HttpResponse*) {
        called = true;
        // The client is destroyed in the middle of delivering its own reply, so the code that runs
        // the callback must not touch the client once it returns.
        client.reset();
    });
    client->send(r);
    ASSERT_TRUE(eventually([&] {
        queue.drain();
        return called;
    }));
    EXPECT_EQ(client, nullptr);
}

TEST_F(HttpClientTest, TlsPeerIsVerifiedAgainstTheCaBundle) {
    // A second server speaking TLS; the fixture's own serves plain HTTP.
    HttpStub secure(HttpStub::Scheme::Https);
    secure.reply("GET", "/account", {200, "token"});

    // The stub's self-signed certificate is in no trusted store: the exchange must fail.
    Reply rejected;
    client->send(request(HttpRequest::Type::GET, secure.url("/account"), rejected));
    frameUntil(rejected);
    EXPECT_FALSE(rejected.succeed);
    EXPECT_NE(rejected.error.find("certificate"), std::string::npos) << rejected.error;
    // The handshake fails before any request is sent, so the server never sees the path or the
    // headers.
    EXPECT_EQ(secure.requestCount(), 0u);
    EXPECT_TRUE(secure.waitForFailedHandshakes(1));

    // Trusting exactly that certificate through the CA bundle lets the same request through.
    client->setCaBundlePath(secure.caPath());
    Reply accepted;
    client->send(request(HttpRequest::Type::GET, secure.url("/account"), accepted));
    frameUntil(accepted);
    EXPECT_TRUE(accepted.succeed) << accepted.error;
    EXPECT_EQ(accepted.body, "token");

    // A name the certificate does not carry is refused even with the bundle.
    Reply wrongHost;
    // Same server, port and bundle as the accepted request; only the host name differs, so the
    // refusal comes from the name check.
    client->send(request(HttpRequest::Type::GET,
                         "https://localhost:" + std::to_string(secure.port()) + "/account", wrongHost));
    frameUntil(wrongHost);
    EXPECT_FALSE(wrongHost.succeed);
}
