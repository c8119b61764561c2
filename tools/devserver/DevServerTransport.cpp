// The transport: listening on loopback, accepting clients, reading frames and handing their
// messages to the features' handlers by the command table, and each connection's queue of
// frames to send.
#include "DevServerInternal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <google/protobuf/message.h>

#include "DevServerCommands.h"
#include "DevServerMedia.h"
#include "Redact.h"
#include "util/serialize.h"

namespace devserver {

namespace {

// The limit counts the whole frame, its length field and command included, and is checked in
// readFrom before a body is waited for.
const size_t kMaxFrame = 1u << 20;

// A steady clock never jumps when the system time is set, so differences between two readings can
// be trusted; a single value means nothing as a time of day.
double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// On failure `error` carries the system's text and the result is false. The wake descriptor must
// exist before run polls it and before stop can interrupt a wait.
bool DevServer::listen(std::string& error)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Lets a restarted server bind the port while connections of the previous run are still in
    // TIME_WAIT.
    int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(m_listenFd, 16) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // With port 0 in the options the kernel picks a free port, so the real one is read back from
    // the socket.
    socklen_t len = sizeof(addr);
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Without media, or with the HTTP option off, listening has already succeeded; otherwise the
    // result is that of startHttpMedia.
    return m_media.empty() || !m_options.httpMedia || startHttpMedia(error);
}

// The flag is stored before the wake is written, so a poll that returns because of the wake finds
// the flag set and the loop ends at once instead of after its timeout.
void DevServer::stop()
{
    m_stop.store(true);
    if (m_http)
        m_http->server.stop();
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

void DevServer::run()
{
    m_lastPeriodic = nowSeconds();
    while (!m_stop.load()) {
        // The list is rebuilt each round, so that entry i belongs to m_players[i - 2]. That holds
        // through the round because new clients are appended at the end and closed ones are erased
        // only in the last step.
        std::vector<pollfd> fds;
        fds.push_back({m_listenFd, POLLIN, 0});
        fds.push_back({m_wakeFd, POLLIN, 0});
        // POLLOUT is asked for only with something to send: an idle socket is nearly always
        // writable, and poll would then return at once every time.
        for (auto& p : m_players)
            fds.push_back({p->fd, static_cast<short>(POLLIN | (p->out.empty() || stalled(*p) ? 0 : POLLOUT)), 0});
        // The timeout of 100 ms keeps sendPeriodic running when no socket stirs. After EINTR the
        // round goes on with every `revents` still at its initial 0.
        const int ready = ::poll(fds.data(), fds.size(), 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            acceptClients();
        if ((fds[1].revents & POLLIN) && !m_stop.load()) {
            // Reading resets the eventfd's counter; left unread it would keep poll from waiting.
            uint64_t wakes = 0;
            ssize_t ignored = ::read(m_wakeFd, &wakes, sizeof(wakes));
            (void)ignored;
        }
        sendOutbox();
        for (size_t i = 2; i < fds.size(); ++i) {
            Player& p = *m_players[i - 2];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readFrom(p);
            if (!p.closed && (fds[i].revents & POLLOUT))
                writeTo(p);
        }
        sendPeriodic(nowSeconds());
        // The leave functions get the Player while it still exists and is still in m_players;
        // erase then destroys it.
        for (auto it = m_players.begin(); it != m_players.end();) {
            if ((*it)->closed) {
                forgetPlayer(**it);
                socialLeft(**it);
                familyLeft(**it);
                it = m_players.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void DevServer::acceptClients()
{
    // Takes every waiting connection, until the non-blocking accept fails; after any failure the
    // next poll tries again.
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Small frames leave at once instead of waiting to be merged with later ones.
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        auto p = std::make_unique<Player>();
        p->id = m_nextId++;
        p->fd = fd;
        m_log << "client " << p->id << ": connected" << std::endl;
        m_players.push_back(std::move(p));
        ++m_connections;
        ++m_clients;
    }
}

// Safe to repeat: the counters go down once per client. The Player object stays until run's sweep,
// so callers further up the stack may still look at `closed`.
void DevServer::close(Player& p, const std::string& why)
{
    if (p.closed)
        return;
    m_log << "client " << p.id << ": closed (" << why << ")" << std::endl;
    ::close(p.fd);
    // A later recv in the same round then fails on -1 instead of reaching a new connection that
    // was given the same descriptor number.
    p.fd = -1;
    p.closed = true;
    --m_clients;
    if (p.stage == Player::Playing)
        --m_playing;
}

// Empties the socket first, then cuts the gathered bytes into frames: a 4-byte length that counts
// itself, a 2-byte command and the body. A length of 16 thus means a body of 10 bytes.
void DevServer::readFrom(Player& p)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(p.fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            p.in.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            close(p, "the client ended the stream");
            return;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        if (errno == EINTR)
            continue;
        close(p, std::string("read failed: ") + std::strerror(errno));
        return;
    }
    size_t at = 0;
    // A handler may close the player, so `closed` is looked at again before each frame.
    while (!p.closed && p.in.size() - at >= 4) {
        const u8* bytes = reinterpret_cast<const u8*>(p.in.data() + at);
        const u32 length = readU32(bytes);
        if (length == 4) { // heartbeat
            at += 4;
            continue;
        }
        // A length of 5 has no room for a command. The check comes before the wait for the rest,
        // so an impossible length ends the connection at once.
        if (length < 6 || length > kMaxFrame) {
            close(p, "broken frame of length " + std::to_string(length));
            return;
        }
        // An unfinished frame stays in `in` from `at` on, and the next read completes it.
        if (p.in.size() - at < length)
            break;
        const int command = readU16(bytes + 4);
        const std::string body = p.in.substr(at + 6, length - 6);
        at += length;
        if (!handle(p, command, body)) {
            close(p, "command " + std::to_string(command) + " does not parse");
            return;
        }
    }
    p.in.erase(0, at);
}

// Sends until the queue is empty or the kernel takes no more; what is left waits for POLLOUT in
// run.
void DevServer::writeTo(Player& p)
{
    if (stalled(p))
        return;
    while (!p.out.empty()) {
        // MSG_NOSIGNAL turns a write to a vanished client into an error here instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            p.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0 && errno == EINTR)
            continue;
        close(p, std::string("write failed: ") + std::strerror(errno));
        return;
    }
}

// Appending behind what is already queued keeps frames whole and in order. The write is tried at
// once and may close the player, so callers must expect `closed` afterwards.
void DevServer::sendBody(Player& p, int command, const std::string& body)
{
    if (p.closed)
        return;
    const u32 length = static_cast<u32>(6 + body.size());
    char header[6];
    writeU32(reinterpret_cast<u8*>(header), length);
    writeU16(reinterpret_cast<u8*>(header + 4), static_cast<u16>(command));
    p.out.append(header, 6);
    p.out += body;
    writeTo(p);
}

// False means only that a known command's body did not parse, upon which readFrom closes the
// connection. Unknown commands and those without a handler are accepted.
bool DevServer::handle(Player& p, int command, const std::string& body)
{
    std::unique_ptr<google::protobuf::Message> message = newToServerMessage(command);
    if (!message) {
        if (!m_options.quiet)
            m_log << "client " << p.id << ": command " << command << " (" << body.size() << " bytes)" << std::endl;
        return true;
    }
    if (!message->ParseFromString(body))
        return false;
    // Positions and block acknowledgements come many times a second: at most one line a
    // second of each.
    const double now = nowSeconds();
    const bool frequent = command == proto::toServerCommand<proto::PROTO_TOSERVER_PLAYERPOS>() ||
                          command == proto::toServerCommand<proto::PROTO_TOSERVER_GOTBLOCKS>();
    bool logIt = !m_options.quiet;
    if (logIt && frequent) {
        // The time is kept per command, so positions do not silence acknowledgements. After a line
        // at 10.0 s one at 10.4 s is dropped and one at 11.0 s is written.
        double& last = p.lastFrequentLog[command];
        logIt = now - last >= 1.0;
        if (logIt)
            last = now;
    }
    if (logIt) {
        m_log << "client " << p.id << ": " << message->GetTypeName() << " " << redactedText(*message) << std::endl;
    }
    auto handler = m_handlers.find(command);
    if (handler != m_handlers.end())
        handler->second(p, *message);
    return true;
}

// A command has one handler; registering it again replaces the earlier one.
void DevServer::on(int command, Handler handler)
{
    m_handlers[command] = std::move(handler);
}

void DevServer::on(int command, void (DevServer::*handler)(Player&, const google::protobuf::Message&))
{
    on(command, [this, handler](Player& p, const google::protobuf::Message& message) { (this->*handler)(p, message); });
}

// For handlers that need only the sender; the parsed message is dropped.
void DevServer::on(int command, void (DevServer::*handler)(Player&))
{
    on(command, [this, handler](Player& p, const google::protobuf::Message&) { (this->*handler)(p); });
}

} // namespace devserver
