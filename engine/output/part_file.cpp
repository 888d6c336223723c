#include "engine/output/part_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace tv::engine {

namespace {

// How many links a name may pass through, as the system counts them.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a name ends at: links followed (relative ones from their own folder). 0, or the
// errno value of a link loop or an unreadable link.
int FollowLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        if (hops == kMaxLinks) return ELOOP;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0) return errno;
        const std::string to(link, size_t(n));
        path = to.starts_with('/') ? to : FolderOf(path) + to;
    }
}

// A new empty file of a unique name in folder (made like mkstemp, with the usual 0666 and the
// umask); 0 or the errno value.
int MakeUniquePart(const std::string& folder, std::string& part) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "tonvale-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        name += ".part";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            part = name;
            return 0;
        }
        if (errno != EEXIST) break;
    }
    return errno;
}

} // namespace

int ReservePart(const std::string& name, PartPlace& place) {
    place = {name, {}};
    if (const int error = FollowLinks(place.target)) return error;
    struct stat st {};
    if (::stat(place.target.c_str(), &st) == 0) {
        // A file the user may not write is not replaced behind their back.
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if ((st.st_mode & S_IWUSR) == 0) return EACCES; // read-only, whoever asks
        if (::access(place.target.c_str(), W_OK) != 0) return errno;
    }
    return MakeUniquePart(FolderOf(place.target), place.part);
}

bool PartFile::Create(const std::string& name) {
    Abandon();
    name_ = name;
    place_ = {};
    error_.clear();
    position_ = appended_ = 0;
    if (const int error = ReservePart(name, place_)) {
        error_ = std::strerror(error);
        return false;
    }
    std::string reason;
    sink_ = factory_(place_.part, reason);
    if (!sink_) {
        error_ = reason.empty() ? "cannot be created" : reason;
        std::remove(place_.part.c_str());
    }
    return sink_ != nullptr;
}

bool PartFile::Write(const void* data, size_t size) {
    if (!sink_ || Failed()) return false;
    // Plain writes follow the sink's own position; anything else is written in place.
    const bool append = position_ == appended_;
    const bool ok = append ? sink_->Write(data, size) : sink_->WriteAt(position_, data, size);
    if (!ok) return Fail(sink_->Error());
    position_ += size;
    if (append) appended_ = position_;
    return true;
}

bool PartFile::Commit() {
    if (!sink_ || Failed()) {
        Abandon();
        return false;
    }
    if (!sink_->Close()) {
        Fail(sink_->Error());
        Abandon();
        return false;
    }
    sink_.reset();
    if (std::rename(place_.part.c_str(), place_.target.c_str()) != 0) {
        error_ = std::strerror(errno);
        std::remove(place_.part.c_str());
        return false;
    }
    return true;
}

void PartFile::Abandon() {
    if (!sink_) return;
    sink_->Close();
    sink_.reset();
    std::remove(place_.part.c_str());
}

bool PartFile::Fail(const std::string& reason) {
    if (error_.empty()) error_ = reason.empty() ? "write failed" : reason;
    return false;
}

} // namespace tv::engine
