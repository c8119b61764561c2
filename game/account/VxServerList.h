#pragma once
// The server list's files: the JSON document fetched from the server-list service, its saved
// copy in the user folder ("client/serverlist/" + the setting "local_serverlist_file", one line
// of compact JSON and a newline) and the list shipped with the app ("conf/serverlist.json", or
// "conf/<lang>/<lang>_serverlist.json").
//
// Server entry: a JSON object with "id", "name", "address", "address2" (preferred when not
// empty), "port", "mylike" (a favourite), "statstext", "statscolor", "tagcolor"; a missing
// member reads as 0 or empty.
//
// Threads: getOnlineJson and saveServerList(document, path) may run on a worker thread (they
// touch only the network and the given file); everything else runs on the GL thread.

#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

namespace ServerList {

// The fetched document (saved when not empty), or a null value when the request failed or
// the body is not JSON.
Json::Value getOnlineJson(const std::string& url, const std::string& savePath);
Json::Value getOnlineJson(const std::string& url);
// Replaces the saved copy with the document (nothing happens when it cannot be written).
void saveServerList(const Json::Value& document, const std::string& path);
void saveServerList(const Json::Value& document);
// The saved copy, or a null value when it is missing or unreadable.
Json::Value getLocalJson();
// The saved copy's path; creates its two folders.
std::string getLocalFilePath();
// The shipped list of the language, or a null value.
Json::Value getShippedJson();
std::string getShippedFilePath();
// The object elements of document["list"], in order; empty when "list" is not an array.
std::vector<Json::Value> getServerList(const Json::Value& document);

// How the online list is fetched (tests and the program may replace it): the body of a
// successful GET, or false.
using Fetcher = std::function<bool(const std::string& url, std::string& body)>;
void setFetcher(Fetcher fetcher);

// ----- entry fields -----
int entryInt(const Json::Value& entry, const char* member);
std::string entryText(const Json::Value& entry, const char* member);
// "address2" when not empty, else "address".
std::string entryAddress(const Json::Value& entry);
// The first entry whose "id", as text, equals `id`, or null.
const Json::Value* findEntryById(const std::vector<Json::Value>& list, const std::string& id);
// Stores the entry as the chosen server: settings "address", "port", "serverlist_id".
void chooseEntry(const Json::Value& entry);

} // namespace ServerList
