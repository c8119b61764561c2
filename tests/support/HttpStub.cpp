#include "HttpStub.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const size_t kMaxBody = 64 * 1024 * 1024;
// Matches every path, newlines included, so that one handler sees every request.
const char* const kAnyPath = "[\\s\\S]*";

std::string joinUrl(const std::string& base, const std::string& pathAndQuery) {
    if (!pathAndQuery.empty() && pathAndQuery[0] == '/') return base + pathAndQuery.substr(1);
    return base + pathAndQuery;
}

// Splits "a=1&b=2" into decoded pairs, in order, repeated pairs kept.
std::vector<std::pair<std::string, std::string>> splitQuery(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    httplib::detail::split(text.data(), text.data() + text.size(), '&', [&](const char* b, const char* e) {
        std::string pair(b, e);
        size_t eq = pair.find('=');
        pairs.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                           eq == std::string::npos ? std::string()
                                                   : httplib::detail::decode_url(pair.substr(eq + 1), true));
    });
    return pairs;
}

// A self-signed certificate for 127.0.0.1 and its key, made once per stub; the certificate is
// also written to a PEM file for clients to trust.
struct TlsIdentity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    TlsIdentity() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) {
            release();
            throw std::runtime_error("HttpStub: cannot make a TLS key");
        }
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::rand() & 0x7fffffff) + 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        const std::pair<int, const char*> extensions[] = {
            {NID_subject_alt_name, "IP:127.0.0.1"},
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        };
        for (const auto& e : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, e.first, e.second);
            if (ext) {
                X509_add_ext(cert, ext, -1);
                X509_EXTENSION_free(ext);
            }
        }
        X509_sign(cert, key, EVP_sha256());
    }
    ~TlsIdentity() { release(); }
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    void release() {
        X509_free(cert);
        EVP_PKEY_free(key);
        cert = nullptr;
        key = nullptr;
    }

    // Returns the path of a new temporary PEM file holding the certificate.
    std::string writeCertificate() const {
        char path[] = "/tmp/httpstub-ca-XXXXXX";
        int fd = ::mkstemp(path);
        FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
        bool written = f && PEM_write_X509(f, cert) == 1;
        if (f) written = std::fclose(f) == 0 && written;
        else if (fd >= 0) ::close(fd);
        if (!written) {
            if (fd >= 0) ::unlink(path);
            throw std::runtime_error("HttpStub: cannot write the certificate");
        }
        return path;
    }
};

// How far the TLS handshake of the connection served on this thread got. Each connection has a
// thread of its own, and OpenSSL reports handshake progress on the thread that runs it.
enum class Handshake { None, Started, Done };
thread_local Handshake tlsHandshake = Handshake::None;

void onTlsInfo(const SSL*, int where, int) {
    if ((where & SSL_CB_HANDSHAKE_START) && tlsHandshake == Handshake::None) tlsHandshake = Handshake::Started;
    if (where & SSL_CB_HANDSHAKE_DONE) tlsHandshake = Handshake::Done;
}

// Serves each connection on a thread of its own, so that held replies never keep other
// connections waiting, with SIGPIPE blocked so that a client hanging up mid-reply cannot end the
// test process. A connection that ends with its TLS handshake begun but unfinished is reported.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::function<void()> onFailedHandshake)
        : onFailedHandshake_(std::move(onFailedHandshake)) {}

    void enqueue(std::function<void()> fn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.emplace_back([this, fn = std::move(fn)] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            fn();
            if (tlsHandshake == Handshake::Started) onFailedHandshake_();
        });
    }

    void shutdown() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }

private:
    std::function<void()> onFailedHandshake_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

} // namespace

std::string HttpStub::Request::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

bool HttpStub::Request::hasParam(const std::string& name) const { return params.count(name) != 0; }

std::string HttpStub::Request::header(const std::string& name) const {
    for (const auto& kv : headers)
        if (::strcasecmp(kv.first.c_str(), name.c_str()) == 0) return kv.second;
    return std::string();
}

std::vector<std::string> HttpStub::Request::paramOrder() const {
    std::vector<std::string> names;
    for (const auto& kv : splitQuery(query)) names.push_back(kv.first);
    return names;
}

struct HttpStub::Impl {
    Scheme scheme = Scheme::Http;
    std::string caPath;
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread listener;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<Request> recorded;
    size_t failedHandshakes = 0;
    bool holding = false;
    bool stopping = false;
    bool accepting = false;

    ~Impl() {
        if (!caPath.empty()) ::unlink(caPath.c_str());
    }

    static Request record(const httplib::Request& in) {
        Request r;
        r.method = in.method;
        r.path = in.path;
        size_t q = in.target.find('?');
        if (q != std::string::npos) r.query = in.target.substr(q + 1);
        for (const auto& kv : in.headers) r.headers.emplace(kv.first, kv.second);
        // The server adds the connection's addresses as headers; drop them so that only what
        // the client sent is left.
        const std::pair<std::string, std::string> added[] = {
            {"REMOTE_ADDR", in.remote_addr},
            {"REMOTE_PORT", std::to_string(in.remote_port)},
            {"LOCAL_ADDR", in.local_addr},
            {"LOCAL_PORT", std::to_string(in.local_port)},
        };
        for (const auto& a : added) {
            auto range = r.headers.equal_range(a.first);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == a.second) {
                    r.headers.erase(it);
                    break;
                }
            }
        }
        r.body = in.body;
        for (const auto& kv : splitQuery(r.query)) r.params.emplace(kv.first, kv.second);
        if (r.header("Content-Type").find("application/x-www-form-urlencoded") == 0)
            for (const auto& kv : splitQuery(r.body)) r.params.emplace(kv.first, kv.second);
        return r;
    }

    void serve(const httplib::Request& in, httplib::Response& out) {
        Request r = record(in);
        Handler handler;
        {
            std::unique_lock<std::mutex> lock(mutex);
            recorded.push_back(r);
            changed.notify_all();
            auto it = routes.find({r.method, r.path});
            if (it != routes.end()) handler = it->second;
            changed.wait(lock, [&] { return !holding || stopping; });
        }
        Reply reply(404, "no route", "text/plain");
        if (handler) {
            try {
                reply = handler(r);
            } catch (const std::exception& e) {
                reply = Reply(500, e.what(), "text/plain");
            }
        }
        out.status = reply.status;
        for (const auto& h : reply.headers) out.set_header(h.first, h.second);
        out.set_content(reply.body, reply.contentType);
    }

    void countFailedHandshake() {
        std::lock_guard<std::mutex> lock(mutex);
        ++failedHandshakes;
        changed.notify_all();
    }

    void setAccepting() {
        std::lock_guard<std::mutex> lock(mutex);
        accepting = true;
        changed.notify_all();
    }
};

HttpStub::HttpStub(Scheme scheme) : impl_(new Impl) {
    Impl* impl = impl_.get();
    impl->scheme = scheme;
    if (scheme == Scheme::Https) {
        TlsIdentity tls;
        impl->caPath = tls.writeCertificate();
        auto secure = std::make_unique<httplib::SSLServer>(tls.cert, tls.key);
        if (secure->is_valid()) SSL_CTX_set_info_callback(secure->ssl_context(), onTlsInfo);
        impl->server = std::move(secure);
    } else {
        impl->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *impl->server;
    if (!server.is_valid()) throw std::runtime_error("HttpStub: cannot set up the server");

    // One request per connection, then the connection is closed.
    server.set_keep_alive_max_count(1);
    server.set_payload_max_length(kMaxBody);
    // The server makes its task queue on the listening thread just before accepting.
    server.new_task_queue = [impl] {
        impl->setAccepting();
        return new ConnectionThreads([impl] { impl->countFailedHandshake(); });
    };
    httplib::Server::Handler serve = [impl](const httplib::Request& in, httplib::Response& out) {
        impl->serve(in, out);
    };
    server.Get(kAnyPath, serve); // HEAD too
    server.Post(kAnyPath, serve);
    server.Put(kAnyPath, serve);
    server.Patch(kAnyPath, serve);
    server.Delete(kAnyPath, serve);
    server.Options(kAnyPath, serve);

    impl->port = server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("HttpStub: cannot listen on 127.0.0.1");
    impl->listener = std::thread([impl] {
        impl->server->listen_after_bind();
        impl->setAccepting(); // wakes the constructor even if listening failed
    });
    // stop() only takes effect once the server runs, so do not return before it does.
    std::unique_lock<std::mutex> lock(impl->mutex);
    impl->changed.wait(lock, [impl] { return impl->accepting; });
}

HttpStub::~HttpStub() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        impl_->changed.notify_all();
    }
    impl_->server->stop();
    impl_->listener.join(); // returns once every connection's thread has ended
}

int HttpStub::port() const { return impl_->port; }

std::string HttpStub::baseUrl() const {
    return std::string(impl_->scheme == Scheme::Https ? "https" : "http") + "://127.0.0.1:" +
           std::to_string(impl_->port) + "/";
}

std::string HttpStub::url(const std::string& pathAndQuery) const { return joinUrl(baseUrl(), pathAndQuery); }

std::string HttpStub::caPath() const { return impl_->caPath; }

size_t HttpStub::failedHandshakes() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->failedHandshakes;
}

void HttpStub::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->routes[{method, path}] = std::move(handler);
}

void HttpStub::reply(const std::string& method, const std::string& path, Reply reply) {
    on(method, path, [reply](const Request&) { return reply; });
}

void HttpStub::holdReplies() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->holding = true;
}

void HttpStub::releaseReplies() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->holding = false;
    impl_->changed.notify_all();
}

std::vector<HttpStub::Request> HttpStub::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->recorded;
}

size_t HttpStub::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->recorded.size();
}

HttpStub::Request HttpStub::lastRequest() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->recorded.empty() ? Request{} : impl_->recorded.back();
}

bool HttpStub::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->recorded.size() >= count; });
}

bool HttpStub::waitForFailedHandshakes(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->failedHandshakes >= count; });
}

ClosedPort::ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("ClosedPort: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd_);
        throw std::runtime_error("ClosedPort: bind failed");
    }
    port_ = ntohs(addr.sin_port);
}

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
}

std::string ClosedPort::url(const std::string& pathAndQuery) const {
    return joinUrl("http://127.0.0.1:" + std::to_string(port_) + "/", pathAndQuery);
}
