/*
 * Reads, writes, moves and lists files. New contents are first written to a temporary file in the
 * target's folder and then renamed or linked into place, so readers never see a half-written
 * target and a failure leaves the old one as it was. Commit is the shared last step of
 * WriteFileAtomic and CopyFile, and the moves fall back on copying when source and target lie on
 * different file systems. Writes, copies and moves also draw on one counter of injected failures.
 */
#include "platform/file_util.h"
#include "platform/file_move.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {
namespace {

std::atomic<int> injectedFaults{0};

bool InjectedFault() {
    int n = injectedFaults.load();
    // A failed exchange reloads n, so threads that race here each use up one failure and the count
    // never drops below zero.
    while (n > 0)
        if (injectedFaults.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 in days since 1899-12-30

bool WriteAll(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so the rest is offered again until nothing is left.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Hands the file's bytes to use in pieces until the end or until use returns false.
template <typename Use> bool ReadChunks(int fd, Use use) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!use(std::string_view(buf, static_cast<size_t>(n)))) return false;
    }
}

mode_t DefaultMode() {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Finishes a temporary file: mode, flush, close, rename over the target.
bool Commit(int fd, const std::string& temp, const std::string& target, mode_t mode) {
    // The bytes are flushed before the rename, so that a crash cannot leave the target's name on a
    // file whose contents never reached the disk.
    bool ok = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Commit owns fd and closes it even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

std::string FolderOf(const std::string& path) {
    std::string folder = ExtractFilePath(path);
    // A bare file name means the current folder; the temporary file has to be there too, because
    // rename works only within one file system.
    return folder.empty() ? std::string("./") : folder;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

double FileAge(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    time_t secs = st.st_mtim.tv_sec;
    struct tm local {};
    if (!::localtime_r(&secs, &local)) return 0;
    // tm_gmtoff is the zone's offset in seconds east of UTC, so the result is local time.
    // 1970-01-02 12:00 local is 129600 seconds, or 1.5 days, which gives 25570.5.
    double localSecs = static_cast<double>(secs) + static_cast<double>(local.tm_gmtoff) +
                       static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return kUnixEpochDays + localSecs / 86400.0;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    // Looks at the owner's write bit alone, not at whether this process may write. A missing file
    // does not count as read-only.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

std::string ExtractFilePath(std::string_view path) {
    size_t slash = path.find_last_of('/');
    // The slash stays with the folder, so this result followed by ExtractFileName gives the path
    // back: "a/b.txt" splits into "a/" and "b.txt".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string AbsoluteFileName(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // The path is tidied as text, without following links: "/a/b/../c" becomes "/a/c" even when b
    // is a link.
    return ec ? path : full.lexically_normal().string();
}

std::string MakeTempFile(const std::string& folder, const std::string& prefix) {
    std::string name = folder;
    if (!name.empty() && name.back() != '/') name += '/';
    name += prefix + "XXXXXX";
    // mkstemp creates the file and writes its real name over the X's. The empty file stays to
    // reserve the name, so the caller has to remove or rename it.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

bool GiveModeOfTarget(const std::string& temp, const std::string& target) {
    struct stat old {};
    // mkstemp files are readable by their owner alone, so the replacement takes the old file's
    // mode, or the usual one for a new file.
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultMode();
    return ::chmod(temp.c_str(), mode) == 0;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A folder can be opened for reading, so it is refused here. When a later read fails, bytes
    // keeps what was read up to then.
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) &&
              ReadChunks(fd, [&](std::string_view chunk) {
                  bytes.append(chunk);
                  return true;
              });
    ::close(fd);
    return ok;
}

bool WriteFileAtomic(const std::string& target, std::string_view bytes) {
    // A linked file is replaced where it lies; the link stays.
    std::error_code ec;
    // This fails when the target does not exist yet, and the name is then used as given.
    std::filesystem::path real = std::filesystem::canonical(target, ec);
    const std::string path = ec ? target : real.string();
    std::string temp = FolderOf(path) + "." + ExtractFileName(path) + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultMode();
    // The injected failure strikes once the temporary file exists, so it goes through the same
    // clean-up as a real write error.
    if (InjectedFault() || !WriteAll(fd, bytes)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    return Commit(fd, temp, path, mode);
}

bool CopyFile(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return false;
    }
    // Links are not resolved here, unlike in WriteFileAtomic: if the target is a link, the final
    // rename replaces the link itself.
    std::string temp = FolderOf(to) + "." + ExtractFileName(to) + ".XXXXXX";
    int out = ::mkstemp(temp.data());
    bool ok = out >= 0 && !InjectedFault() &&
              ReadChunks(in, [&](std::string_view chunk) { return WriteAll(out, chunk); });
    ::close(in);
    if (out < 0) return false;
    if (!ok) {
        ::close(out);
        ::unlink(temp.c_str());
        return false;
    }
    // The times are set after the last write, which would change them again. A failure here does
    // not fail the copy.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    return Commit(out, temp, to, st.st_mode & 07777);
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (InjectedFault()) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a move across file systems is worth copying; other errors would not go away. The copy
    // passes the injected-failure check a second time.
    if (errno != EXDEV) return false;
    if (!CopyFile(from, to)) return false;
    return ::unlink(from.c_str()) == 0;
}

namespace {

// The copy half of a move across file systems: a link is made anew, a file copied into a
// temporary name and linked to the target, so a half-copied file never appears there.
bool CopyNoReplace(const std::string& from, const std::string& to) {
    struct stat st {};
    // lstat looks at the link itself, where stat would describe the file behind it.
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(from, ec);
        return !ec && ::symlink(target.c_str(), to.c_str()) == 0;
    }
    if (!S_ISREG(st.st_mode)) return false;
    const std::string temp = MakeTempFile(FolderOf(to), "." + ExtractFileName(to) + ".");
    if (temp.empty()) return false;
    // link fails when the target exists, where rename would replace it, and that keeps the
    // no-replace promise even if the target appears during the copy. The temporary name can then
    // go, since the file lives on under its second name.
    const bool ok = CopyFile(from, temp) && ::link(temp.c_str(), to.c_str()) == 0;
    ::unlink(temp.c_str());
    return ok;
}

} // namespace

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
    if (InjectedFault()) return false;
    // The kernel checks for the target and renames in one step, so no other process can create it
    // in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) return false;
    if (errno == EINVAL) { // a file system without the no-replace flag: link, then unlink
        if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
        if (errno != EXDEV) return false;
    } else if (errno != EXDEV) {
        return false;
    }
    if (!CopyNoReplace(from, to)) return false;
    // The source goes last, so a failure before this point leaves it in place. If only this
    // removal fails, the result is false although the target is complete.
    return ::unlink(from.c_str()) == 0;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    std::string n = FoldCase(name), m = FoldCase(mask);
    if (m == "*.*") return true; // matches names without a dot as well
    // Iterative wildcard match with back-tracking to the last "*".
    size_t ni = 0, mi = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
            ++ni, ++mi;
        } else if (mi < m.size() && m[mi] == '*') {
            star = mi++, mark = ni;
        } else if (star != std::string::npos) {
            // On a mismatch the last "*" takes one more character and matching restarts behind it.
            // With "abcbc" and "a*bc", the star first takes nothing and "bc" matches too early;
            // after two retries it holds "bc" and the final "bc" fits.
            mi = star + 1, ni = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over at the end match nothing, so "abc" fits "abc*".
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view masks,
                                   bool recursive) {
    std::vector<std::string> maskList;
    // Blanks around a mask and empty masks are dropped: "*.wav; *.mid;" gives two masks. The bound
    // includes masks.size() so that an empty string also ends cleanly, and "*" then stands in for
    // it.
    for (size_t pos = 0; pos <= masks.size();) {
        size_t end = std::min(masks.find(';', pos), masks.size());
        std::string_view m = masks.substr(pos, end - pos);
        while (!m.empty() && m.front() == ' ')
            m.remove_prefix(1);
        while (!m.empty() && m.back() == ' ')
            m.remove_suffix(1);
        if (!m.empty()) maskList.emplace_back(m);
        pos = end + 1;
    }
    if (maskList.empty()) maskList.emplace_back("*");

    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code e;
        if (!entry.is_regular_file(e)) return;
        std::string name = entry.path().filename().string();
        for (const auto& m : maskList)
            if (MatchesMask(name, m)) {
                found.push_back(entry.path().string());
                // Leaving at the first match keeps a file that fits several masks from being
                // listed twice.
                return;
            }
    };
    auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        // Errors go to ec instead of being thrown: a missing folder gives an empty list, and an
        // error on the way ends the walk with what was found so far. Linked folders are not
        // entered.
        for (fs::recursive_directory_iterator it(folder, options, ec), end; !ec && it != end;
             it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end;
             it.increment(ec))
            consider(*it);
    }
    // The file system returns entries in no fixed order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

bool SameFileName(std::string_view a, std::string_view b) {
    return SameText(a, b);
}

void FailNextFileWrites(int count) {
    // Replaces the remaining count rather than adding to it, so 0 switches the failures off.
    injectedFaults.store(count);
}

} // namespace tv
