// Media transfer against real parts: files already here (shipped or in the media cache), a
// remote media server on a real local HTTP server, the game server as the fallback, the
// media cache under each file's SHA-1, the media name table file, and how each kind of file
// is loaded.
#include "WorldFixture.h"

#include "HttpStub.h"
#include "ImageBytes.h"
#include "LogCapture.h"
#include "ModelBytes.h"
#include "ResourceTree.h"
#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "util/base64.h"
#include "util/hex.h"
#include "util/sha1.h"
#include "world/ClientMediaDownloader.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

using namespace vxtest;

namespace {

struct MediaFile {
    std::string name;
    std::string data;
};

class WorldMedia : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The user folder and the search paths of the tree: "data" (shipped files) and the
        // media cache, as start-up sets them.
        host.userFolder = tree.userFolder();
        savedFiles = e2d::FileUtils::setDelegate(tree.makeFileUtils());
    }
    void TearDown() override
    {
        WorldFixture::TearDown();
        // What was installed before comes back (nothing, when nothing was: the next use
        // makes a plain instance), and whatever this test installed goes.
        e2d::FileUtils::setDelegate(std::move(savedFiles));
        if (tablesFromTree) {
            g_settings->remove("game_language");
            reloadStrRes();
        }
    }

    void announce(const std::vector<MediaFile>& files, const std::string& remotes = "")
    {
        proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA msg;
        for (const MediaFile& f : files) {
            auto* entry = msg.add_file_announcements();
            entry->set_name(f.name);
            entry->set_sha1_digest(base64_encode(sha1_digest(f.data)));
        }
        msg.set_remote_media(remotes);
        deliver(60, msg);
    }
    // The game server's answer, one file per MEDIA message.
    void serve(const std::vector<MediaFile>& files)
    {
        for (const MediaFile& f : files) {
            proto::PROTO_TOCLIENT_MEDIA media;
            media.set_num_bunches(1);
            media.set_bunch_i(0);
            auto* entry = media.add_namedatas();
            entry->set_name(f.name);
            entry->set_data(f.data);
            deliver(56, media);
        }
    }
    std::vector<std::string> requested(size_t occurrence = 1)
    {
        auto request = server.waitForMessage<proto::PROTO_TOSERVER_REQUEST_MEDIA>(64, occurrence);
        if (!request)
            return {"<none>"};
        return std::vector<std::string>(request->file_requests().begin(), request->file_requests().end());
    }
    // Frames until the client asked the game server for media (remote fetches run meanwhile).
    void framesUntilRequest(size_t occurrence = 1)
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                size_t n = 0;
                for (const ReceivedFrame& f : server.frames())
                    n += f.command == 64 ? 1 : 0;
                return n >= occurrence;
            },
            kWaitTimeout, [&] { frame(0.01f); }));
    }
    void framesUntilDone()
    {
        EXPECT_TRUE(waitUntil([&] { return client->getMediaDownloader() == nullptr; }, kWaitTimeout,
                              [&] { frame(0.01f); }));
    }
    std::string cached(const std::string& data) const
    {
        return tree.mediaCacheFolder() + sha1_hex(data);
    }
    static bool exists(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
    std::vector<int> mediaPercents() const
    {
        std::vector<int> out;
        for (const Posted& p : postsOf("game.ui.media.loadingbar"))
            out.push_back(p.percent);
        return out;
    }
    // A remote media server holding `files`: the hash-set answer and the files by SHA-1.
    void remoteHolds(HttpStub& stub, const std::vector<MediaFile>& files)
    {
        stub.on("POST", "/index.mth", [files](const HttpStub::Request& r) {
            std::vector<std::string> asked = ClientMediaDownloader::deSerializeHashSet(r.body);
            std::vector<std::string> have;
            for (const MediaFile& f : files)
                if (std::find(asked.begin(), asked.end(), sha1_digest(f.data)) != asked.end())
                    have.push_back(sha1_digest(f.data));
            return HttpStub::Reply{200, ClientMediaDownloader::serializeHashSet(have), "application/octet-stream"};
        });
        for (const MediaFile& f : files)
            stub.reply("GET", "/" + sha1_hex(f.data), HttpStub::Reply{200, f.data, "application/octet-stream"});
    }

    std::string tsrcHash(const std::string& name) const { return parts.tsrc->getStoredName(name); }

    ResourceTree tree;
    std::unique_ptr<e2d::FileUtils> savedFiles;
    bool tablesFromTree = false;
};

const MediaFile kPng{"stone.png", pngOfZeros(2, 2)};
const MediaFile kSound{"step.ogg", "ogg bytes"};
const MediaFile kTable{"Notes.csv", "id,value\n1,a\n"};

} // namespace

TEST_F(WorldMedia, AnnouncementsWithBadNamesOrDigestsOrRepeatsAreLoggedAndIgnored)
{
    makeClient();
    joinToState2();
    LogCapture log;
    proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA msg;
    const struct {
        std::string name;
        std::string sha1;
        const char* logged;
    } cases[] = {
        {"stone.png", std::string(19, 'x'), "ignoring illegal SHA1 sent by server"},
        {"../x.png", sha1_digest("x"), "ignoring illegal file name sent by server: \"../x.png\""},
        {"", sha1_digest("x"), "ignoring illegal file name sent by server: \"\""},
        {"dirt.png", sha1_digest("dirt"), nullptr},
        {"dirt.png", sha1_digest("dirt"), "ignoring duplicate media announcement sent by server: \"dirt.png\""},
    };
    for (const auto& c : cases) {
        auto* entry = msg.add_file_announcements();
        entry->set_name(c.name);
        entry->set_sha1_digest(base64_encode(c.sha1));
    }
    msg.set_remote_media("");
    deliver(60, msg);
    for (const auto& c : cases) {
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        }
    }
    ASSERT_NE(nullptr, client->getMediaDownloader());
    EXPECT_EQ(1, client->getMediaDownloader()->getTotalCount());
    EXPECT_EQ((std::vector<std::string>{"dirt.png"}), requested());
}

// Files already here are loaded without a request; a cached copy that no longer matches its
// SHA-1 is fetched again. Everything that arrives is kept under its SHA-1, and the name
// table written at the end is what the resource lookup finds at the next start.
TEST_F(WorldMedia, LocalFilesAreTakenAndTheRestComesFromTheGameServer)
{
    tree.addPlain("data/" + sha1_hex(kPng.data), kPng.data); // shipped under its SHA-1
    const MediaFile stale{"old.csv", "new content"};
    tree.addUserFile("cache/media/" + sha1_hex(stale.data), "what it was before");
    const std::string inCache = tree.addOverride("step.ogg", kSound.data);
    struct stat before;
    ASSERT_EQ(0, ::stat(inCache.c_str(), &before));

    makeClient();
    joinToState2();
    announce({kPng, kSound, stale, kTable});
    // Only the stale file and the missing one are asked for, in name order.
    EXPECT_EQ((std::vector<std::string>{"Notes.csv", "old.csv"}), requested());
    EXPECT_EQ(2, client->getMediaDownloader()->getUncachedCount());
    EXPECT_EQ(sha1_hex(kPng.data), tsrcHash("stone.png"));
    struct stat after;
    ASSERT_EQ(0, ::stat(inCache.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino); // not written again
    EXPECT_EQ(before.st_mtime, after.st_mtime);

    serve({kTable, stale});
    EXPECT_EQ((std::vector<int>{50, 100}), mediaPercents());
    framesUntilDone();
    EXPECT_EQ(1u, sentOf(65).size());
    for (const MediaFile& f : {kTable, stale})
        EXPECT_EQ(f.data, dir.read(cached(f.data))) << f.name;
    EXPECT_FALSE(exists(cached(kPng.data))); // a shipped file stays where it is

    // The table: one record per announced file, keys (SHA-1 of the lower-cased base name)
    // ascending, each followed by the stored name.
    const std::string table = dir.read(tree.overrideTablePath());
    std::vector<std::pair<std::string, std::string>> expected;
    for (const MediaFile& f : {kPng, kSound, stale, kTable})
        expected.emplace_back(ResourceTree::keyFor(f.name), sha1_hex(f.data));
    std::sort(expected.begin(), expected.end());
    std::string records;
    for (const auto& e : expected)
        records += e.first + e.second;
    EXPECT_EQ(records, table);
    EXPECT_EQ(ResourceTree::keyFor("notes.csv"), Client::mediaTableKey("Notes.csv"));

    // The client finds a name as announced and as the resource lookup asks for it.
    EXPECT_EQ(sha1_hex(kTable.data), client->getHashFileName("Notes.csv"));
    EXPECT_EQ(sha1_hex(kTable.data), client->getHashFileName("notes.csv"));
    EXPECT_EQ("absent.png", client->getHashFileName("absent.png"));
    // The next start: the resource lookup reads the table and finds the cached file.
    client.reset();
    VxFileUtils* lookup = VxFileUtils::create(tree.userFolder());
    EXPECT_EQ(cached(kTable.data), lookup->fullPathForFilename("ui/Notes.csv"));
    EXPECT_EQ(cached(kTable.data), lookup->fullPathForFilename("notes.csv"));
}

TEST_F(WorldMedia, ARemoteServerGivesWhatItHasAndTheGameServerTheRest)
{
    HttpStub remote;
    remoteHolds(remote, {kPng, kSound});
    makeClient();
    joinToState2();
    LogCapture log;
    announce({kPng, kSound, kTable}, " " + remote.baseUrl() + " ");
    framesUntilRequest();
    EXPECT_EQ((std::vector<std::string>{"Notes.csv"}), requested());
    EXPECT_TRUE(log.contains("Client: Adding remote server \"" + remote.baseUrl() + "\" for media download"));
    EXPECT_TRUE(log.contains("Failed to remote-fetch 1 files. Requesting them the usual way."));

    // The hash set asked for every file, in name order; then one GET per file it has.
    const std::vector<HttpStub::Request> asked = remote.requests();
    ASSERT_EQ(3u, asked.size());
    EXPECT_EQ("POST", asked[0].method);
    EXPECT_EQ("/index.mth", asked[0].path);
    EXPECT_EQ("application/octet-stream", asked[0].header("Content-Type"));
    EXPECT_EQ(std::string("MTHS\x00\x01", 6) + sha1_digest(kTable.data) + sha1_digest(kSound.data) +
                  sha1_digest(kPng.data),
              asked[0].body);
    std::vector<std::string> gets{asked[1].method + " " + asked[1].path, asked[2].method + " " + asked[2].path};
    std::sort(gets.begin(), gets.end());
    std::vector<std::string> wanted{"GET /" + sha1_hex(kPng.data), "GET /" + sha1_hex(kSound.data)};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(wanted, gets);
    EXPECT_EQ(sha1_hex(kPng.data), tsrcHash("stone.png"));

    serve({kTable});
    EXPECT_EQ((std::vector<int>{33, 66, 100}), mediaPercents());
    EXPECT_EQ("entering game", postsOf("game.loadingbar.screen").back().text);
    framesUntilDone();
    EXPECT_EQ(1u, sentOf(65).size());
    for (const MediaFile& f : {kPng, kSound, kTable})
        EXPECT_EQ(f.data, dir.read(cached(f.data))) << f.name;
    EXPECT_EQ(3u * VxFileUtils::kRecordSize, dir.read(tree.overrideTablePath()).size());
}

// A file that a remote sends damaged is fetched again from another remote, and the game
// server is not asked at all. The good remote answers only once the damaging one has sent
// everything, so that every file is tried there first.
TEST_F(WorldMedia, AFileARemoteSendsDamagedIsFetchedFromAnotherRemote)
{
    const MediaFile model{"tree.b3d", "model"};
    const std::vector<MediaFile> all{kPng, kSound, kTable, model};
    HttpStub damaging, good;
    remoteHolds(good, all);
    remoteHolds(damaging, all);
    for (const MediaFile& f : all)
        damaging.reply("GET", "/" + sha1_hex(f.data), HttpStub::Reply{200, f.data + " (damaged)"});
    good.holdReplies();
    makeClient();
    joinToState2();
    LogCapture log;
    announce(all, damaging.baseUrl() + "," + good.baseUrl());
    EXPECT_TRUE(waitUntil([&] { return damaging.requestCount() == 1 + all.size(); }, kWaitTimeout,
                          [&] { frame(0.01f); }));
    good.releaseReplies();
    framesUntilDone();
    EXPECT_TRUE(sentOf(64).empty());
    EXPECT_EQ(1u, sentOf(65).size());
    for (const MediaFile& f : all)
        EXPECT_TRUE(log.contains("\"" + f.name + "\" mismatches actual checksum")) << f.name;
    EXPECT_EQ(1 + all.size(), good.requestCount());
    EXPECT_EQ(1 + all.size(), damaging.requestCount());
    for (const MediaFile& f : all)
        EXPECT_EQ(f.data, dir.read(cached(f.data))) << f.name;
}

TEST_F(WorldMedia, RemoteServersThatCannotHelpLeaveTheirFilesToTheGameServer)
{
    const struct {
        const char* what;
        std::function<void(HttpStub&)> setUp;
        const char* logged;
        size_t fileRequests; // GETs the remote sees
    } cases[] = {
        {"no hash set (404): every file by SHA-1", [](HttpStub&) {},
         "Enabling compatibility mode for remote server", 2},
        {"a set with another signature",
         [](HttpStub& s) { s.reply("POST", "/index.mth", HttpStub::Reply{200, std::string("MTHX\x00\x01", 6)}); },
         "sent invalid hash set: ClientMediaDownloader::deSerializeHashSet: invalid hash set file signature", 0},
        {"a set of another version",
         [](HttpStub& s) { s.reply("POST", "/index.mth", HttpStub::Reply{200, std::string("MTHS\x00\x02", 6)}); },
         "unsupported hash set file version", 0},
        {"a set of a bad size",
         [](HttpStub& s) { s.reply("POST", "/index.mth", HttpStub::Reply{200, std::string("MTHS\x00\x01xyz", 9)}); },
         "invalid hash set file size", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpStub remote;
        c.setUp(remote);
        LogCapture log;
        makeClient();
        joinToState2();
        const size_t requestsBefore = sentOf(64).size();
        announce({kPng, kSound}, remote.baseUrl());
        framesUntilRequest(requestsBefore + 1);
        EXPECT_EQ((std::vector<std::string>{"step.ogg", "stone.png"}), requested(requestsBefore + 1));
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(1 + c.fileRequests, remote.requestCount());
        serve({kPng, kSound});
        framesUntilDone();
        client.reset();
        for (const MediaFile& f : {kPng, kSound})
            std::remove(cached(f.data).c_str());
    }
}

TEST_F(WorldMedia, WithRemoteServersSwitchedOffEverythingComesFromTheGameServerInNameOrder)
{
    g_settings->set("enable_remote_media_server", "false");
    HttpStub remote;
    remoteHolds(remote, {kPng, kSound, kTable});
    makeClient();
    joinToState2();
    announce({kSound, kPng, kTable}, remote.baseUrl());
    EXPECT_EQ((std::vector<std::string>{"Notes.csv", "step.ogg", "stone.png"}), requested());
    EXPECT_TRUE(client->getMediaDownloader()->getRemoteServers().empty());
    serve({kSound, kPng, kTable});
    framesUntilDone();
    EXPECT_EQ(0u, remote.requestCount());
    g_settings->remove("enable_remote_media_server");
}

// A file from the game server that fails its SHA-1 is asked for once more; a second failure
// still counts (the join ends), is logged and is told to the player.
TEST_F(WorldMedia, AFileFromTheGameServerThatFailsItsChecksumIsAskedForOnceMore)
{
    for (bool secondIntact : {true, false}) {
        SCOPED_TRACE(secondIntact ? "the second copy is intact" : "the second copy fails too");
        makeClient();
        joinToState2();
        posts.clear();
        LogCapture log;
        const size_t before = sentOf(64).size();
        announce({kTable});
        serve({{kTable.name, "damaged"}});
        ASSERT_NE(nullptr, client->getMediaDownloader());
        EXPECT_EQ(0, client->getMediaDownloader()->getReceivedCount());
        EXPECT_EQ((std::vector<std::string>{"Notes.csv"}), requested(before + 2));
        serve({{kTable.name, secondIntact ? kTable.data : "damaged again"}});
        framesUntilDone();
        EXPECT_EQ((std::vector<int>{100}), mediaPercents());
        EXPECT_EQ(secondIntact, exists(cached(kTable.data)));
        EXPECT_EQ(!secondIntact, log.contains("media file \"Notes.csv\" failed its checksum twice"));
        EXPECT_EQ(secondIntact ? 0u : 1u, postsOf("game.ui.textmessage").size());
        // No third request.
        EXPECT_EQ(before + 2, sentOf(64).size());
        client.reset();
        std::remove(cached(kTable.data).c_str());
    }
}

TEST_F(WorldMedia, EachKindOfFileIsLoadedByItsEnding)
{
    makeClient();
    TextureSource& tsrc = *parts.tsrc;
    std::string framesPlist(197, ' ');
    framesPlist += "frames and more";
    const struct {
        std::string name;
        std::string data;
        bool loaded;
        const char* logged;
    } cases[] = {
        {"grass.png", pngOfZeros(4, 4), true, nullptr},
        {"broken.png", "not a picture", false, "Cannot create image from data of file \"broken.png\""},
        {"step.1.ogg", "sound", true, nullptr},
        {"tree.b3d", "model bytes", true, nullptr},
        {"modtexpak.plist", framesPlist, true, nullptr},
        {"icons.plist", framesPlist, true, nullptr},
        {"small.plist", std::string(100, 'p'), true, nullptr},
        {"layout.csb", "layout", true, nullptr},
        {"readme.txt", "text", true, "Don't know how to load file \"readme.txt\""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.loaded, client->loadMedia(c.data, c.name, "stored-" + c.name)) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        }
    }
    EXPECT_EQ("stored-grass.png", tsrc.getStoredName("grass.png"));
    EXPECT_EQ("", tsrc.getStoredName("broken.png"));
    EXPECT_TRUE(client->hasMeshData("tree.b3d"));
    EXPECT_EQ(framesPlist, tsrc.texturePackPlist());
    const auto sheets = tsrc.iconSheets();
    ASSERT_EQ(1u, sheets.size());
    EXPECT_EQ(framesPlist, sheets.at("icons"));
}

// Models come from the server and are read by the checked reader: a damaged one gives no
// mesh and one log line however often it is asked for, a model of a format the client does
// not read is refused the same way, and a sound one reads with its texture from the texture
// source.
TEST_F(WorldMedia, ModelsThatDoNotReadGiveNoMeshAndAreLoggedOnce)
{
    tree.addPlain("data/mob_boar.png", gameModel("mob_boar.png"));
    makeClient();
    ASSERT_TRUE(client->loadMedia(gameModel("mob_boar.ms3d"), "mob_boar.ms3d", "stored"));
    irr::scene::IAnimatedMesh* boar = client->getMesh("mob_boar.ms3d");
    ASSERT_NE(nullptr, boar);
    EXPECT_EQ(6u, static_cast<irr::scene::ISkinnedMesh*>(boar)->getJointCount());
    irr::video::ITexture* skin = parts.tsrc->getTexture("mob_boar.png");
    EXPECT_NE(nullptr, skin);
    EXPECT_EQ(skin, boar->getMeshBuffer(0)->getMaterial().getTexture(0));
    boar->drop();

    std::vector<DamagedModel> models = damagedModels();
    models.push_back({"a model of another format", "xof 0303txt 0032\n"});
    for (size_t i = 0; i < models.size(); ++i) {
        const std::string name = "model" + std::to_string(i) + (i + 1 == models.size() ? ".x" : ".ms3d");
        ASSERT_TRUE(client->loadMedia(models[i].bytes, name, "stored")) << models[i].label;
        LogCapture log;
        EXPECT_EQ(nullptr, client->getMesh(name)) << models[i].label;
        EXPECT_EQ(nullptr, client->getMesh(name)) << models[i].label;
        const std::string line = "cannot read the model \"" + name + "\"";
        EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(),
                                   [&](const std::string& l) { return l.find(line) != std::string::npos; }))
            << models[i].label;
    }
    // New data under a name is read afresh.
    ASSERT_TRUE(client->loadMedia(gameModel("mob_boar.ms3d"), "model0.ms3d", "stored"));
    boar = client->getMesh("model0.ms3d");
    EXPECT_NE(nullptr, boar);
    if (boar)
        boar->drop();
}

// An image medium is tested by the capped decoder alone: a picture larger than it takes, or
// a header declaring more than any texture may hold, is refused instead of being decoded by
// the driver (which pins or fails to find the memory for it); pictures it reads load.
TEST_F(WorldMedia, ImageMediaTheDecoderRefusesAreNotLoaded)
{
    makeClient();
    TextureSource& tsrc = *parts.tsrc;
    const std::string tga = tgaFile(2, 1, 2, 24, 0, "\x10\x20\x30\x40\x50\x60");
    const struct {
        std::string name;
        std::string data;
        bool loaded;
    } cases[] = {
        {"wide.png", pngOfZeros(8192, 8192), false},
        {"vast.tga", tgaFile(40000, 40000, 2, 32, 8, std::string(64, '\0')), false},
        {"vast.bmp", bmpFile(40000, 40000, 24, std::string(64, '\0')), false},
        {"stone.pcx", std::string(128, '\x0a'), false},
        {"small.tga", tga, true},
        {"small.bmp", bmpFile(1, 1, 24, std::string("\x01\x02\x03\0", 4)), true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.loaded, client->loadMedia(c.data, c.name, "stored-" + c.name)) << c.name;
        EXPECT_EQ(!c.loaded, log.contains("Cannot create image from data of file \"" + c.name + "\"")) << c.name;
        EXPECT_EQ(c.loaded ? "stored-" + c.name : "", tsrc.getStoredName(c.name)) << c.name;
    }
}

// The media name table is written whole beside the old one and renamed over it: when the
// write fails (here the file size limit stops it part way, as a full disk would), the table
// of the last session stays as it was and the failure is logged.
TEST_F(WorldMedia, ATableWriteThatFailsLeavesThePreviousTableWhole)
{
    const std::string previous = ResourceTree::record(ResourceTree::keyFor("old.png"), sha1_hex("old"));
    tree.addUserFile("cache/media/" + std::string(ResourceTree::kTableFileName), previous);
    makeClient();
    for (int i = 0; i < 8; ++i)
        client->addHashFile("file" + std::to_string(i) + ".png", sha1_hex(std::to_string(i)));
    LogCapture log;
    {
        struct rlimit saved;
        ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
        struct rlimit small = saved;
        small.rlim_cur = 200; // two and a half records
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
        client->saveResHashIndexTableFile();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(previous, dir.read(tree.overrideTablePath()));
    EXPECT_TRUE(log.contains("could not write the media name table"));
    // With room, the new table replaces it.
    client->saveResHashIndexTableFile();
    EXPECT_EQ(8u * 80u, dir.read(tree.overrideTablePath()).size());
}

// The string tables may come as server media, so their texts are never printf formats:
// conversions without an argument stay as they are written.
TEST_F(WorldMedia, TableTextsOfTheProgressAndTheChecksumWarningAreFormattedSafely)
{
    tree.addPlain("conf/strres.csv", "id,value\ndownloading,%n%s%s%s of %d\nmedia_check_failed,%s %s%n lost\n");
    g_settings->set("game_language", "");
    reloadStrRes();
    tablesFromTree = true;
    makeClient();
    joinToState2();
    posts.clear();
    announce({kTable, kSound});
    serve({kTable, {kSound.name, "bad"}, {kSound.name, "worse"}});
    framesUntilDone();
    const std::vector<Posted> progress = postsOf("game.ui.media.loadingbar");
    ASSERT_EQ(2u, progress.size());
    EXPECT_EQ("%n12%s of %d", progress[0].text);
    EXPECT_EQ("%n22%s of %d", progress[1].text);
    ASSERT_EQ(1u, postsOf("game.ui.textmessage").size());
    EXPECT_EQ("step.ogg %s%n lost", postsOf("game.ui.textmessage")[0].text);
}
