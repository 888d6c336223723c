// File steps of the MIDI writer and its backup copy. The operations are replaceable so that
// tests can make a step fail (the tests run as root, where permissions do not).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

struct MidiSaveFileOps {
    // Creates an empty file named prefix + a unique part in the folder; its path, or empty.
    std::function<std::string(const std::string& folder, const std::string& prefix)> MakeTempFile;
    std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes)> WriteFile;
    // 0, or the system error code.
    std::function<int(const std::string& from, const std::string& to)> Rename;
    // Copies a file over any file of the target name.
    std::function<bool(const std::string& from, const std::string& to)> Copy;
};

// The operations in use; the defaults are the real file-system calls.
MidiSaveFileOps& SaveFileOps();
MidiSaveFileOps DefaultSaveFileOps();

// The folder of a path with its trailing separator ("./" for a bare name).
std::string FolderOf(const std::string& path);
bool FolderWritable(const std::string& folder);

// The dated backup copy of a MIDI file before it is overwritten.
void SaveMidiBackup(const std::string& fileName);

} // namespace tv
