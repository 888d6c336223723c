/*
 * Supplies the file operations for saving a MIDI file as a table of functions: make a temporary
 * file, write, rename and copy. SaveFileOps hands out one shared table by reference, so a replaced
 * entry stays in force for later callers until it is put back.
 */
#include "core/midi_save_files.h"

#include "platform/file_util.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {
namespace {

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Without O_CREAT the file must already exist. Its old content is gone once it opens, so a
    // later failure leaves it empty or partly written.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered, so the next one continues at the offset
        // reached.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Some write errors are first reported on close, so its result counts too.
    return close(fd) == 0;
}

int RenamePath(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

MidiSaveFileOps DefaultSaveFileOps() {
    return {[](const std::string& folder, const std::string& prefix) {
                return MakeTempFile(folder, prefix);
            },
            WriteAll, RenamePath,
            [](const std::string& from, const std::string& to) { return CopyFile(from, to); }};
}

MidiSaveFileOps& SaveFileOps() {
    static MidiSaveFileOps ops = DefaultSaveFileOps();
    return ops;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "a/b.mid" gives "a/", and
    // "b.mid" gives "./".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool FolderWritable(const std::string& folder) {
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           access(folder.c_str(), W_OK) == 0;
}

} // namespace tv
