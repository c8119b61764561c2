#include "VxServerList.h"

#include "VxHttpFetch.h"
#include "VxJson.h"

#include "app/core/VxCsvHelper.h"

#include "Settings.h"
#include "platform/FileUtils.h"
#include "services/Log.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>

namespace ServerList {

namespace {

const char* const kDefaultFile = "serverlist.json";

std::mutex g_fetcherMutex;
Fetcher g_fetcher;

bool defaultFetch(const std::string& url, std::string& body)
{
    std::string error;
    if (vxHttpGet(url, body, error))
        return true;
    e2d::log("server list: %s", error.c_str());
    return false;
}

Json::Value parseDocument(const std::string& text)
{
    Json::Value document;
    if (text.empty() || !vxParseJson(text, document))
        return Json::Value();
    return document;
}

} // namespace

void setFetcher(Fetcher fetcher)
{
    std::lock_guard<std::mutex> lock(g_fetcherMutex);
    g_fetcher = std::move(fetcher);
}

Json::Value getOnlineJson(const std::string& url, const std::string& savePath)
{
    Fetcher fetch;
    {
        std::lock_guard<std::mutex> lock(g_fetcherMutex);
        fetch = g_fetcher ? g_fetcher : Fetcher(defaultFetch);
    }
    std::string body;
    if (url.empty() || !fetch(url, body))
        return Json::Value();
    Json::Value document = parseDocument(body);
    if (!document.empty())
        saveServerList(document, savePath);
    return document;
}

Json::Value getOnlineJson(const std::string& url)
{
    return getOnlineJson(url, getLocalFilePath());
}

void saveServerList(const Json::Value& document, const std::string& path)
{
    if (path.empty())
        return;
    // A temporary file of this save's own beside the copy (two fetches may save at once),
    // renamed over it: a reader sees the old copy or the new.
    e2d::FileUtils::getInstance()->writeStringToFile(vxCompactJson(document) + "\n", path);
}

void saveServerList(const Json::Value& document)
{
    saveServerList(document, getLocalFilePath());
}

std::string getLocalFilePath()
{
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    const std::string client = files->getWritablePath() + "data/client/";
    const std::string folder = client + "serverlist/";
    files->createDirectory(client);
    files->createDirectory(folder);
    const std::string file = g_settings->get("local_serverlist_file");
    return folder + (file.empty() ? std::string(kDefaultFile) : file);
}

Json::Value getLocalJson()
{
    // Read directly: the resource lookup would take a missing copy for the shipped list, which
    // has the same base name.
    const std::string path = getLocalFilePath();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Json::Value();
    std::ifstream in(path, std::ios::binary);
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        e2d::log("server list: cannot read the saved copy: %s", e.what());
        return Json::Value();
    }
    return parseDocument(text);
}

std::string getShippedFilePath()
{
    return VxCsvHelper::localizedFileName("_serverlist.json", "serverlist.json");
}

Json::Value getShippedJson()
{
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    const std::string name = getShippedFilePath();
    if (!files->isFileExist(name))
        return Json::Value();
    return parseDocument(files->getStringFromFile(name));
}

std::vector<Json::Value> getServerList(const Json::Value& document)
{
    std::vector<Json::Value> out;
    if (!document.isObject() || !document["list"].isArray())
        return out;
    for (const Json::Value& entry : document["list"])
        if (entry.isObject())
            out.push_back(entry);
    return out;
}

int entryInt(const Json::Value& entry, const char* member)
{
    if (!entry.isObject())
        return 0;
    const Json::Value& v = entry[member];
    if (v.isInt())
        return v.asInt();
    // A number as text, as some lists write ids and ports.
    if (v.isString())
        return static_cast<int>(Settings::parseInteger(v.asString()));
    return 0;
}

std::string entryText(const Json::Value& entry, const char* member)
{
    if (!entry.isObject())
        return std::string();
    const Json::Value& v = entry[member];
    if (v.isString())
        return v.asString();
    if (v.isInt())
        return std::to_string(v.asInt());
    return std::string();
}

std::string entryAddress(const Json::Value& entry)
{
    const std::string preferred = entryText(entry, "address2");
    return preferred.empty() ? entryText(entry, "address") : preferred;
}

const Json::Value* findEntryById(const std::vector<Json::Value>& list, const std::string& id)
{
    for (const Json::Value& entry : list)
        if (std::to_string(entryInt(entry, "id")) == id)
            return &entry;
    return nullptr;
}

void chooseEntry(const Json::Value& entry)
{
    g_settings->set("address", entryAddress(entry));
    g_settings->set("port", std::to_string(entryInt(entry, "port")));
    g_settings->set("serverlist_id", std::to_string(entryInt(entry, "id")));
}

} // namespace ServerList
