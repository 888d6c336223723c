// Named shared memory between the main program and the bridge (the design's named file
// mappings): "/" + base + "_" + host id. The first side creates the section (mode 0600),
// the other opens it after checking owner and size; the creator removes the name again.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class SharedSection {
public:
    ~SharedSection();
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    // "/" + base + "_" + hostId.
    static std::string Name(std::string_view base, std::string_view hostId);
    // Creates the section of `size` bytes, or opens the existing one when it belongs to this
    // user and holds at least `size` bytes (never shrunk), and maps `size` bytes; nullptr
    // when neither works.
    static std::unique_ptr<SharedSection> CreateOrOpen(std::string_view base,
                                                       std::string_view hostId, size_t size);

    const std::string& Name() const { return name_; }
    void* View() const { return view_; }
    size_t Size() const { return size_; }
    // The descriptor that stands for the section's handle.
    int Handle() const { return fd_; }
    bool Creator() const { return creator_; }

private:
    SharedSection(std::string name, int fd, void* view, size_t size, bool creator);

    std::string name_;
    int fd_;
    void* view_;
    size_t size_;
    bool creator_;
};

// Names of this user's sections that end in "_" + hostId (each with its leading "/").
std::vector<std::string> SectionsOfHost(std::string_view hostId);
// Removes those names: a host does this at its start and end, for sections whose creator
// ended without cleaning up.
void SweepSections(std::string_view hostId);

} // namespace tv
