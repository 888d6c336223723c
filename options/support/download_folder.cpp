/*
 * Tests candidate folders in order by creating, writing and deleting a small file in each, and
 * returns the chosen one with a closing slash.
 */
#include "options/support/download_folder.h"

#include <fcntl.h>
#include <unistd.h>

namespace tv {

std::string FolderWithSlash(std::string folder) {
    // An empty name stays empty, since adding the slash would turn it into the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool FolderTakesProbe(const std::string& folder) {
    if (folder.empty()) return false;
    const std::string probe = FolderWithSlash(folder) + "%%temp_test%%";
    ::unlink(probe.c_str()); // a left-over probe, or a link someone put there
    const int fd =
        ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static constexpr char kProbe[] = "[test]\ntest=1\n";
    // The array's closing zero is left out of the count. A short write, as on a full disk, fails
    // the folder too.
    const bool written = ::write(fd, kProbe, sizeof kProbe - 1) == ssize_t(sizeof kProbe - 1);
    ::close(fd);
    ::unlink(probe.c_str());
    return written;
}

std::string ChooseDownloadFolder(const std::string& workFolder, const std::string& tempFolder,
                                 const std::string& dataFolder) {
    if (FolderTakesProbe(workFolder)) return FolderWithSlash(workFolder);
    if (FolderTakesProbe(tempFolder)) return FolderWithSlash(tempFolder);
    return FolderWithSlash(dataFolder);
}

} // namespace tv
