/*
 * Holds the accounts in one vector behind one mutex and hands callers copies of records, so no
 * pointer into the vector leaves the class. Passwords are checked in two steps: the stored salt
 * and hash are copied out under the lock, the slow derivation runs with the lock free, and the
 * caller then locks again and compares the account with what was checked. Calls that admit or
 * create an account end in issue(), which replaces the token, and then saveLocked(), which
 * rewrites the whole file. Loading happens once, in the constructor, and a load error turns later
 * saves off.
 */
#include "AccountStore.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace devserver {

namespace {

// The round count is not stored with the accounts, so changing it makes the password hashes
// already in a file stop matching.
constexpr int kRounds = 20000;
const char* const kHexDigits = "0123456789abcdef";
// What a digest is checked against when the name has no password: it matches nothing, and
// costs what a real check costs.
const char* const kDummySalt = "00000000000000000000000000000000";

// Two lower-case digits per byte, high half first: 0xAF gives index 10 and then 15, so "af".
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

// Collects the differing bits of all bytes instead of stopping at the first mismatch, so the time
// taken does not show how many leading characters were right. Only a difference in length ends it
// early.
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
    // SHA-256 yields 32 bytes, so a stored token is 64 digits. A failure gives an empty string,
    // which cannot equal such a stored value.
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
    // The context is owned by the pointer, so it is freed on the failure return as well. The ||
    // chain runs init, update and final in that order and stops at the first failure.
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

std::string AccountStore::hashOf(const std::string& loginDigest, const std::string& saltHex) const
{
    if (m_hashObserver)
        m_hashObserver();
    // The salt goes in as its hexadecimal text, 32 characters for 16 random bytes, and is not
    // decoded first. Stored hashes depend on this, just as they do on the 32-byte output size.
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(loginDigest.data(), static_cast<int>(loginDigest.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          kRounds, EVP_sha256(), sizeof(out), out) != 1)
        return std::string();
    return toHex(out, sizeof(out));
}

// Accepts ASCII only, byte by byte, whatever the locale. As ':' is refused, a registered or bound
// name can never equal a channel account's "platform:user" name.
bool AccountStore::validName(const std::string& user)
{
    if (user.size() < 4 || user.size() > 24)
        return false;
    for (char c : user)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Upper-case digits are refused: the digest's text is itself hashed further, so the same value in
// another case would give a different result.
bool AccountStore::validDigest(const std::string& digest)
{
    return digest.size() == 32 && digest.find_first_not_of(kHexDigits) == std::string::npos;
}

// Call it with m_mutex held. The pointer goes into m_accounts, so it is good only until the lock
// is released or an account is added.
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

// Runs a full derivation, so callers use it before they take the lock.
std::pair<std::string, std::string> AccountStore::saltedHash(const std::string& loginDigest) const
{
    std::string salt = randomHex(16);
    std::string hash = hashOf(loginDigest, salt);
    return {std::move(salt), std::move(hash)};
}

bool AccountStore::passwordMatches(const std::string& user, const std::string& loginDigest, std::string& hash)
{
    std::string salt = kDummySalt;
    hash.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Account* a = findByName(user);
        // Guests and channel accounts have no password hash; they leave `hash` empty and keep the
        // dummy salt, as an unknown name does.
        if (a && !a->guest && !a->hash.empty()) {
            salt = a->salt;
            hash = a->hash;
        }
    }
    const std::string computed = hashOf(loginDigest, salt);
    // An empty stored hash is turned down only here, after the derivation has run. An empty
    // computed value means the derivation failed and never counts as a match.
    return !hash.empty() && !computed.empty() && equalConstantTime(computed, hash);
}

bool AccountStore::lockedNow() const
{
    // If the attempt succeeds, the lock is released again on return, so the answer describes only
    // that moment.
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    return !lock.owns_lock();
}

// Needs the lock held, and a save afterwards. An account has one token at a time, so issuing a new
// one makes checkToken() refuse the previous one. The plain token exists only in the returned
// record.
AccountRecord AccountStore::issue(Account& a)
{
    const std::string token = randomHex(16);
    a.token = tokenHash(token);
    return AccountRecord{a.name, a.accid, token};
}

bool AccountStore::registerNamed(const std::string& user, const std::string& passwordDigest, AccountRecord& out,
                                 std::string& error)
{
    if (!validName(user)) {
        error = "Account names need 4 to 24 letters, digits or _.";
        return false;
    }
    if (!validDigest(passwordDigest)) {
        error = "The password did not arrive in the expected form.";
        return false;
    }
    // The extra md5 turns the registration's digest into the form that login() receives. Hashing
    // comes before the lock; the name is looked up after it, in the same hold that adds the
    // account, so two registrations racing for one name cannot both succeed.
    auto [salt, hash] = saltedHash(md5Hex(passwordDigest));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (findByName(user)) {
        error = "That account name is taken.";
        return false;
    }
    Account a;
    a.name = user;
    a.accid = std::to_string(m_nextId++);
    a.salt = std::move(salt);
    a.hash = std::move(hash);
    m_accounts.push_back(a);
    // The token has to be issued on the element inside the vector: push_back copied `a`, and a
    // token set on the local would not be stored.
    out = issue(m_accounts.back());
    saveLocked();
    return true;
}

AccountRecord AccountStore::registerGuest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account a;
    // A player may have registered a name of this shape. With m_nextGuest at 1 and "guest1" taken,
    // the loop goes on to "guest2" and leaves the counter at 3.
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
    std::string checked;
    const bool matches = passwordMatches(user, loginDigest, checked);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The account is looked up afresh, since the lock was free between the check and this point
    // and the vector may have moved.
    Account* a = findByName(user);
    // The password may have changed while it was checked: only the one checked admits.
    if (!matches || !a || a->hash != checked) {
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
        // The new account gets no salt or hash, so passwordMatches() never accepts a password for
        // it.
        Account fresh;
        fresh.name = name;
        fresh.accid = std::to_string(m_nextId++);
        m_accounts.push_back(fresh);
        // Taken after push_back, which may move the elements.
        a = &m_accounts.back();
    }
    AccountRecord record = issue(*a);
    saveLocked();
    return record;
}

bool AccountStore::changePassword(const std::string& user, const std::string& oldLoginDigest,
                                  const std::string& newLoginDigest, AccountRecord& out, std::string& error)
{
    std::string checked;
    if (!passwordMatches(user, oldLoginDigest, checked)) {
        error = "The old password is wrong.";
        return false;
    }
    if (!validDigest(newLoginDigest)) {
        error = "The password did not arrive in the expected form.";
        return false;
    }
    // The new digest already has the login form, so it is hashed without the additional md5 that
    // registerNamed() applies.
    auto [salt, hash] = saltedHash(newLoginDigest);
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* a = findByName(user);
    // Of two changes that both passed with the same old password, the first to lock replaces the
    // hash; the second then finds a different one and is refused.
    if (!a || a->hash != checked) {
        error = "The old password is wrong.";
        return false;
    }
    a->salt = std::move(salt);
    a->hash = std::move(hash);
    // A password change also replaces the token, so a login made before it no longer passes
    // checkToken().
    out = issue(*a);
    saveLocked();
    return true;
}

bool AccountStore::bindGuest(const std::string& accid, const std::string& token, const std::string& user,
                             const std::string& passwordDigest, AccountRecord& out, std::string& error)
{
    const std::string presented = tokenHash(token);
    // The guest, its name and its token are checked before the hash and again after it, as
    // the store may have changed meanwhile.
    auto refused = [&](Account*& a) {
        // Sets the caller's pointer anew on each call, because one found under an earlier lock may
        // no longer be valid. Both calls are made with the lock held.
        a = findById(accid);
        if (!a || !a->guest || a->token.empty() || !equalConstantTime(a->token, presented)) {
            error = "This guest account cannot be bound; please log in again.";
            return true;
        }
        if (!validName(user) || findByName(user)) {
            error = validName(user) ? "That account name is taken." : "Account names need 4 to 24 letters, digits or _.";
            return true;
        }
        if (!validDigest(passwordDigest)) {
            error = "The password did not arrive in the expected form.";
            return true;
        }
        return false;
    };
    Account* a = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (refused(a))
            return false;
    }
    auto [salt, hash] = saltedHash(md5Hex(passwordDigest));
    std::lock_guard<std::mutex> lock(m_mutex);
    // If two requests bind the same guest at once, the first clears the guest flag and replaces
    // the token, so the second is stopped here. A name registered during the hash is caught here
    // too.
    if (refused(a))
        return false;
    // The account is changed in place: its id and any role stay, so the player keeps the character
    // made as a guest.
    a->name = user;
    a->guest = false;
    a->salt = std::move(salt);
    a->hash = std::move(hash);
    out = issue(*a);
    saveLocked();
    return true;
}

bool AccountStore::checkToken(const std::string& accid, const std::string& token) const
{
    // Hashed before locking, to keep the time under the lock short.
    const std::string presented = tokenHash(token);
    std::lock_guard<std::mutex> lock(m_mutex);
    const Account* a = findById(accid);
    return a && !a->token.empty() && equalConstantTime(a->token, presented);
}

std::optional<RoleRecord> AccountStore::role(const std::string& accid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Account* a = findById(accid);
    // An unknown id and an account without a character both give nullopt. The role is copied while
    // the lock is held.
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
    // The limit counts bytes: 36 of them hold 12 characters of three UTF-8 bytes each.
    if (name.empty() || name.size() > 36) {
        error = "Names need 1 to 12 characters.";
        return false;
    }
    // Character names are unique across all accounts, guests included; the comparison is exact, so
    // case matters.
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

// Takes no lock, as it runs from the constructor, before another thread can have the store.
void AccountStore::load()
{
    if (m_file.empty())
        return;
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        // A file that does not exist is the normal first start and no error. For other causes the
        // message set here also keeps saveLocked() from replacing the file.
        if (errno != ENOENT)
            m_loadError = m_file + ": cannot be read: " + std::strerror(errno);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // An empty file holds no accounts: the store starts afresh.
    if (text.str().find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    std::string error;
    if (!readAccounts(text.str(), error)) {
        m_loadError = m_file + ": not an accounts file: " + error;
        // Reading may fail partway, with some accounts and both counters already taken over, so
        // everything returns to the values of a new store.
        m_accounts.clear();
        m_nextId = 1001;
        m_nextGuest = 1;
    }
}

bool AccountStore::readAccounts(const std::string& text, std::string& error)
{
    Json::Value doc;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) {
        error = "not JSON";
        return false;
    }
    if (!doc.isObject()) {
        error = "not a JSON object";
        return false;
    }
    // Each member, when present, must be of its kind.
    auto isText = [](const Json::Value& v, const char* key) { return !v.isMember(key) || v[key].isString(); };
    // isInt() also requires the value to fit an int, so the asInt() calls below cannot fail on a
    // number that passed.
    auto isNumber = [](const Json::Value& v, const char* key) { return !v.isMember(key) || v[key].isInt(); };
    if (!isNumber(doc, "nextId") || !isNumber(doc, "nextGuest")) {
        error = "\"nextId\" and \"nextGuest\" must be whole numbers";
        return false;
    }
    m_nextId = doc.get("nextId", 1001).asInt();
    m_nextGuest = doc.get("nextGuest", 1).asInt();
    // A missing list reads as null, whose size is 0, so the loop is skipped and the store has no
    // accounts.
    const Json::Value& accounts = doc["accounts"];
    if (!accounts.isNull() && !accounts.isArray()) {
        error = "\"accounts\" must be a list";
        return false;
    }
    for (Json::ArrayIndex i = 0; i < accounts.size(); ++i) {
        const Json::Value& v = accounts[i];
        const std::string which = "account " + std::to_string(i);
        if (!v.isObject()) {
            error = which + " is not an object";
            return false;
        }
        const Json::Value& role = v["role"];
        // The order matters: `role` must be known to be an object before its members are looked
        // up. A "role" that is present but null is refused, while an absent one is fine.
        if (!isText(v, "name") || !isText(v, "accid") || !isText(v, "salt") || !isText(v, "hash") ||
            !isText(v, "token") || (v.isMember("guest") && !v["guest"].isBool()) ||
            (v.isMember("role") && (!role.isObject() || !isNumber(role, "template") || !isText(role, "name")))) {
            error = which + " has a member of the wrong kind";
            return false;
        }
        Account a;
        a.name = v.get("name", "").asString();
        a.accid = v.get("accid", "").asString();
        a.guest = v.get("guest", false).asBool();
        a.salt = v.get("salt", "").asString();
        a.hash = v.get("hash", "").asString();
        a.token = v.get("token", "").asString();
        // The id is the one required member, as tokens and roles are looked up by it.
        if (a.accid.empty()) {
            error = which + " has no \"accid\"";
            return false;
        }
        // Set only when present, since an existing role makes createRole() refuse the account.
        if (v.isMember("role"))
            a.role = RoleRecord{role.get("template", 0).asInt(), role.get("name", "").asString()};
        m_accounts.push_back(a);
    }
    return true;
}

// Call it with m_mutex held; it writes the complete store each time.
void AccountStore::saveLocked() const
{
    if (m_file.empty() || !m_loadError.empty())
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
        // Written only for accounts that have a role: readAccounts() takes the mere presence of
        // "role" as having one.
        if (a.role) {
            v["role"]["template"] = a.role->templateId;
            v["role"]["name"] = a.role->name;
        }
        doc["accounts"].append(v);
    }
    // The temporary is made afresh with the owner's mode from the start: the process's umask
    // belongs to every thread and stays as it is.
    const std::string temporary = m_file + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL refuses a file that already exists, which is why a leftover temporary from an
    // interrupted save is unlinked first.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, doc) + "\n";
    size_t written = 0;
    // write() may take only part of the text: of 5000 bytes it might accept 4096, and the next
    // turn then offers the remaining 904. A call interrupted by a signal is simply repeated.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // The tests run left to right, so the rename happens only after a clean close and a complete
    // write. It replaces the old file in one step; on a failure the old file stays and the
    // temporary is removed.
    if (::close(fd) != 0 || written != text.size() || std::rename(temporary.c_str(), m_file.c_str()) != 0)
        ::unlink(temporary.c_str());
}

} // namespace devserver
