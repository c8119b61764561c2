#include "AccountStore.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace devserver {

namespace {

constexpr int kRounds = 20000;
const char* const kHexDigits = "0123456789abcdef";

std::string toHex(const unsigned char* data, size_t n)
{
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kHexDigits[data[i] >> 4]);
        out.push_back(kHexDigits[data[i] & 15]);
    }
    return out;
}

bool equalConstantTime(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The stored form of a token: its SHA-256, so the file gives no token away either.
std::string tokenHash(const std::string& token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr) != 1)
        return std::string();
    return toHex(digest, n);
}

} // namespace

AccountStore::AccountStore(std::string file) : m_file(std::move(file))
{
    load();
}

std::string AccountStore::md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &n) != 1)
        return std::string();
    return toHex(digest, n);
}

std::string AccountStore::randomHex(size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        return std::string();
    return toHex(buffer.data(), bytes);
}

std::string AccountStore::hashOf(const std::string& loginDigest, const std::string& saltHex)
{
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(loginDigest.data(), static_cast<int>(loginDigest.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          kRounds, EVP_sha256(), sizeof(out), out) != 1)
        return std::string();
    return toHex(out, sizeof(out));
}

bool AccountStore::validName(const std::string& user)
{
    if (user.size() < 4 || user.size() > 24)
        return false;
    for (char c : user)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool AccountStore::validDigest(const std::string& digest)
{
    return digest.size() == 32 && digest.find_first_not_of(kHexDigits) == std::string::npos;
}

AccountStore::Account* AccountStore::findByName(const std::string& name)
{
    for (Account& a : m_accounts)
        if (a.name == name)
            return &a;
    return nullptr;
}

AccountStore::Account* AccountStore::findById(const std::string& accid)
{
    for (Account& a : m_accounts)
        if (a.accid == accid)
            return &a;
    return nullptr;
}

const AccountStore::Account* AccountStore::findById(const std::string& accid) const
{
    for (const Account& a : m_accounts)
        if (a.accid == accid)
            return &a;
    return nullptr;
}

void AccountStore::setPassword(Account& a, const std::string& loginDigest)
{
    a.salt = randomHex(16);
    a.hash = hashOf(loginDigest, a.salt);
}

AccountRecord AccountStore::issue(Account& a)
{
    const std::string token = randomHex(16);
    a.token = tokenHash(token);
    return AccountRecord{a.name, a.accid, token};
}

bool AccountStore::registerNamed(const std::string& user, const std::string& passwordDigest, AccountRecord& out,
                                 std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!validName(user)) {
        error = "Account names need 4 to 24 letters, digits or _.";
        return false;
    }
    if (!validDigest(passwordDigest)) {
        error = "The password did not arrive in the expected form.";
        return false;
    }
    if (findByName(user)) {
        error = "That account name is taken.";
        return false;
    }
    Account a;
    a.name = user;
    a.accid = std::to_string(m_nextId++);
    setPassword(a, md5Hex(passwordDigest));
    m_accounts.push_back(a);
    out = issue(m_accounts.back());
    saveLocked();
    return true;
}

AccountRecord AccountStore::registerGuest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account a;
    do {
        a.name = "guest" + std::to_string(m_nextGuest++);
    } while (findByName(a.name));
    a.accid = std::to_string(m_nextId++);
    a.guest = true;
    m_accounts.push_back(a);
    AccountRecord record = issue(m_accounts.back());
    saveLocked();
    return record;
}

bool AccountStore::login(const std::string& user, const std::string& loginDigest, AccountRecord& out, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* a = findByName(user);
    if (!a || a->guest || a->hash.empty() || !equalConstantTime(hashOf(loginDigest, a->salt), a->hash)) {
        error = "Wrong account name or password.";
        return false;
    }
    out = issue(*a);
    saveLocked();
    return true;
}

AccountRecord AccountStore::channelLogin(const std::string& platform, const std::string& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string name = platform + ":" + user;
    Account* a = findByName(name);
    if (!a) {
        Account fresh;
        fresh.name = name;
        fresh.accid = std::to_string(m_nextId++);
        m_accounts.push_back(fresh);
        a = &m_accounts.back();
    }
    AccountRecord record = issue(*a);
    saveLocked();
    return record;
}

bool AccountStore::changePassword(const std::string& user, const std::string& oldLoginDigest,
                                  const std::string& newLoginDigest, AccountRecord& out, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* a = findByName(user);
    if (!a || a->hash.empty() || !equalConstantTime(hashOf(oldLoginDigest, a->salt), a->hash)) {
        error = "The old password is wrong.";
        return false;
    }
    if (!validDigest(newLoginDigest)) {
        error = "The password did not arrive in the expected form.";
        return false;
    }
    setPassword(*a, newLoginDigest);
    out = issue(*a);
    saveLocked();
    return true;
}

bool AccountStore::bindGuest(const std::string& accid, const std::string& token, const std::string& user,
                             const std::string& passwordDigest, AccountRecord& out, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* a = findById(accid);
    if (!a || !a->guest || a->token.empty() || !equalConstantTime(a->token, tokenHash(token))) {
        error = "This guest account cannot be bound; please log in again.";
        return false;
    }
    if (!validName(user) || findByName(user)) {
        error = validName(user) ? "That account name is taken." : "Account names need 4 to 24 letters, digits or _.";
        return false;
    }
    if (!validDigest(passwordDigest)) {
        error = "The password did not arrive in the expected form.";
        return false;
    }
    a->name = user;
    a->guest = false;
    setPassword(*a, md5Hex(passwordDigest));
    out = issue(*a);
    saveLocked();
    return true;
}

bool AccountStore::checkToken(const std::string& accid, const std::string& token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Account* a = findById(accid);
    return a && !a->token.empty() && equalConstantTime(a->token, tokenHash(token));
}

std::optional<RoleRecord> AccountStore::role(const std::string& accid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Account* a = findById(accid);
    return a ? a->role : std::nullopt;
}

bool AccountStore::createRole(const std::string& accid, int templateId, const std::string& name, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* a = findById(accid);
    if (!a) {
        error = "No such account.";
        return false;
    }
    if (a->role) {
        error = "This account has a character already.";
        return false;
    }
    if (name.empty() || name.size() > 36) {
        error = "Names need 1 to 12 characters.";
        return false;
    }
    for (const Account& other : m_accounts)
        if (other.role && other.role->name == name) {
            error = "That name is taken.";
            return false;
        }
    a->role = RoleRecord{templateId, name};
    saveLocked();
    return true;
}

size_t AccountStore::accountCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts.size();
}

void AccountStore::load()
{
    if (m_file.empty())
        return;
    std::ifstream in(m_file);
    if (!in)
        return;
    Json::Value doc;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &doc, &errors) || !doc.isObject())
        return;
    m_nextId = doc.get("nextId", 1001).asInt();
    m_nextGuest = doc.get("nextGuest", 1).asInt();
    for (const Json::Value& v : doc["accounts"]) {
        Account a;
        a.name = v.get("name", "").asString();
        a.accid = v.get("accid", "").asString();
        a.guest = v.get("guest", false).asBool();
        a.salt = v.get("salt", "").asString();
        a.hash = v.get("hash", "").asString();
        a.token = v.get("token", "").asString();
        if (v.isMember("role"))
            a.role = RoleRecord{v["role"].get("template", 0).asInt(), v["role"].get("name", "").asString()};
        if (!a.accid.empty())
            m_accounts.push_back(a);
    }
}

void AccountStore::saveLocked() const
{
    if (m_file.empty())
        return;
    Json::Value doc;
    doc["nextId"] = m_nextId;
    doc["nextGuest"] = m_nextGuest;
    doc["accounts"] = Json::Value(Json::arrayValue);
    for (const Account& a : m_accounts) {
        Json::Value v;
        v["name"] = a.name;
        v["accid"] = a.accid;
        v["guest"] = a.guest;
        v["salt"] = a.salt;
        v["hash"] = a.hash;
        v["token"] = a.token;
        if (a.role) {
            v["role"]["template"] = a.role->templateId;
            v["role"]["name"] = a.role->name;
        }
        doc["accounts"].append(v);
    }
    const std::string temporary = m_file + ".tmp";
    {
        const mode_t old = ::umask(077);
        std::ofstream out(temporary, std::ios::trunc);
        ::umask(old);
        if (!out)
            return;
        Json::StreamWriterBuilder writer;
        out << Json::writeString(writer, doc) << "\n";
        if (!out)
            return;
    }
    ::chmod(temporary.c_str(), 0600);
    std::rename(temporary.c_str(), m_file.c_str());
}

} // namespace devserver
