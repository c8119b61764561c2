#pragma once
// The media downloader of one join: every file the server announced (name and raw SHA-1),
// the remote media servers it named, and which files have arrived.
//
// The first step takes what is already here: each file is asked of the 2D engine's file
// utilities under its SHA-1 in hexadecimal (shipped resources and the media cache folder
// among the search paths), then of the media cache itself. The rest comes from the remote
// media servers over the engine's HTTP fetch when there are any (a POST of the needed
// SHA-1s to "<base>index.mth", answered by the set of those the server has, then a GET of
// "<base><hex SHA-1>" for each file, spread over the servers by their open requests), and
// what they cannot give is asked of the game server in REQUEST_MEDIA. Every file that
// arrives is checked against its SHA-1, handed to the client's loader and kept in the
// media cache under its SHA-1.
//
// A file from the game server that fails its SHA-1 is asked for once more; when it fails
// again it is counted as received all the same (so the join ends), logged, and the player
// is told.
//
// GL thread only; the HTTP requests run on the fetch thread and are collected by step.
#include <map>
#include <string>
#include <vector>

#include "FileCache.h"

class Client;

class ClientMediaDownloader {
public:
    struct FileStatus {
        bool received = false;
        std::string sha1;              // 20 raw bytes
        int current_remote = -1;       // the remote asked now, -1 when none
        std::vector<int> available_remotes;
        bool asked_again = false;      // asked of the game server a second time
    };
    struct RemoteServerStatus {
        std::string baseurl;
        int active_count = 0;
    };

    // Announced names are entered into the client's media name map and table; the media
    // cache is "<user folder>/cache/media".
    explicit ClientMediaDownloader(Client* client);
    ~ClientMediaDownloader();
    ClientMediaDownloader(const ClientMediaDownloader&) = delete;
    ClientMediaDownloader& operator=(const ClientMediaDownloader&) = delete;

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
    std::vector<std::string> getRemoteServers() const;
    const FileCache& getMediaCache() const { return m_media_cache; }

    // The required hash set: "MTHS", version 1 (big-endian 16 bits), then the raw SHA-1s.
    static std::string serializeHashSet(const std::vector<std::string>& sha1s);
    // Throws SerializationError (size, signature or version) on a bad set.
    static std::vector<std::string> deSerializeHashSet(const std::string& data);

private:
    void initialStep(Client* client);
    void initialRemoteTransfer();
    void startRemoteMediaTransfers();
    void remoteHashSetReceived(const struct HTTPFetchResult& fetch);
    void remoteMediaReceived(const struct HTTPFetchResult& fetch, Client* client);
    void startConventionalTransfers(Client* client);
    // The media progress after a file was counted, while it is shown.
    void reportProgress(Client* client);
    bool checkAndLoad(const std::string& name, const std::string& sha1, const std::string& data, bool is_from_cache,
                      Client* client);
    // checkAndLoad once the SHA-1 is known to match.
    bool loadChecked(const std::string& name, const std::string& sha1, const std::string& data, bool is_from_cache,
                     Client* client);

    Client* m_client;
    std::map<std::string, FileStatus> m_files;
    std::vector<RemoteServerStatus> m_remotes;
    std::map<unsigned long, std::string> m_remote_file_transfers;
    // Files named at or before it need no more remote work.
    std::string m_name_bound;
    FileCache m_media_cache;
    bool m_initial_step_done = false;
    int m_uncached_count = 0;
    int m_uncached_received_count = 0;

    unsigned long m_httpfetch_caller = 0;
    unsigned long m_httpfetch_next_id = 0;
    long m_httpfetch_timeout = 0;
    int m_httpfetch_active = 0;
    int m_httpfetch_active_limit = 0;
    int m_outstanding_hash_sets = 0;
};
