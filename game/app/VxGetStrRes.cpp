/*
 * Serves localised texts by key from two tables, read from CSV files into maps. The first call of
 * getInstance loads both; afterwards a lookup searches one table under the lock and returns the
 * pooled copy of the text, or of the key when there is no entry. Files are read outside the lock,
 * which is held only to merge or swap in finished tables.
 */
#include "VxGetStrRes.h"

#include "VxCsvHelper.h"

VxGetStrRes* VxGetStrRes::getInstance()
{
    // The static's initialiser runs once even when several threads call, and the others wait until
    // initData has finished.
    static VxGetStrRes* instance = [] {
        VxGetStrRes* created = new VxGetStrRes();
        created->initData();
        return created;
    }();
    return instance;
}

std::map<std::string, std::string> VxGetStrRes::loadTable(const std::string& suffix, const std::string& defaultName,
                                                          const char* separator, int maxSplits)
{
    std::map<std::string, std::string> table;
    VxCsvHelper csv;
    const std::string fileName = VxCsvHelper::localizedFileName(suffix, defaultName);
    // An unreadable file gives an empty table, not an error.
    if (!csv.loadFile(fileName.c_str(), separator, maxSplits))
        return table;
    // A later row with the same key replaces the earlier text; a missing cell reads "NULL".
    while (csv.moveNext())
        table[csv.getString("id")] = csv.getString("value");
    return table;
}

void VxGetStrRes::initData()
{
    std::map<std::string, std::string> strings = loadTable("_strres.csv", "strres.csv", ",", 0);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (auto& kv : strings)
            m_strings[kv.first] = std::move(kv.second);
    }
    initUIStrData();
}

void VxGetStrRes::initUIStrData()
{
    std::map<std::string, std::string> strings = loadTable("_ui_strres.csv", "ui_strres.csv", "=", 1);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& kv : strings)
        m_uiStrings[kv.first] = std::move(kv.second);
}

const std::string& VxGetStrRes::lookup(const std::map<std::string, std::string>& table, const std::string& key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = table.find(key);
    // A set never moves its elements, so the returned reference outlives later inserts, and an
    // equal text returns the element already there.
    return *m_pool.insert(it != table.end() ? it->second : key).first;
}

const std::string& VxGetStrRes::getStr(const std::string& key)
{
    return lookup(m_strings, key);
}

const std::string& VxGetStrRes::getUIStr(const std::string& key)
{
    return lookup(m_uiStrings, key);
}

void VxGetStrRes::strDestroy()
{
    // The pool stays, because texts already handed out point into it.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_strings.clear();
    m_uiStrings.clear();
}

void VxGetStrRes::reloadData()
{
    // Read both files first and swap them in at once, so a reader on another thread sees
    // the old tables or the new ones, never an empty pair in between.
    std::map<std::string, std::string> strings = loadTable("_strres.csv", "strres.csv", ",", 0);
    std::map<std::string, std::string> uiStrings = loadTable("_ui_strres.csv", "ui_strres.csv", "=", 1);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The old tables end up in the locals and are freed after the lock is released.
    m_strings.swap(strings);
    m_uiStrings.swap(uiStrings);
}

const char* getStrData(const std::string& key)
{
    return VxGetStrRes::getInstance()->getStr(key).c_str();
}

const std::string& getUIStrData(const std::string& key)
{
    return VxGetStrRes::getInstance()->getUIStr(key);
}

void reloadStrRes()
{
    VxGetStrRes::getInstance()->reloadData();
}
