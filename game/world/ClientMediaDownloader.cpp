/*
 * Brings in the media files a server announces, accepting a file's content only if its SHA1
 * matches, and looks first in local storage, then on remote HTTP servers, then asks the game
 * server. Files and remotes have to be added before the first step, which searches local storage
 * and starts the transfers. Later steps collect finished fetches, start more, and turn to the game
 * server once no fetch is open. The shared state is the name-ordered file map with its received
 * flags, plus two counters, needed and received so far, that decide what is missing and feed the
 * loading progress.
 */
#include "world/ClientMediaDownloader.h"

#include <algorithm>

#include "Settings.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxSafeFormat.h"
#include "httpfetch.h"
#include "log.h"
#include "platform/FileUtils.h"
#include "util/hex.h"
#include "util/serialize.h"
#include "util/sha1.h"
#include "world/Client.h"
#include "world/ClientHost.h"
#include "ui/VxUINotes.h"

namespace {

// Floor for the number of fetches open at once: a curl_parallel_limit of 8 still gives 84, while
// 100 stays 100.
const int kMinActiveLimit = 84;

// Accepts letters, digits, underscore, dot and hyphen, so a name holding a slash or a space is
// refused. Refusing the empty name also matters to m_name_bound, since upper_bound of an empty
// bound then starts at the first file.
bool isLegalMediaName(const std::string& name)
{
    static const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string::npos;
}

std::string mediaCacheFolder(Client* client)
{
    // A null client or a client without a host gives an empty folder instead of a crash.
    ClientHost* host = client ? client->getHost() : nullptr;
    return host ? host->getUserFolder() + "/cache/media" : std::string();
}

} // namespace

// The folder is worked out from the parameter, not from m_client, so the order in which the
// members are initialised does not matter.
ClientMediaDownloader::ClientMediaDownloader(Client* client)
    : m_client(client), m_media_cache(mediaCacheFolder(client))
{
}

ClientMediaDownloader::~ClientMediaDownloader()
{
    // Zero means no caller was allocated, which is the case whenever initialRemoteTransfer did not
    // run.
    if (m_httpfetch_caller != 0)
        httpfetch_caller_free(m_httpfetch_caller);
}

std::vector<std::string> ClientMediaDownloader::getRemoteServers() const
{
    std::vector<std::string> out;
    for (const RemoteServerStatus& remote : m_remotes)
        out.push_back(remote.baseurl);
    return out;
}

// ---- Announcement ----

void ClientMediaDownloader::addFile(const std::string& name, const std::string& sha1)
{
    // The first announcement of a name wins. All three checks come before anything is stored, so a
    // refused file enters neither m_files nor the client's name table.
    if (m_files.count(name)) {
        errorstream << "Client: ignoring duplicate media announcement sent by server: \"" << name << "\"" << std::endl;
        return;
    }
    if (!isLegalMediaName(name)) {
        errorstream << "Client: ignoring illegal file name sent by server: \"" << name << "\"" << std::endl;
        return;
    }
    // A SHA1 is 20 raw bytes. The hash set format also counts on this, as it joins the digests
    // without separators.
    if (sha1.size() != 20) {
        errorstream << "Client: ignoring illegal SHA1 sent by server: " << hex_encode(sha1) << " \"" << name << "\""
                    << std::endl;
        return;
    }
    // Kept raw here for comparing with sha1_digest, but handed to the client in hex, the form that
    // also names the file in the cache and on the remotes.
    m_files[name].sha1 = sha1;
    m_client->addHashFile(name, hex_encode(sha1));
}

void ClientMediaDownloader::addRemoteServer(const std::string& baseurl)
{
    if (!g_settings->getBool("enable_remote_media_server"))
        return;
    infostream << "Client: Adding remote server \"" << baseurl << "\" for media download" << std::endl;
    // The url is used as a plain prefix, so it has to end in its own slash: "media/" gives
    // "media/index.mth", while "media" would give "mediaindex.mth".
    m_remotes.push_back(RemoteServerStatus{baseurl, 0});
}

// ---- Steps ----

void ClientMediaDownloader::step(Client* client)
{
    // The local search and the first requests happen once, on the first call.
    if (!m_initial_step_done) {
        initialStep(client);
        m_initial_step_done = true;
    }
    // Remote transfers: collect what finished, start more, and once nothing is under way
    // hand what is still missing to the game server.
    if (m_httpfetch_active == 0)
        return;
    // Stays false when nothing finished, and then no new transfers are tried: only a finished
    // fetch can free a slot or tell of more files to ask for.
    bool fetched = false;
    HTTPFetchResult fetch;
    while (m_httpfetch_active > 0 && httpfetch_async_get(m_httpfetch_caller, fetch)) {
        --m_httpfetch_active;
        fetched = true;
        // Hash set requests take the first ids, one per remote, so with 3 remotes ids 0 to 2 are
        // hash sets and 3 upwards are files. A remote added after the start would break this
        // split.
        if (fetch.request_id < m_remotes.size())
            remoteHashSetReceived(fetch);
        else
            remoteMediaReceived(fetch, client);
    }
    if (fetched)
        startRemoteMediaTransfers();
    // Tested after new transfers had their chance to start, so the fallback runs only when no
    // remote has anything left to give. Later steps then return early above, which keeps the
    // request from being sent again.
    if (m_httpfetch_active == 0) {
        if (m_uncached_received_count < m_uncached_count)
            infostream << "Client: Failed to remote-fetch " << (m_uncached_count - m_uncached_received_count)
                       << " files. Requesting them the usual way." << std::endl;
        startConventionalTransfers(client);
    }
}

void ClientMediaDownloader::initialStep(Client* client)
{
    // Starts as the number of all files and drops by one for each found locally: 10 announced and
    // 7 found leaves 3. From then on it stays fixed as the total that progress is measured
    // against.
    m_uncached_count = static_cast<int>(m_files.size());
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    for (auto& entry : m_files) {
        const std::string& name = entry.first;
        FileStatus& status = entry.second;
        const std::string hashname = hex_encode(status.sha1);
        bool found = false;
        const e2d::Data local = files->getDataFromFile(hashname);
        // A local copy that fails its check is not followed by a look in the media cache; the file
        // is then downloaded.
        if (!local.empty()) {
            found = checkAndLoad(name, status.sha1, std::string(local.begin(), local.end()), true, client);
        } else {
            std::string cached;
            if (m_media_cache.load(hashname, cached))
                found = checkAndLoad(name, status.sha1, cached, false, client);
        }
        if (found) {
            status.received = true;
            --m_uncached_count;
        }
    }
    if (m_uncached_count > 0)
        client->showMediaload();
    if (m_uncached_count == 0)
        return;
    // A failure is only logged, since the files can still be loaded from memory as they arrive.
    if (!m_media_cache.createDir())
        errorstream << "Client: Could not create media cache directory: " << m_media_cache.getDir() << std::endl;
    client->notifyLoadingProgress(0, "loading media from network");
    if (!m_remotes.empty())
        initialRemoteTransfer();
    else
        startConventionalTransfers(client);
}

// ---- Remote transfer ----

std::string ClientMediaDownloader::serializeHashSet(const std::vector<std::string>& sha1s)
{
    // The header is six bytes: the signature, then version 1 as two bytes, high byte first. The
    // zero byte is pushed separately because inside a string literal it would end the text.
    std::string out = "MTHS";
    out.push_back('\0');
    out.push_back('\1');
    for (const std::string& sha1 : sha1s)
        out += sha1;
    return out;
}

std::vector<std::string> ClientMediaDownloader::deSerializeHashSet(const std::string& data)
{
    // A valid size is 6 plus a multiple of 20: 46 bytes hold two hashes, and 6 bytes are a valid
    // empty set.
    if (data.size() < 6 || data.size() % 20 != 6)
        throw SerializationError("ClientMediaDownloader::deSerializeHashSet: invalid hash set file size");
    if (data.compare(0, 4, "MTHS") != 0)
        throw SerializationError("ClientMediaDownloader::deSerializeHashSet: invalid hash set file signature");
    if (static_cast<unsigned char>(data[4]) != 0 || static_cast<unsigned char>(data[5]) != 1)
        throw SerializationError("ClientMediaDownloader::deSerializeHashSet: unsupported hash set file version");
    std::vector<std::string> out;
    for (size_t at = 6; at < data.size(); at += 20)
        out.push_back(data.substr(at, 20));
    return out;
}

void ClientMediaDownloader::initialRemoteTransfer()
{
    m_httpfetch_caller = httpfetch_caller_alloc();
    m_httpfetch_timeout = g_settings->getS32("curl_timeout");
    // The limit holds back file transfers only; the hash set requests below all go out at once.
    m_httpfetch_active_limit = std::max(g_settings->getS32("curl_parallel_limit"), kMinActiveLimit);

    std::vector<std::string> needed;
    for (const auto& entry : m_files)
        if (!entry.second.received)
            needed.push_back(entry.second.sha1);
    const std::string hashSet = serializeHashSet(needed);
    for (const RemoteServerStatus& remote : m_remotes) {
        actionstream << "Client: Contacting remote server \"" << remote.baseurl << "\"" << std::endl;
        HTTPFetchRequest request;
        request.url = remote.baseurl + "index.mth";
        request.caller = m_httpfetch_caller;
        // The id doubles as the remote's index in m_remotes, so these requests must be numbered
        // before any file request.
        request.request_id = m_httpfetch_next_id++;
        request.post_data = hashSet;
        request.extra_headers.push_back("Content-Type: application/octet-stream");
        request.timeout = m_httpfetch_timeout;
        request.connect_timeout = m_httpfetch_timeout;
        httpfetch_async(request);
        ++m_httpfetch_active;
        // While this is above zero, a file without a remote may still be offered one, so
        // m_name_bound must not pass it.
        ++m_outstanding_hash_sets;
    }
}

void ClientMediaDownloader::remoteHashSetReceived(const HTTPFetchResult& fetch)
{
    const int remote = static_cast<int>(fetch.request_id);
    const std::string& baseurl = m_remotes[remote].baseurl;
    --m_outstanding_hash_sets;
    // A server that timed out falls into neither branch, so no file is marked as available from
    // it.
    if (fetch.succeeded) {
        // A malformed set costs only this remote; the files can still come from the others or from
        // the game server.
        try {
            const std::vector<std::string> set = deSerializeHashSet(fetch.data);
            const std::vector<std::string> sorted = [&] {
                std::vector<std::string> s = set;
                std::sort(s.begin(), s.end());
                return s;
            }();
            // Starting past the bound skips no file that needs this remote, because the bound
            // passes unreceived files only after the last hash set is in.
            for (auto it = m_files.upper_bound(m_name_bound); it != m_files.end(); ++it)
                if (!it->second.received && std::binary_search(sorted.begin(), sorted.end(), it->second.sha1))
                    it->second.available_remotes.push_back(remote);
        } catch (const SerializationError& e) {
            infostream << "Client: Remote server \"" << baseurl << "\" sent invalid hash set: " << e.what()
                       << std::endl;
        }
    } else if (!fetch.timeout) {
        // A server without the hash-set file: it is asked for every file.
        infostream << "Client: Enabling compatibility mode for remote " << "server \"" << baseurl << "\""
                   << std::endl;
        for (auto it = m_files.upper_bound(m_name_bound); it != m_files.end(); ++it)
            if (!it->second.received)
                it->second.available_remotes.push_back(remote);
    }
}

void ClientMediaDownloader::startRemoteMediaTransfers()
{
    // True as long as each file walked so far is settled. With a received, b under way and c
    // received, the bound stops at a, so the next pass starts from b again.
    bool movingBound = true;
    for (auto it = m_files.upper_bound(m_name_bound);
         it != m_files.end() && m_httpfetch_active < m_httpfetch_active_limit; ++it) {
        const std::string& name = it->first;
        FileStatus& status = it->second;
        if (!status.received && status.current_remote < 0) {
            // The available remote with the fewest requests open, the earliest on ties.
            auto best = status.available_remotes.end();
            for (auto r = status.available_remotes.begin(); r != status.available_remotes.end(); ++r)
                if (best == status.available_remotes.end() ||
                    m_remotes[*r].active_count < m_remotes[*best].active_count)
                    best = r;
            if (best != status.available_remotes.end()) {
                const int remote = *best;
                // Taken off the list before asking, so a remote that fails is not asked for this
                // file again. The erase invalidates best, which is why the index was copied first.
                status.available_remotes.erase(best);
                const std::string url = m_remotes[remote].baseurl + hex_encode(status.sha1);
                verbosestream << "Client: " << "Requesting remote media file \"" << name << "\" \"" << url << "\""
                              << std::endl;
                HTTPFetchRequest request;
                request.url = url;
                request.caller = m_httpfetch_caller;
                request.request_id = m_httpfetch_next_id;
                request.timeout = 0;
                request.connect_timeout = m_httpfetch_timeout;
                httpfetch_async(request);
                // The reply carries only the id, and this map leads it back to the file.
                m_remote_file_transfers[m_httpfetch_next_id] = name;
                status.current_remote = remote;
                ++m_remotes[remote].active_count;
                ++m_httpfetch_active;
                ++m_httpfetch_next_id;
            }
        }
        // The bound follows while nothing walked so far can still need a remote.
        if (movingBound && (status.received || (status.current_remote < 0 && m_outstanding_hash_sets == 0)))
            m_name_bound = name;
        else
            movingBound = false;
    }
}

void ClientMediaDownloader::remoteMediaReceived(const HTTPFetchResult& fetch, Client* client)
{
    // Both the remote's open count and the file's current remote are released before the result is
    // judged, so a failed fetch frees its place too.
    auto transfer = m_remote_file_transfers.find(fetch.request_id);
    if (transfer == m_remote_file_transfers.end())
        return;
    // A copy, because the erase on the next line destroys the stored string.
    const std::string name = transfer->second;
    m_remote_file_transfers.erase(transfer);
    FileStatus& status = m_files[name];
    if (status.current_remote >= 0)
        --m_remotes[status.current_remote].active_count;
    status.current_remote = -1;
    // A failed fetch leaves the file to another remote or to the game server.
    if (!fetch.succeeded || status.received)
        return;
    // Content that fails its check or does not load leaves the file unreceived, so the next remote
    // on its list is tried.
    if (!checkAndLoad(name, status.sha1, fetch.data, false, client))
        return;
    status.received = true;
    ++m_uncached_received_count;
    reportProgress(client);
    if (m_uncached_received_count == m_uncached_count)
        client->notifyLoadingProgress(100, "entering game");
}

// ---- The game server ----

void ClientMediaDownloader::startConventionalTransfers(Client* client)
{
    // Without this return an empty list would still send a message, as request_media sends at
    // least one.
    if (m_uncached_received_count == m_uncached_count)
        return;
    std::vector<std::string> names;
    for (const auto& entry : m_files)
        if (!entry.second.received)
            names.push_back(entry.first);
    client->request_media(names);
}

void ClientMediaDownloader::conventionalTransferDone(const std::string& name, const std::string& data,
                                                     Client* client)
{
    auto it = m_files.find(name);
    if (it == m_files.end()) {
        errorstream << "Client: server sent media file that was" << "not announced, ignoring it: \"" << name << "\""
                    << std::endl;
        return;
    }
    FileStatus& status = it->second;
    if (status.received) {
        errorstream << "Client: server sent media file that we already" << "received, ignoring it: \"" << name
                    << "\"" << std::endl;
        return;
    }
    const std::string actual = sha1_digest(data);
    // The first mismatch sends a new request and counts nothing; the second goes on below and
    // counts the file as received.
    if (actual != status.sha1 && !status.asked_again) {
        // Damaged on the way, or the server's copy changed: one more try.
        infostream << "Client: Received media file " << hex_encode(status.sha1) << " \"" << name
                   << "\" mismatches actual checksum " << hex_encode(actual) << "; asking again" << std::endl;
        status.asked_again = true;
        client->request_media({name});
        return;
    }
    // Set before loading, and the result of loadChecked is not used: a file that matches but
    // cannot be loaded is still counted, so it does not hold up the join.
    status.received = true;
    ++m_uncached_received_count;
    if (m_uncached_received_count == m_uncached_count)
        client->notifyLoadingProgress(100, "entering game");
    if (actual == status.sha1) {
        loadChecked(name, status.sha1, data, false, client);
    } else {
        // Counted so that the join ends, but the world goes without it.
        errorstream << "Client: media file \"" << name << "\" failed its checksum twice; going on without it"
                    << std::endl;
        postNotification(notes::uiTextMessage, formatPrintf(getStrData("media_check_failed"), {name}));
    }
    reportProgress(client);
}

void ClientMediaDownloader::reportProgress(Client* client)
{
    // The second test also guards the division. The percentage is cut down to a whole number: 3 of
    // 8 gives 300 / 8 = 37. The text goes in through "%s", so a percent sign in it is not read as
    // a format.
    if (client->isMediaProgressShown() && m_uncached_count > 0)
        client->notifyMediaLoadingProgress(
            m_uncached_received_count * 100 / m_uncached_count, "%s",
            formatPrintf(getStrData("downloading"), {m_uncached_received_count, m_uncached_count}).c_str());
}

// Checks the digest first, so mismatching data never reaches the loaders or the cache.
bool ClientMediaDownloader::checkAndLoad(const std::string& name, const std::string& sha1, const std::string& data,
                                         bool is_from_cache, Client* client)
{
    const char* source = is_from_cache ? "Cached" : "Received";
    const std::string actual = sha1_digest(data);
    if (actual != sha1) {
        infostream << "Client: " << source << " media file " << hex_encode(sha1) << " \"" << name
                   << "\" mismatches actual checksum " << hex_encode(actual) << std::endl;
        return false;
    }
    return loadChecked(name, sha1, data, is_from_cache, client);
}

// Expects data whose digest the caller has already compared, which saves hashing it twice.
bool ClientMediaDownloader::loadChecked(const std::string& name, const std::string& sha1, const std::string& data,
                                        bool is_from_cache, Client* client)
{
    const std::string hashname = hex_encode(sha1);
    // Loading comes before caching, so a file the client refuses is not written to the cache.
    if (!client->loadMedia(data, name, hashname)) {
        infostream << "Client: " << "Failed to load " << (is_from_cache ? "cached" : "received") << " media: "
                   << hashname << " \"" << name << "\"" << std::endl;
        return false;
    }
    // A failed cache write is only logged and the file still counts as loaded.
    if (!is_from_cache && !m_media_cache.update(hashname, data))
        infostream << "Client: could not keep \"" << name << "\" in the media cache" << std::endl;
    return true;
}
