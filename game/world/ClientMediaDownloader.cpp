#include "world/ClientMediaDownloader.h"

#include "Settings.h"
#include "log.h"
#include "util/hex.h"
#include "util/sha1.h"
#include "world/Client.h"
#include "world/ClientHost.h"
#include "platform/FileUtils.h"

namespace {
bool isLegalMediaName(const std::string& name)
{
    static const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string::npos;
}
} // namespace

void ClientMediaDownloader::addFile(const std::string& name, const std::string& sha1)
{
    if (m_files.count(name)) {
        errorstream << "Client: ignoring duplicate media announcement sent by server: \"" << name << "\"" << std::endl;
        return;
    }
    if (!isLegalMediaName(name)) {
        errorstream << "Client: ignoring illegal file name sent by server: \"" << name << "\"" << std::endl;
        return;
    }
    if (sha1.size() != 20) {
        errorstream << "Client: ignoring illegal SHA1 sent by server: " << hex_encode(sha1) << " \"" << name << "\""
                    << std::endl;
        return;
    }
    m_files[name].sha1 = sha1;
    m_client->addHashFile(name, hex_encode(sha1));
}

void ClientMediaDownloader::addRemoteServer(const std::string& baseurl)
{
    if (!g_settings->getBool("enable_remote_media_server"))
        return;
    infostream << "Client: Adding remote server \"" << baseurl << "\" for media download" << std::endl;
    m_remotes.push_back(baseurl);
}

void ClientMediaDownloader::step(Client* client)
{
    if (!m_initial_step_done)
        initialStep(client);
}

void ClientMediaDownloader::initialStep(Client* client)
{
    m_initial_step_done = true;
    m_uncached_count = static_cast<int>(m_files.size());
    if (m_uncached_count == 0)
        return;
    client->showMediaload();
    client->notifyLoadingProgress(0, "loading media from network");
    std::vector<std::string> missing;
    for (const auto& entry : m_files)
        if (!entry.second.received)
            missing.push_back(entry.first);
    client->request_media(missing);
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
    if (it->second.received) {
        errorstream << "Client: server sent media file that we already" << "received, ignoring it: \"" << name
                    << "\"" << std::endl;
        return;
    }
    it->second.received = true;
    ++m_uncached_received_count;
    if (m_uncached_received_count == m_uncached_count)
        client->notifyLoadingProgress(100, "entering game");
    checkAndLoad(name, it->second.sha1, data, client);
}

bool ClientMediaDownloader::checkAndLoad(const std::string& name, const std::string& sha1, const std::string& data,
                                         Client* client)
{
    const std::string actual = sha1_digest(data);
    if (actual != sha1) {
        infostream << "Client: Received media file " << hex_encode(sha1) << " \"" << name
                   << "\" mismatches actual checksum " << hex_encode(actual) << std::endl;
        return false;
    }
    const std::string hashname = hex_encode(sha1);
    if (!client->loadMedia(data, name, hashname)) {
        infostream << "Client: Failed to load received media: " << hashname << " \"" << name << "\"" << std::endl;
        return false;
    }
    storeInCache(hashname, data, client);
    return true;
}

void ClientMediaDownloader::storeInCache(const std::string& hashname, const std::string& data, Client* client)
{
    // Stored under the content's SHA-1, where the resource lookup finds it by the media name.
    if (!client->getHost())
        return;
    const std::string folder = client->getHost()->getUserFolder() + "/cache/media";
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        errorstream << "Client: " << "Could not create media cache directory: " << folder << std::endl;
        return;
    }
    const e2d::Data bytes(data.begin(), data.end());
    if (!files->writeToFile(folder + "/" + hashname, bytes))
        errorstream << "Client: could not store media " << hashname << " in the media cache" << std::endl;
}
