#pragma once

#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

// The two key-value text tables every localised text comes from: the general table
// ("_strres.csv", columns "id" and "value", separated by ",") and the UI table
// ("_ui_strres.csv", "key=text" lines, the text may hold "=" and commas). Loaded on
// first use for the setting "game_language"; a missing key reads as itself.
//
// Texts handed out (references and character pointers) outlive the key they were asked
// with. A table text stays valid for the life of the process, also across reloads: each
// distinct table text is kept once in a pool that only the files' contents can grow. A
// missing key's own text is kept only while it is among the latest kMaxMissingKeyBytes
// of missing keys asked (the very latest one always is), so keys that nobody defined (a
// server's, say) cannot grow memory without end. A lock guards the tables because the
// Java side may ask for a text from its own thread.
class VxGetStrRes
{
public:
    static VxGetStrRes* getInstance();

    // Loads the general table, then the UI table.
    void initData();
    void initUIStrData();

    // The text of the key, or the key itself when the table lacks it.
    const std::string& getStr(const std::string& key);
    const std::string& getUIStr(const std::string& key);

    // Empties both tables (lookups then give their keys).
    void strDestroy();
    // Both tables again with the current "game_language" (what strDestroy then initData
    // would give, replaced in one step).
    void reloadData();

    // The texts of missing keys kept at most, in bytes (each key also counts a small
    // bookkeeping share).
    static constexpr size_t kMaxMissingKeyBytes = 256u << 10;
    // Bytes held for handed-out texts: table texts and recent missing keys.
    size_t pooledBytes();

private:
    VxGetStrRes() = default;
    static std::map<std::string, std::string> loadTable(const std::string& suffix, const std::string& defaultName,
                                                        const char* separator, int maxSplits);
    const std::string& lookup(const std::map<std::string, std::string>& table, const std::string& key);

    std::recursive_mutex m_mutex;
    std::map<std::string, std::string> m_strings;
    std::map<std::string, std::string> m_uiStrings;
    std::set<std::string> m_pool;
    size_t m_poolBytes = 0;
    // Missing keys, most recently asked first, and their index.
    std::list<std::string> m_missing;
    std::unordered_map<std::string_view, std::list<std::string>::iterator> m_missingIndex;
    size_t m_missingBytes = 0;
};

// The general text of a key as a C string (the key's own text when missing).
const char* getStrData(const std::string& key);
// The UI text of a key (the key itself when missing).
const std::string& getUIStrData(const std::string& key);
// Reloads both tables.
void reloadStrRes();
