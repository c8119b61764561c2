/*
 * Keeps settings as text in a map and writes the whole map to a file when it has changed. Setters
 * bump a version under `mutex_`; a write takes a snapshot with its version, does the slow file
 * work without `mutex_`, then records that version as written or failed. Flushes and the writer
 * thread share this path, one at a time under `writeMutex_`, which is always taken before
 * `mutex_`. The process-wide store is created, replaced and dropped under a separate mutex.
 */
#include "services/UserDefault.h"

#include "services/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace e2d {

const char* const UserDefault::kFileName = "UserDefault.txt";

namespace {

const char* const kHeader = "# user defaults 1";

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<UserDefault>& instancePtr() {
    static std::unique_ptr<UserDefault> p;
    return p;
}
std::string& instanceDirectory() {
    static std::string d;
    return d;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string parentDirectory(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write() may take only part of the data or be interrupted by a signal, so this loops until
// nothing is left; false leaves errno set for the caller's message.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

template <typename T> std::string formatNumber(const char* fmt, T value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

} // namespace

UserDefault::UserDefault(std::string filePath) : filePath_(std::move(filePath)) { load(); }

UserDefault::~UserDefault() {
    {
        // Set under the mutex so the writer cannot miss it between testing its condition and going
        // to sleep. The writer is joined before the flush, which then picks up any request it left
        // undone.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    flush();
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& p = instancePtr();
    if (!p) p.reset(new UserDefault(joinPath(instanceDirectory(), kFileName)));
    return p.get();
}

void UserDefault::setDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceDirectory() = directory;
    auto& p = instancePtr();
    if (p && p->filePath() != joinPath(directory, kFileName))
        e2d::log("UserDefault: the open store stays at %s until it is destroyed", p->filePath().c_str());
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    // The final flush runs inside this reset with the instance mutex held, so a concurrent
    // getInstance() waits and then loads the finished file.
    instancePtr().reset();
}

void UserDefault::writeBehindInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (auto& p = instancePtr()) p->writeBehind();
}

std::string UserDefault::escape(const std::string& text, bool isKey) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        case '=':
            if (isKey) out += "\\=";
            else out += '=';
            break;
        default: out += c;
        }
    }
    return out;
}

bool UserDefault::unescape(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is rejected.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case '=': out += '='; break;
        default: return false;
        }
    }
    return true;
}

// Called from the constructor, before other threads can know the store, hence no lock. The
// versions stay 0, so freshly loaded contents do not count as a change to write.
void UserDefault::load() {
    std::ifstream in(filePath_, std::ios::binary);
    if (!in) return; // no file yet: an empty store
    std::string line;
    size_t lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (lineNo == 1 && line == kHeader) continue;
        if (line.empty()) continue;
        // The key ends at the first '=' that is not escaped.
        size_t split = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                // Steps over the escaped character too: in `a\=b=c` the first '=' is passed by and
                // the key becomes "a=b".
                ++i;
                continue;
            }
            if (line[i] == '=') {
                split = i;
                break;
            }
        }
        std::string key, value;
        if (split == std::string::npos || !unescape(line.substr(0, split), key) ||
            !unescape(line.substr(split + 1), value)) {
            e2d::log("UserDefault: skipped unreadable line %zu of %s", lineNo, filePath_.c_str());
            continue;
        }
        // When a key occurs twice, the later line wins.
        values_[key] = value;
    }
}

bool UserDefault::writeChanges() {
    std::string data;
    uint64_t version;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (version_ == writtenVersion_) return true;
        // Remembered with the snapshot because sets may go on during the write. If version 5 is
        // being written and a set makes it 6, 5 is recorded and the next write still finds work.
        version = version_;
        data = kHeader;
        data += '\n';
        for (const auto& kv : values_) {
            data += escape(kv.first, true);
            data += '=';
            data += escape(kv.second, false);
            data += '\n';
        }
    }
    const bool ok = writeFile(data);
    std::lock_guard<std::mutex> lock(mutex_);
    if (ok)
        writtenVersion_ = version;
    else
        failedVersion_ = version;
    return ok;
}

bool UserDefault::writeFile(const std::string& data) {
    // mkstemp opens a fresh, exclusive file with mode 0600.
    std::string tmp = filePath_ + ".XXXXXX";
    int fd = ::mkstemp(&tmp[0]);
    if (fd < 0) {
        e2d::log("UserDefault: cannot create a temporary file beside %s: %s", filePath_.c_str(),
                 std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // Saved at once, since close() and unlink() may overwrite the errno that the message should
    // report.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // Renaming only after a successful fsync and close means the old file stays in place until the
    // new one is complete.
    if (ok && ::rename(tmp.c_str(), filePath_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        e2d::log("UserDefault: cannot write %s: %s", filePath_.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(parentDirectory(filePath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void UserDefault::writerLoop() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || writeRequested_; });
            // The destructor writes whatever is left.
            if (stopping_) return;
            // Cleared before the write begins, so a change made during it can request another
            // round instead of being taken as already covered.
            writeRequested_ = false;
        }
        std::lock_guard<std::mutex> writing(writeMutex_);
        writeChanges();
    }
}

void UserDefault::writeBehind() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A failed version is not retried every frame; the next change raises `version_` past it.
        // flush() skips this test.
        if (version_ == writtenVersion_ || version_ == failedVersion_ || writeRequested_ || stopping_)
            return;
        writeRequested_ = true;
        // Started under the mutex, so two callers cannot both create the thread.
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_one();
}

void UserDefault::setRaw(const std::string& key, std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    // Storing the same text again leaves the version alone and so causes no write.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    ++version_;
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> writing(writeMutex_);
    return writeChanges();
}

bool UserDefault::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (values_.erase(key) != 0) ++version_;
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    // Empty text is caught here because strtol would consume nothing, leave `end` at the
    // terminator and yield 0.
    if (it == values_.end() || it->second.empty()) return defaultValue;
    const char* s = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    // The whole text must be a number that fits: "12abc" stops at 'a' and "2.5" at the dot, so
    // both give the default. The range test matters where long is wider than int.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<int>(v);
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return defaultValue;
    const char* s = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // Text such as "nan" does parse, but the caller gets the default instead.
    if (*end != '\0' || std::isnan(v)) return defaultValue;
    return v;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setRaw(key, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setRaw(key, std::to_string(value));
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    // Nine significant digits are enough to bring any finite float back unchanged: 0.1f is stored
    // as "0.100000001".
    setRaw(key, formatNumber("%.9g", static_cast<double>(value)));
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    // A double needs seventeen digits for the same round trip.
    setRaw(key, formatNumber("%.17g", value));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    setRaw(key, value);
}

} // namespace e2d
