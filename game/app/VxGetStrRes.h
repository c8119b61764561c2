#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

// The two key-value text tables every localised text comes from: the general table
// ("_strres.csv", columns "id" and "value", separated by ",") and the UI table
// ("_ui_strres.csv", "key=text" lines, the text may hold "=" and commas). Loaded on
// first use for the setting "game_language"; a missing key reads as itself.
//
// Texts handed out (references and character pointers) stay valid for the life of the
// process, also for missing keys and across reloads: each distinct text is kept once
// in a pool that is never emptied. A lock guards the tables because the Java side may
// ask for a text from its own thread.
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

private:
    VxGetStrRes() = default;
    static std::map<std::string, std::string> loadTable(const std::string& suffix, const std::string& defaultName,
                                                        const char* separator, int maxSplits);
    const std::string& lookup(const std::map<std::string, std::string>& table, const std::string& key);

    std::recursive_mutex m_mutex;
    std::map<std::string, std::string> m_strings;
    std::map<std::string, std::string> m_uiStrings;
    std::set<std::string> m_pool;
};

// The general text of a key as a C string (the key's own text when missing).
const char* getStrData(const std::string& key);
// The UI text of a key (the key itself when missing).
const std::string& getUIStrData(const std::string& key);
// Reloads both tables.
void reloadStrRes();
