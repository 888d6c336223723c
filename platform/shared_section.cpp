/*
 * Shares a block of memory between processes under a name built from a base and a host id.
 * CreateOrOpen makes the section or joins an existing one, and the object then owns the descriptor
 * and the mapping until its destructor. Only the creator removes the name. SectionsOfHost and
 * SweepSections work on the names alone, finding those that end in the host id and unlinking them.
 */
#include "platform/shared_section.h"

#include "platform/log.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tv {

namespace {

// Where shm_open keeps its names on Linux.
constexpr const char* kShmFolder = "/dev/shm";

} // namespace

SharedSection::SharedSection(std::string name, int fd, void* view, size_t size, bool creator)
    : name_(std::move(name)), fd_(fd), view_(view), size_(size), creator_(creator) {}

SharedSection::~SharedSection() {
    munmap(view_, size_);
    close(fd_);
    // Unlinking takes away just the name: processes that have the section mapped keep their
    // memory, but a later CreateOrOpen makes a new one.
    if (creator_) shm_unlink(name_.c_str());
}

std::string SharedSection::Name(std::string_view base, std::string_view hostId) {
    std::string name = "/";
    name.append(base).append("_").append(hostId);
    return name;
}

std::unique_ptr<SharedSection> SharedSection::CreateOrOpen(std::string_view base,
                                                           std::string_view hostId, size_t size) {
    std::string name = Name(base, hostId);
    // The first slash comes from Name; another one, from the base or the host id, is refused.
    if (size == 0 || name.find('/', 1) != std::string::npos) return nullptr;
    bool creator = true;
    // O_EXCL makes creating and checking a single step, so of two processes that race, exactly one
    // becomes the creator.
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // A new section has size 0; growing it fills it with zeros.
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            shm_unlink(name.c_str());
            return nullptr;
        }
    } else if (errno == EEXIST) {
        creator = false;
        fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        struct stat info {};
        // Another user's section is not joined, and neither is a smaller one, where touching pages
        // past its end would raise SIGBUS. A larger one is accepted, but only size bytes are
        // mapped.
        if (fd >= 0 && (fstat(fd, &info) != 0 || info.st_uid != geteuid() ||
                        info.st_size < static_cast<off_t>(size))) {
            ods("Section %s: foreign or too small, not opened", name.c_str());
            close(fd);
            return nullptr;
        }
    }
    // Covers both a failed creation other than EEXIST and a name that vanished before the second
    // shm_open.
    if (fd < 0) return nullptr;
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        close(fd);
        // A section that was only joined keeps its name, as it belongs to its creator.
        if (creator) shm_unlink(name.c_str());
        return nullptr;
    }
    return std::unique_ptr<SharedSection>(new SharedSection(name, fd, view, size, creator));
}

std::vector<std::string> SectionsOfHost(std::string_view hostId) {
    std::vector<std::string> names;
    // The underscore is part of the match, so host id 7 finds "a_7" but not "a_17".
    std::string suffix = "_" + std::string(hostId);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kShmFolder, ec)) {
        std::string file = entry.path().filename().string();
        struct stat info {};
        if (file.size() > suffix.size() &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            lstat(entry.path().c_str(), &info) == 0 && info.st_uid == geteuid())
            names.push_back("/" + file);
    }
    return names;
}

void SweepSections(std::string_view hostId) {
    // The names are collected in full before the first unlink, so the folder does not change while
    // it is being read.
    for (const auto& name : SectionsOfHost(hostId))
        shm_unlink(name.c_str());
}

} // namespace tv
