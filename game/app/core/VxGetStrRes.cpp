#include "VxGetStrRes.h"

#include "VxCsvHelper.h"

VxGetStrRes* VxGetStrRes::getInstance()
{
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

namespace {
// What one missing key costs beyond its characters: list node, index entry, string.
constexpr size_t kMissingKeyOverhead = 96;
} // namespace

const std::string& VxGetStrRes::lookup(const std::map<std::string, std::string>& table, const std::string& key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = table.find(key);
    if (it != table.end()) {
        auto pooled = m_pool.insert(it->second);
        if (pooled.second)
            m_poolBytes += pooled.first->size();
        return *pooled.first;
    }
    auto known = m_missingIndex.find(key);
    if (known != m_missingIndex.end()) {
        m_missing.splice(m_missing.begin(), m_missing, known->second);
        return m_missing.front();
    }
    m_missing.push_front(key);
    m_missingIndex.emplace(std::string_view(m_missing.front()), m_missing.begin());
    m_missingBytes += key.size() + kMissingKeyOverhead;
    while (m_missingBytes > kMaxMissingKeyBytes && m_missing.size() > 1) {
        const std::string& oldest = m_missing.back();
        m_missingBytes -= oldest.size() + kMissingKeyOverhead;
        m_missingIndex.erase(std::string_view(oldest));
        m_missing.pop_back();
    }
    return m_missing.front();
}

size_t VxGetStrRes::pooledBytes()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_poolBytes + m_missingBytes;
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
