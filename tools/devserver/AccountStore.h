#pragma once
// AccountStore: the accounts of the devserver's account service, shared with its game server.
//
// Passwords reach the service only as MD5 digests: registration and binding send md5(password),
// the login and password change md5(md5(password)). The store keeps, per account, a random
// salt and PBKDF2-HMAC-SHA256 (OpenSSL, 20000 rounds) of the login digest md5(md5(password))
// (computed from the registration's digest), never a digest itself. Login tokens are 32 random
// hexadecimal digits, issued at every login, registration, binding and password change (the
// store keeps only their SHA-256), and checked by the game server with the account id. A role (template and name) is made once
// per account. Nothing secret is ever logged.
//
// Every password check costs one PBKDF2 run, whether or not the name belongs to an account
// with a password (an unknown name, a guest or a channel account is checked against a
// dummy), so the time of a refusal tells no names apart.
//
// With a file the store is loaded at start and written after each change (JSON, created with
// mode 0600, a temporary file renamed over the old one); without one it lives in memory. A
// file that exists but cannot be read as an accounts file is reported by loadError(), and the
// store then never writes it, so nothing in it is lost.
//
// Threads: every member may be called from any thread. One mutex guards the store; PBKDF2
// runs outside it, so the game server's token checks never wait for a password hash (a
// change that raced a check is refused when the account's hash moved meanwhile).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct AccountRecord {
    std::string name;  // the account name shown to the player
    std::string accid; // decimal account id
    std::string token;
};

struct RoleRecord {
    int templateId = 0;
    std::string name;
};

class AccountStore {
public:
    // Loads the file when it exists ("" keeps the store in memory).
    explicit AccountStore(std::string file = "");

    // Why the existing file could not be loaded ("" when it was, or there was none).
    const std::string& loadError() const { return m_loadError; }

    // Errors are the texts the service shows the player.
    // A named account from the registration's digest (32 hex digits); false when the name is
    // taken or not 4 to 24 letters, digits or "_".
    bool registerNamed(const std::string& user, const std::string& passwordDigest, AccountRecord& out,
                       std::string& error);
    // A fresh guest account named "guest<N>".
    AccountRecord registerGuest();
    // The login digest checked; a new token.
    bool login(const std::string& user, const std::string& loginDigest, AccountRecord& out, std::string& error);
    // An account of a channel (its user id under the platform), made on its first login.
    AccountRecord channelLogin(const std::string& platform, const std::string& user);
    bool changePassword(const std::string& user, const std::string& oldLoginDigest, const std::string& newLoginDigest,
                        AccountRecord& out, std::string& error);
    // A guest account (by its id and token) becomes a named one.
    bool bindGuest(const std::string& accid, const std::string& token, const std::string& user,
                   const std::string& passwordDigest, AccountRecord& out, std::string& error);

    // The game server's check of a login.
    bool checkToken(const std::string& accid, const std::string& token) const;
    std::optional<RoleRecord> role(const std::string& accid) const;
    // False (with the reason) when the account has a role already or the name is taken.
    bool createRole(const std::string& accid, int templateId, const std::string& name, std::string& error);

    size_t accountCount() const;

    // Runs at every PBKDF2 run, on the calling thread (set it before the store is shared).
    void setHashObserver(std::function<void()> observer) { m_hashObserver = std::move(observer); }
    // Whether some call holds the store's lock at this moment; asked from a thread that holds
    // none of it (a thread that a test starts from the hash observer, say).
    bool lockedNow() const;

    // md5 of a text as 32 lower-case hexadecimal digits (the login digest of a registration).
    static std::string md5Hex(const std::string& text);

private:
    struct Account {
        std::string name;
        std::string accid;
        bool guest = false;
        std::string salt;  // hex
        std::string hash;  // hex PBKDF2 of the login digest
        std::string token; // hex SHA-256 of the last token issued
        std::optional<RoleRecord> role;
    };

    static std::string randomHex(size_t bytes);
    // PBKDF2 of a login digest; called without the lock.
    std::string hashOf(const std::string& loginDigest, const std::string& saltHex) const;
    // A fresh salt and the hash of the digest under it.
    std::pair<std::string, std::string> saltedHash(const std::string& loginDigest) const;
    // Whether the digest is the account's password (one hash, outside the lock, whether or
    // not `user` has a password); `hash` becomes the stored hash it was checked against.
    bool passwordMatches(const std::string& user, const std::string& loginDigest, std::string& hash);
    static bool validName(const std::string& user);
    static bool validDigest(const std::string& digest);
    Account* findByName(const std::string& name);
    Account* findById(const std::string& accid);
    const Account* findById(const std::string& accid) const;
    AccountRecord issue(Account& a);
    void load();
    bool readAccounts(const std::string& text, std::string& error);
    void saveLocked() const;

    mutable std::mutex m_mutex;
    std::string m_file;
    std::string m_loadError;
    std::function<void()> m_hashObserver;
    std::vector<Account> m_accounts;
    int m_nextId = 1001;
    int m_nextGuest = 1;
};

} // namespace devserver
