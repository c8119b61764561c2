#pragma once
// Typed key/value settings that survive restarts ("user defaults").
//
// Values are kept as text and converted on read, so a key may be written with one type and read
// with another ("1" reads as bool true). Reads take the caller's default for absent keys and for
// stored text that does not parse as the asked type.
//
// Persistence: every change is written through at once. The whole store is written to a fresh
// temporary file beside the target (mode 0600), fsync'ed, renamed over the target and the folder
// fsync'ed, so a crash leaves either the old or the new file, never a torn one. flush() retries a
// write that failed earlier (for example a full disk).
//
// File format (UTF-8 text, one entry per line):
//   line 1:  "# user defaults 1"
//   entries: key=value, where in the key '\', '=', newline, CR, tab and NUL are escaped as
//            \\ \= \n \r \t \0, and in the value the same escapes apply except that '=' may
//            stay bare (the first unescaped '=' ends the key).
// Only line 1 is a header; every other non-empty line is an entry (a key may start with "#").
// Lines that cannot be read are logged and skipped; the rest of the file still loads.
//
// Threads: all members are guarded by `mutex_`, so any thread may read and write.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace e2d {

class UserDefault {
public:
    // The name of the store file inside the directory given to setDirectory().
    static const char* const kFileName;

    // Opens (or starts) the store at `filePath`; the file is read now if it exists.
    explicit UserDefault(std::string filePath);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // The process-wide store, in the directory set by setDirectory() (the writable path), or in
    // the current directory when none was set. Created on first use.
    static UserDefault* getInstance();
    // Sets the directory of the process-wide store, used when it is next created. An open store
    // stays where it is (pointers to it stay valid) until destroyInstance().
    static void setDirectory(const std::string& directory);
    // Flushes and drops the process-wide store; pointers to it become invalid.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // Writes the store if a change has not reached the file yet. Returns false if writing failed.
    bool flush();

    const std::string& filePath() const { return filePath_; }

    // The encoding used by the file, exposed for tools and tests.
    static std::string escape(const std::string& text, bool isKey);
    static bool unescape(const std::string& text, std::string& out);

private:
    void load();
    void setRaw(const std::string& key, std::string value);
    bool writeLocked();

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
};

} // namespace e2d
