#pragma once
// Typed key/value settings that survive restarts ("user defaults").
//
// Values are kept as text and converted on read, so a key may be written with one type and read
// with another ("1" reads as bool true). Reads take the caller's default for absent keys and for
// stored text that does not parse as the asked type.
//
// Persistence: a set changes memory only, so the touch path that sets a value never waits for
// the disk. The changes reach the file when writeBehind() hands them to the store's own writer
// thread (the director does that for the process-wide store once per frame: a burst of sets in
// one frame is one write), when flush() writes them on the calling thread, and when the store
// is destroyed (the process-wide store is destroyed at a normal exit), so a set is never lost
// on a normal exit. Each write puts the whole store in a fresh temporary file beside the target
// (mode 0600), fsyncs it, renames it over the target and fsyncs the folder, so a crash leaves
// either the old or the new file, never a torn one. A write that failed (a full disk) is not
// tried again by writeBehind() until something changes; flush() always tries.
//
// File format (UTF-8 text, one entry per line):
//   line 1:  "# user defaults 1"
//   entries: key=value, where in the key '\', '=', newline, CR, tab and NUL are escaped as
//            \\ \= \n \r \t \0, and in the value the same escapes apply except that '=' may
//            stay bare (the first unescaped '=' ends the key).
// Only line 1 is a header; every other non-empty line is an entry (a key may start with "#").
// Lines that cannot be read are logged and skipped; the rest of the file still loads.
//
// Threads: any thread may read, set and flush. `mutex_` guards the values and the write
// bookkeeping; `writeMutex_` lets one write run at a time (the writer thread's or a flush), so
// the file only ever moves forward to newer contents. The writer thread starts with the first
// writeBehind() that has work and ends with the store.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // writeBehind() of the process-wide store when it exists (the director calls this once per
    // frame); creates nothing.
    static void writeBehindInstance();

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

    // Starts writing the changes that have not reached the file yet on the writer thread, and
    // returns at once. Nothing to do when everything is written, a write is already waiting,
    // or the last write of these very contents failed.
    void writeBehind();
    // Writes, on the calling thread, what has not reached the file yet (waiting for a write
    // under way first). Returns false if writing failed.
    bool flush();

    const std::string& filePath() const { return filePath_; }

    // The encoding used by the file, exposed for tools and tests.
    static std::string escape(const std::string& text, bool isKey);
    static bool unescape(const std::string& text, std::string& out);

private:
    void load();
    void setRaw(const std::string& key, std::string value);
    // With writeMutex_ held: writes the current contents if they are newer than the file's.
    bool writeChanges();
    bool writeFile(const std::string& data);
    void writerLoop();

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    uint64_t version_ = 0;        // counts changes
    uint64_t writtenVersion_ = 0; // the version the file holds
    uint64_t failedVersion_ = 0;  // the version whose last write failed (0: none)
    bool writeRequested_ = false;
    bool stopping_ = false;
    std::condition_variable wake_;
    std::thread writer_;
    std::mutex writeMutex_;
};

} // namespace e2d
