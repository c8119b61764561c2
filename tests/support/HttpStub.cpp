#include "HttpStub.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const size_t kMaxHead = 64 * 1024;
const size_t kMaxBody = 64 * 1024 * 1024;

std::string joinUrl(const std::string& base, const std::string& pathAndQuery) {
    if (!pathAndQuery.empty() && pathAndQuery[0] == '/') return base + pathAndQuery.substr(1);
    return base + pathAndQuery;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits "a=1&b=2" into decoded pairs, in order.
std::vector<std::pair<std::string, std::string>> splitQuery(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string::npos) amp = query.size();
        std::string pair = query.substr(start, amp - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos) pairs.emplace_back(percentDecode(pair), "");
            else pairs.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        start = amp + 1;
    }
    return pairs;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A self-signed certificate for 127.0.0.1 and its key, made once per stub.
struct TlsIdentity {
    SSL_CTX* ctx = nullptr;
    std::string pemPath;

    TlsIdentity() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        if (!key || !cert) throw std::runtime_error("HttpStub: cannot make a TLS key");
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

        char path[] = "/tmp/httpstub-ca-XXXXXX";
        int fd = ::mkstemp(path);
        if (fd < 0) throw std::runtime_error("HttpStub: cannot write the certificate");
        FILE* f = ::fdopen(fd, "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
        pemPath = path;

        ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1)
            throw std::runtime_error("HttpStub: cannot set up TLS");
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~TlsIdentity() {
        if (ctx) SSL_CTX_free(ctx);
        if (!pemPath.empty()) ::unlink(pemPath.c_str());
    }
};

// One accepted connection, plain or TLS.
struct Connection {
    int fd;
    SSL* ssl = nullptr;

    explicit Connection(int fd) : fd(fd) {}
    ~Connection() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
    }
    long read(char* buf, size_t n) {
        if (ssl) {
            int r = SSL_read(ssl, buf, static_cast<int>(n));
            return r > 0 ? r : -1;
        }
        for (;;) {
            ssize_t r = ::recv(fd, buf, n, 0);
            if (r < 0 && errno == EINTR) continue;
            return r > 0 ? static_cast<long>(r) : -1;
        }
    }
    bool writeAll(const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            long r;
            if (ssl) {
                int w = SSL_write(ssl, data.data() + off, static_cast<int>(data.size() - off));
                r = w > 0 ? w : -1;
            } else {
                ssize_t w = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
                if (w < 0 && errno == EINTR) continue;
                r = w;
            }
            if (r <= 0) return false;
            off += static_cast<size_t>(r);
        }
        return true;
    }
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
    Scheme scheme;
    std::unique_ptr<TlsIdentity> tls;
    int listenFd = -1;
    int wakePipe[2] = {-1, -1};
    int port = 0;
    std::thread acceptor;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<Request> recorded;
    std::vector<std::thread> workers;
    std::set<int> openFds;
    size_t failedHandshakes = 0;
    bool holding = false;
    bool stopping = false;

    void acceptLoop() {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) {
                ::close(fd);
                return;
            }
            openFds.insert(fd);
            workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        // Clients that hang up mid-reply must not raise SIGPIPE in the test process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        {
            Connection conn(fd);
            if (tls) {
                conn.ssl = SSL_new(tls->ctx);
                SSL_set_fd(conn.ssl, fd);
                if (SSL_accept(conn.ssl) != 1) {
                    ERR_clear_error();
                    SSL_free(conn.ssl);
                    conn.ssl = nullptr;
                    std::lock_guard<std::mutex> lock(mutex);
                    ++failedHandshakes;
                    changed.notify_all();
                } else {
                    serveOne(conn);
                }
            } else {
                serveOne(conn);
            }
            std::lock_guard<std::mutex> lock(mutex);
            openFds.erase(fd);
        } // closes the socket
    }

    void serveOne(Connection& conn) {
        std::string buf;
        char chunk[16384];
        size_t headEnd;
        while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
            if (buf.size() > kMaxHead) return;
            long n = conn.read(chunk, sizeof chunk);
            if (n <= 0) return;
            buf.append(chunk, static_cast<size_t>(n));
        }
        Request r;
        std::string head = buf.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
        if (sp1 == std::string::npos || sp2 == sp1) {
            conn.writeAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        r.method = requestLine.substr(0, sp1);
        std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t q = target.find('?');
        r.path = percentDecode(target.substr(0, q));
        if (q != std::string::npos) r.query = target.substr(q + 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t v = line.find_first_not_of(" \t", colon + 1);
                r.headers.emplace(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
            }
            pos = end + 2;
        }
        if (!r.header("Transfer-Encoding").empty()) {
            conn.writeAll("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        size_t length = std::strtoul(r.header("Content-Length").c_str(), nullptr, 10);
        if (length > kMaxBody) return;
        r.body = buf.substr(headEnd + 4);
        while (r.body.size() < length) {
            long n = conn.read(chunk, sizeof chunk);
            if (n <= 0) return;
            r.body.append(chunk, static_cast<size_t>(n));
        }
        r.body.resize(length);
        for (const auto& kv : splitQuery(r.query)) r.params.emplace(kv.first, kv.second);
        if (r.header("Content-Type").find("application/x-www-form-urlencoded") == 0)
            for (const auto& kv : splitQuery(r.body)) r.params.emplace(kv.first, kv.second);

        Handler handler;
        {
            std::unique_lock<std::mutex> lock(mutex);
            recorded.push_back(r);
            changed.notify_all();
            auto it = routes.find({r.method, r.path});
            if (it != routes.end()) handler = it->second;
            changed.wait(lock, [&] { return !holding || stopping; });
            if (stopping) return;
        }
        Reply reply(404, "no route", "text/plain");
        if (handler) {
            try {
                reply = handler(r);
            } catch (const std::exception& e) {
                reply = Reply(500, e.what(), "text/plain");
            }
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        if (r.method != "HEAD") out += reply.body;
        conn.writeAll(out);
    }
};

HttpStub::HttpStub(Scheme scheme) : impl_(new Impl) {
    Impl* impl = impl_.get();
    impl->scheme = scheme;
    if (scheme == Scheme::Https) impl->tls.reset(new TlsIdentity);
    impl->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (impl->listenFd < 0 || ::bind(impl->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(impl->listenFd, 64) != 0 ||
        ::getsockname(impl->listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(impl->wakePipe, O_CLOEXEC) != 0) {
        if (impl->listenFd >= 0) ::close(impl->listenFd);
        throw std::runtime_error("HttpStub: cannot listen on 127.0.0.1");
    }
    impl->port = ntohs(addr.sin_port);
    impl->acceptor = std::thread([impl] { impl->acceptLoop(); });
}

HttpStub::~HttpStub() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        impl_->changed.notify_all();
        // Wake connections blocked reading from clients that never finish their request.
        for (int fd : impl_->openFds) ::shutdown(fd, SHUT_RDWR);
    }
    char byte = 1;
    ssize_t ignored = ::write(impl_->wakePipe[1], &byte, 1);
    (void)ignored;
    impl_->acceptor.join();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        workers.swap(impl_->workers);
    }
    for (auto& t : workers) t.join();
    ::close(impl_->listenFd);
    ::close(impl_->wakePipe[0]);
    ::close(impl_->wakePipe[1]);
}

int HttpStub::port() const { return impl_->port; }

std::string HttpStub::baseUrl() const {
    return std::string(impl_->scheme == Scheme::Https ? "https" : "http") + "://127.0.0.1:" +
           std::to_string(impl_->port) + "/";
}

std::string HttpStub::url(const std::string& pathAndQuery) const { return joinUrl(baseUrl(), pathAndQuery); }

std::string HttpStub::caPath() const { return impl_->tls ? impl_->tls->pemPath : std::string(); }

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
