#pragma once
// A small local HTTP server for tests, built on cpp-httplib, on 127.0.0.1 with an ephemeral port,
// over plain TCP or over TLS with a freshly made self-signed certificate for 127.0.0.1 (caPath()
// names a PEM file holding it, to hand to a client as its CA bundle).
//
//   HttpStub stub;
//   stub.reply("GET", "/login/", {200, R"([{"ret":0,"msg":""}])"});
//   stub.on("POST", "/echo", [](const HttpStub::Request& r) { return HttpStub::Reply{200, r.body}; });
//   client.get(stub.url("/login/?user=a"));
//   ... stub.waitForRequests(1); stub.lastRequest().param("user") == "a"
//
// Every request is recorded (method, path, query parameters, headers, body) before its route
// runs; a request without a route is answered 404. holdReplies() makes every route wait until
// releaseReplies() (or the stub's end), which lets a test see a client give up on a slow server
// without sleeping. Each connection carries one request and is then closed. Routes run on the
// server's threads (one per connection); the recording is guarded by a mutex. Methods other than
// GET, HEAD, POST, PUT, PATCH, DELETE and OPTIONS are refused (400) unrecorded, and so are form
// bodies (application/x-www-form-urlencoded) over 8 KiB (413).

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HttpStub {
public:
    struct Request {
        std::string method;
        std::string path;                             // without the query
        std::string query;                            // raw text after '?', still encoded
        std::multimap<std::string, std::string> params; // decoded query (and form) parameters
        std::multimap<std::string, std::string> headers; // names as sent
        std::string body;

        // The first value of a parameter or header (header names compare case-insensitively).
        std::string param(const std::string& name) const;
        bool hasParam(const std::string& name) const;
        std::string header(const std::string& name) const;
        // Parameter names in the order the query lists them.
        std::vector<std::string> paramOrder() const;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;

        Reply(int status = 200, std::string body = "", std::string contentType = "application/json")
            : status(status), body(std::move(body)), contentType(std::move(contentType)) {}
        Reply& withHeader(std::string name, std::string value) {
            headers.emplace_back(std::move(name), std::move(value));
            return *this;
        }
    };

    using Handler = std::function<Reply(const Request&)>;

    enum class Scheme { Http, Https };

    // Listening when the constructor returns.
    explicit HttpStub(Scheme scheme = Scheme::Http);
    ~HttpStub(); // releases held replies, then stops
    HttpStub(const HttpStub&) = delete;
    HttpStub& operator=(const HttpStub&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>/" (or "https://...")
    std::string baseUrl() const;
    // PEM file with the server's self-signed certificate (HTTPS only; "" for HTTP).
    std::string caPath() const;
    // Connections whose TLS handshake failed (for example a client that rejected the certificate).
    size_t failedHandshakes() const;
    // baseUrl() joined with `pathAndQuery` (a leading '/' is optional).
    std::string url(const std::string& pathAndQuery) const;

    // Routes match the method and the exact path; a later route for the same pair replaces it.
    void on(const std::string& method, const std::string& path, Handler handler);
    void reply(const std::string& method, const std::string& path, Reply reply);

    void holdReplies();
    void releaseReplies();

    std::vector<Request> requests() const;
    size_t requestCount() const;
    Request lastRequest() const; // an empty Request when none arrived
    // Blocks until at least `count` requests were recorded or `limit` passed; true when they were.
    bool waitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Blocks until at least `count` TLS handshakes failed or `limit` passed (the server's thread
    // counts a failure after the client may already have given up); true when they did.
    bool waitForFailedHandshakes(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A loopback port with nothing listening: bound but never listened on, so connecting to it is
// refused, and held for the object's life so no other test can take it meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery = "/") const;

private:
    int fd_ = -1;
    int port_ = 0;
};
