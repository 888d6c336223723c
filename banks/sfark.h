// sfArk archives: compressed SoundFonts extracted once into an ".sf2" file by the system's sfArk
// library (loaded at run time, with our callback shim), reused while the file exists and
// deleted when the program ends unless the user keeps them.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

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

// Loads the shim and the library (once); releasing forgets the list without deleting files.
bool LoadSfArkLib();
void UnloadSfArkLib();

// Tests: the shim and library to load instead of "libtonvale_sfark_shim.so", "libsfark.so.0".
void SetSfArkLibNames(const std::string& shim, const std::string& library);

} // namespace tv
