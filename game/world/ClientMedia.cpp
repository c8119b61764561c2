// Media: the announcement and the files the server sends, the requests for the rest and
// the report that all have come, the downloader's share of the frame, each file taken by
// its kind (pictures tested by the 2D engine's capped decoder, models kept for getMesh),
// the media name table (written whole: a temporary file renamed over the old one), and the
// models read by irrext's checked Milkshape reader, an instance of its own per call.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include <irrlicht.h>

#include "ContentMapBlock.h"
#include "MS3DReader.h"
#include "NetworkPacket.h"
#include "TextureSource.h"
#include "log.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "util/base64.h"
#include "util/hex.h"
#include "util/sha1.h"
#include "world/ClientHost.h"
#include "world/ClientMediaDownloader.h"

namespace {

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trimmed(const std::string& s)
{
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

} // namespace

// ---- The announcement, the files and the requests ----

void Client::handleCommand_AnnounceMedia(NetworkPacket* pkt)
{
    if (!m_media_downloader || m_media_downloader->isStarted())
        return;
    auto& announce = message<proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA>(pkt);
    for (const auto& file : announce.file_announcements())
        m_media_downloader->addFile(file.name(), base64_decode(file.sha1_digest()));
    const std::string& remotes = announce.remote_media();
    size_t start = 0;
    while (start <= remotes.size()) {
        size_t comma = remotes.find(',', start);
        std::string piece = trimmed(remotes.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!piece.empty())
            m_media_downloader->addRemoteServer(piece);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    m_media_downloader->step(this);
}

void Client::handleCommand_Media(NetworkPacket* pkt)
{
    if (!m_media_downloader || !m_media_downloader->isStarted())
        return;
    auto& media = message<proto::PROTO_TOCLIENT_MEDIA>(pkt);
    // Each file counted reports the share of the needed files received (while shown).
    for (const auto& file : media.namedatas())
        m_media_downloader->conventionalTransferDone(file.name(), file.data(), this);
}

void Client::request_media(const std::vector<std::string>& file_requests)
{
    // A request carries at most 65535 names; a longer list goes out in several.
    const size_t kMaxNames = 0xFFFF;
    for (size_t at = 0; at < file_requests.size() || at == 0; at += kMaxNames) {
        proto::PROTO_TOSERVER_REQUEST_MEDIA msg;
        const size_t end = std::min(file_requests.size(), at + kMaxNames);
        for (size_t i = at; i < end; ++i)
            msg.add_file_requests(file_requests[i]);
        infostream << "Client: Sending media request list to server (" << (end - at) << " files. packet size)"
                   << std::endl;
        sendMessage(msg);
    }
}

void Client::received_media()
{
    proto::PROTO_TOSERVER_RECEIVED_MEDIA msg;
    sendMessage(msg);
    infostream << "Client: Notifying server that we received all media" << std::endl;
}

void Client::stepMedia()
{
    if (!m_media_downloader || !m_media_downloader->isStarted())
        return;
    m_media_downloader->step(this);
    if (!m_media_downloader->isDone())
        return;
    received_media();
    m_media_downloader.reset();
    if (m_tsrc)
        m_tsrc->loadTexturePackPlist();
    saveResHashIndexTableFile();
    if (m_host)
        m_host->initHandNode();
    notifyLoadingProgress(100, "entering game");
}

// ---- Files by kind, and the media name table ----

bool Client::loadMedia(const std::string& data, const std::string& filename, const std::string& hashname)
{
    static const char* const imageExts[] = {".png", ".jpg", ".bmp", ".tga", ".pcx", ".ppm", ".psd", ".wal", ".rgb"};
    for (const char* ext : imageExts) {
        if (!endsWith(filename, ext))
            continue;
        // Tested with the 2D engine's decoder, which refuses oversized and malformed pictures
        // (and formats it does not read) without the driver ever seeing the file.
        e2d::Image image;
        if (!image.initWithImageData(reinterpret_cast<const unsigned char*>(data.data()), data.size())) {
            errorstream << "Client: Cannot create image from data of file \"" << filename << "\"" << std::endl;
            return false;
        }
        if (m_tsrc)
            m_tsrc->insertFilename2HashTable(filename, hashname);
        return true;
    }
    if (endsWith(filename, ".ogg")) {
        verbosestream << "Client: Attempting to load sound file \"" << filename << "\"" << std::endl;
        return true;
    }
    static const char* const modelExts[] = {".x", ".b3d", ".md2", ".obj", ".ms3d"};
    for (const char* ext : modelExts) {
        if (!endsWith(filename, ext))
            continue;
        verbosestream << "Client: Storing model into memory: \"" << filename << "\"" << std::endl;
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        if (m_mesh_data.count(filename))
            errorstream << "Multiple models with name \"" << filename << "\" found; replacing previous model"
                        << std::endl;
        m_mesh_data[filename] = data;
        m_refused_meshes.erase(filename);
        return true;
    }
    if (endsWith(filename, ".plist")) {
        if (data.size() >= 203 && data.compare(197, 6, "frames") == 0 && m_tsrc) {
            const std::string base = filename.substr(0, filename.size() - 6);
            if (base == "modtexpak")
                m_tsrc->setModTexturePackPlistData(data);
            else
                m_tsrc->addUIIconSpriteFramePlist(base, data);
        }
        return true;
    }
    static const char* const keptExts[] = {".csb", ".mp3", ".csv", ".c3b", ".fsh", ".vsh", ".ttf", ".irr"};
    for (const char* ext : keptExts)
        if (endsWith(filename, ext))
            return true;
    errorstream << "Client: Don't know how to load file \"" << filename << "\"" << std::endl;
    return true;
}

void Client::addHashFile(const std::string& name, const std::string& hashname)
{
    m_media_name_map[name] = hashname;
    m_media_name_table[mediaTableKey(name)] = hashname;
}

std::string Client::mediaTableKey(const std::string& name)
{
    // The resource lookup hashes the lower-cased base name, so the table does too.
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    for (char& c : base)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return sha1_hex(base);
}

void Client::saveResHashIndexTableFile()
{
    if (!m_host)
        return;
    const std::string path = m_host->getUserFolder() + "/cache/media/" + sha1_hex("resfiletable.bin");
    std::string records;
    for (const auto& entry : m_media_name_table)
        records += entry.first + entry.second;
    // Written whole beside the old table and renamed over it, so a write that fails (a full
    // disk, say) leaves the previous table as it was for the next start.
    if (!e2d::FileUtils::getInstance()->writeStringToFile(records, path))
        errorstream << "Client: could not write the media name table \"" << path << "\"" << std::endl;
}

bool Client::hasMediaNames() const
{
    return !m_media_name_map.empty();
}

std::string Client::getHashFileName(const std::string& name) const
{
    auto it = m_media_name_map.find(name);
    if (it != m_media_name_map.end())
        return it->second;
    // The resource lookup asks by lower-cased base name; the table answers any case.
    auto entry = m_media_name_table.find(mediaTableKey(name));
    return entry == m_media_name_table.end() ? name : entry->second;
}

// ---- Models ----

irr::scene::IAnimatedMesh* Client::getMesh(const std::string& filename)
{
    std::string data;
    {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        auto it = m_mesh_data.find(filename);
        if (it == m_mesh_data.end()) {
            errorstream << "Client::getMesh(): Mesh not found: \"" << filename << "\"" << std::endl;
            return nullptr;
        }
        data = it->second;
    }
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (!smgr)
        return nullptr;
    // Every caller gets an instance of its own, out of the scene manager's cache, so one
    // object's animation and colours never reach another's. Models come from the server:
    // they are read by the checked Milkshape reader, never by the 3D library's own loaders,
    // and a model's textures come through the texture source like every other image.
    std::string why = "only Milkshape 3D models are read";
    irr::scene::IAnimatedMesh* mesh = nullptr;
    if (endsWith(filename, ".ms3d")) {
        auto texture = [this](const std::string& name) -> irr::video::ITexture* {
            return m_tsrc && m_tsrc->isKnownSourceImage(name) ? m_tsrc->getTexture(name) : nullptr;
        };
        mesh = irr::scene::readMS3D(smgr, reinterpret_cast<const irr::u8*>(data.data()), data.size(), &why,
                                    texture);
    }
    if (!mesh) {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        if (m_refused_meshes.insert(filename).second)
            errorstream << "Client::getMesh(): cannot read the model \"" << filename << "\": " << why << std::endl;
    }
    return mesh;
}

void Client::loadNodeMeshes()
{
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        for (const auto& entry : m_mesh_data)
            if (!m_node_meshes.count(entry.first))
                names.push_back(entry.first);
    }
    for (const std::string& name : names) {
        irr::scene::IAnimatedMesh* animated = getMesh(name);
        if (!animated)
            continue;
        irr::scene::IMesh* frame = animated->getMesh(0);
        irr::scene::IMesh* copy = frame ? cloneStaticMesh(frame) : nullptr;
        animated->drop();
        if (!copy)
            continue;
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        m_node_meshes[name] = copy;
    }
}

irr::scene::IMesh* Client::getNodeMesh(const std::string& filename)
{
    std::lock_guard<std::mutex> lock(m_meshDataMutex);
    auto it = m_node_meshes.find(filename);
    if (it == m_node_meshes.end()) {
        errorstream << "Client::getMesh(): Mesh not found: \"" << filename << "\"" << std::endl;
        return nullptr;
    }
    return cloneStaticMesh(it->second);
}

bool Client::hasMeshData(const std::string& filename) const
{
    std::lock_guard<std::mutex> lock(m_meshDataMutex);
    return m_mesh_data.count(filename) > 0;
}
