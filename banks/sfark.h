// sfArk archives: compressed SoundFonts extracted once into an ".sf2" file by the system's sfArk
// library (loaded at run time, with our callback shim), reused while the file exists and
// deleted when the program ends unless the user keeps them. The archive's header is read and
// checked by us first; the library works inside a private folder made for each extraction, in
// a child process of ours or, once the program installs it, in the bridge process; never here.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Extracts the archive (or finds an earlier extraction) and sets Sf2Name to the ".sf2" file;
// Sf2Name is empty on failure. The file lies beside the archive, or in the temporary folder
// when the archive lies in the program folder or in a folder that cannot be written.
bool sfArk_Decompress(const std::string& ArchiveName, std::string& Sf2Name);

// The bank opener's reader of ".sfark" files: extracts the archive and reads the ".sf2" file
// as a SoundFont; the bank's FileName then names that file. Negative on failure.
int ReadSfArkBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

// The ".sf2" file an archive extracts to (the folder rules above).
std::string SfArkTargetName(const std::string& ArchiveName);

// Deletes the files extracted in this run unless the retain option is set; empties the list.
void RemoveExtractedFiles();
const std::vector<std::string>& SfArkExtractedFiles();

// Where archives are decoded: given the archive and the private folder to decode into
// (kSfArkOutputName there), and a receiver of progress (0..100). The answer is 1 when decoded,
// 0 when no decoder library is available, negative for the library's error; nothing when the
// decoding process ended without answering (it crashed or was killed).
using TSfArkDecoder =
    std::function<std::optional<int>(const std::string& archive, const std::string& folder,
                                     const std::function<void(int)>& progress)>;
// Installs the decoder (the program: the bridge's service); an empty one restores the child
// process.
void SetSfArkDecoder(TSfArkDecoder decoder);

// The program: keeps a decoding child started ahead of use (and a new one after each decode)
// while no decoder is installed, so that a decode does not wait for the child's start. Tools
// start a child per archive. Call from a thread that lives as long as the program.
void KeepSfArkChildReady(bool keep);

// Removes the decoding folders that runs which have ended (crashed or killed) left in the
// temporary folder.
void RemoveStaleSfArkFolders();

// Loads the shim and the library (once); releasing forgets the list without deleting files.
bool LoadSfArkLib();
void UnloadSfArkLib();

// Tests: the shim and library to load instead of "libtonvale_sfark_shim.so", "libsfark.so.0",
// and the decoding program instead of the program folder's (empty: that one) with the longest
// silence allowed of it.
void SetSfArkLibNames(const std::string& shim, const std::string& library);
void SetSfArkDecodeProgram(const std::string& program, int idleDeadlineMs = 60000);

} // namespace tv
