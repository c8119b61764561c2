#pragma once
// The media downloader of one join: the files the server announced (name and raw SHA-1),
// the remote media servers it named, and which files have arrived.
//
// The first step decides what is still needed and asks the game server for it in one
// REQUEST_MEDIA; files then arrive in MEDIA messages (conventionalTransferDone). An
// announcement that needs no file is complete at its first step. Taking files from the
// shipped resources and the media cache, and fetching them from remote media servers
// over HTTP, come with the media transfer proper: until then every announced file is
// fetched from the game server and remote servers are only recorded. Accepted files are
// written into the media cache ("<user folder>/cache/media/<SHA-1>"), from which the
// texture source reads images by their media names.
//
// GL thread only.
#include <map>
#include <string>
#include <vector>

class Client;

class ClientMediaDownloader {
public:
    struct FileStatus {
        bool received = false;
        std::string sha1; // 20 raw bytes
    };

    // Announced names are entered into the client's media name map and table.
    explicit ClientMediaDownloader(Client* client) : m_client(client) {}

    bool isStarted() const { return m_initial_step_done; }
    // Every file still needed at the first step has arrived.
    bool isDone() const { return m_initial_step_done && m_uncached_received_count == m_uncached_count; }

    void addFile(const std::string& name, const std::string& sha1);
    void addRemoteServer(const std::string& baseurl);
    void step(Client* client);
    void conventionalTransferDone(const std::string& name, const std::string& data, Client* client);

    int getTotalCount() const { return static_cast<int>(m_files.size()); }
    int getUncachedCount() const { return m_uncached_count; }
    int getReceivedCount() const { return m_uncached_received_count; }
    const std::vector<std::string>& getRemoteServers() const { return m_remotes; }

private:
    void initialStep(Client* client);
    bool checkAndLoad(const std::string& name, const std::string& sha1, const std::string& data, Client* client);
    // Writes an accepted file into the media cache folder of the user folder.
    void storeInCache(const std::string& hashname, const std::string& data, Client* client);

    Client* m_client;
    std::map<std::string, FileStatus> m_files;
    std::vector<std::string> m_remotes;
    bool m_initial_step_done = false;
    int m_uncached_count = 0;
    int m_uncached_received_count = 0;
};
