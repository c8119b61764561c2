// Media: the files of the media folder, announced in the join, sent in bunches on request
// over the game connection, and served over HTTP on loopback.
#include "DevServerMedia.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "DevServerInternal.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/base64.h"
#include "util/hex.h"
#include "util/sha1.h"

namespace devserver {

namespace {

// Counts the bytes of the file contents only, not the names or the message around them.
const size_t kMaxMediaBunch = 512 * 1024;

// The allowed characters include no slash, so a legal name cannot lead into another folder. "."
// and ".." do pass, which is why loadMedia excludes them itself.
bool legalMediaName(const std::string& name)
{
    static const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string::npos;
}

} // namespace

void DevServer::registerMediaHandlers()
{
    on<proto::PROTO_TOSERVER_REQUEST_MEDIA>(&DevServer::onRequestMedia);
}

// A missing or unreadable folder does not stop the server: it runs on without media.
void DevServer::loadMedia()
{
    if (m_options.mediaDir.empty())
        return;
    DIR* dir = ::opendir(m_options.mediaDir.c_str());
    if (!dir) {
        m_log << "devserver: cannot read the media folder " << m_options.mediaDir << std::endl;
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!legalMediaName(name) || name == "." || name == "..")
            continue;
        std::ifstream file(m_options.mediaDir + "/" + name, std::ios::binary);
        if (!file)
            continue;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        m_media[name] = bytes.str();
        // Keyed by the raw 20-byte digest. Files with equal contents share one entry holding the
        // name read last, and either name leads to the same bytes.
        m_mediaBySha1[sha1_digest(m_media[name])] = name;
    }
    ::closedir(dir);
    m_log << "devserver: " << m_media.size() << " media files from " << m_options.mediaDir << std::endl;
}

// The routes run on the HTTP server's threads and read m_media and m_mediaBySha1 without a lock,
// so loadMedia has to be done before this and the maps must not change while it serves.
bool DevServer::startHttpMedia(std::string& error)
{
    m_http = std::make_unique<HttpMedia>();
    httplib::Server& http = m_http->server;
    // One request per connection, so that stopping never waits for an idle one.
    http.set_keep_alive_max_count(1);
    http.Post("/index.mth", [this](const httplib::Request& req, httplib::Response& res) {
        ++m_httpRequests;
        const std::string& set = req.body;
        // A hash set is a 6-byte header, "MTHS" and the bytes 0 and 1, followed by 20-byte
        // digests. Its size is therefore 6 + 20n: 46 bytes hold two digests, and 6 bytes are a
        // valid empty set.
        if (set.size() < 6 || set.size() % 20 != 6 || set.compare(0, 4, "MTHS") != 0 || set[4] != 0 || set[5] != 1) {
            res.status = 400;
            return;
        }
        // The length is given because the header contains a zero byte, at which a plain C string
        // would end.
        std::string have("MTHS\x00\x01", 6);
        for (size_t at = 6; at < set.size(); at += 20)
            if (m_mediaBySha1.count(set.substr(at, 20)))
                have += set.substr(at, 20);
        res.set_content(have, "application/octet-stream");
    });
    // Matches exactly 40 lowercase hex digits, which decode to the 20-byte key of m_mediaBySha1.
    http.Get(R"(/([0-9a-f]{40}))", [this](const httplib::Request& req, httplib::Response& res) {
        ++m_httpRequests;
        std::string sha1;
        hex_decode(req.matches[1].str(), sha1);
        auto it = m_mediaBySha1.find(sha1);
        if (it == m_mediaBySha1.end()) {
            res.status = 404;
            return;
        }
        ++m_mediaRequests;
        res.set_content(m_media.at(it->second), "application/octet-stream");
    });
    addInviteRoute(*m_http);
    // Binding happens here and not in the thread, so the port is known, and a failure can be
    // reported, before the function returns.
    m_httpPort = http.bind_to_any_port("127.0.0.1");
    if (m_httpPort <= 0) {
        error = "cannot listen for HTTP on 127.0.0.1";
        m_http.reset();
        m_httpPort = 0;
        return false;
    }
    m_http->thread = std::thread([this] { m_http->server.listen_after_bind(); });
    m_log << "devserver: media over HTTP at http://127.0.0.1:" << m_httpPort << "/" << std::endl;
    return true;
}

void DevServer::announceMedia(Player& p)
{
    proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA announce;
    for (const auto& file : m_media) {
        proto::PROTO_NAME_DIGEST* entry = announce.add_file_announcements();
        entry->set_name(file.first);
        // The digest is sent as base64 of the raw 20 bytes, whereas the HTTP route takes it in
        // hex.
        entry->set_sha1_digest(base64_encode(sha1_digest(file.second)));
    }
    announce.set_remote_media(m_httpPort > 0 ? "http://127.0.0.1:" + std::to_string(m_httpPort) + "/" : "");
    send(p, announce);
}

void DevServer::onRequestMedia(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_REQUEST_MEDIA&>(message);
    // Starts with one bunch, so a request naming no known file still gets an answer, an empty one.
    std::vector<proto::PROTO_TOCLIENT_MEDIA> bunches(1);
    size_t size = 0;
    for (const std::string& name : request.file_requests()) {
        auto it = m_media.find(name);
        if (it == m_media.end()) {
            m_log << "client " << p.id << ": asked for unknown media \"" << name << "\"" << std::endl;
            continue;
        }
        // Two files of 300 KiB go into separate bunches, as 600 exceeds 512. The test for `size >
        // 0` lets a file above the limit travel alone without leaving an empty bunch before it.
        if (size > 0 && size + it->second.size() > kMaxMediaBunch) {
            bunches.emplace_back();
            size = 0;
        }
        proto::PROTO_NAME_DATA* file = bunches.back().add_namedatas();
        file->set_name(name);
        file->set_data(it->second);
        size += it->second.size();
    }
    // Sent in a second pass because each bunch states the total number, known only once all the
    // files are distributed.
    for (size_t i = 0; i < bunches.size(); ++i) {
        bunches[i].set_num_bunches(static_cast<u32>(bunches.size()));
        bunches[i].set_bunch_i(static_cast<u32>(i));
        send(p, bunches[i]);
    }
}

} // namespace devserver
