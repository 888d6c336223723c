// "Add samples in folder": the WAV files of a folder, and the keys their splits take. Each
// imported file gets one key, 0 up to 127; after key 127 the next file starts a new group (a
// new instrument and preset) at key 0.
#pragma once
#include <string>
#include <vector>

namespace tv {

class FolderKeyCounter {
public:
    // Before a file is added: whether it opens a new group (never for the first file).
    bool OpensGroup() const { return wrapped_; }
    // The key of the next file, and the group it belongs to (1 for the first).
    int Key() const { return key_; }
    int Group() const { return group_ + (wrapped_ ? 1 : 0); }
    // A file was added: the next key; after 127 the next file opens a group.
    void Added();

private:
    int key_ = 0;
    int group_ = 1;
    bool wrapped_ = false;
};

// The names of the "*.wav" files directly in folder (any case of the extension), sorted.
std::vector<std::string> WavFilesInFolder(const std::string& folder);

} // namespace tv
