// SFZ instruments: a text file of "<section>" headers and opcode=value pairs whose samples are
// separate WAV (or Ogg Vorbis, decoded once to WAV beside them) files. The file becomes a bank
// with one preset, one instrument and one split per "<region>"; samples stay in their files.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace tv {

// 0 when the file exists (whatever it holds), -4 when it does not. Fills the bank's three
// lists and clears its INFO texts.
int ReadSFZFile(const std::string& FileName, TSf2Riff& Sf2);

// The bank opener's reader of ".sfz" files: ReadSFZFile (raw is not used).
int ReadSfzBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

// A key as a number (limited to 0..255) or a note name ("c4" = 60, "c#4" = 61); 0 when unknown.
int GetKeyNumber(const std::string& Text);
// A decimal number written with "." or ","; in time mode seconds become timecents (values
// below 0.001 give -12,000).
double GetSingle(const std::string& Text, bool TimeMode = false);
// The sample name for a file: without folder and extension, shortened to 19 characters.
std::string ShortSampleName(const std::string& path);
// The names in folders, each folder listed once: an instrument names thousands of samples in
// a few folders.
class TFolderNames {
public:
    // The entry of folder whose name matches name with letter case ignored (the exact name
    // first, else the first in listing order); empty when there is none.
    std::string Find(const std::string& folder, const std::string& name);
    // Lists the folder again at its next use (files were added to it).
    void Forget(const std::string& folder);

private:
    struct Listing;
    std::unordered_map<std::string, std::shared_ptr<Listing>> listings_;
};

// The path itself when it exists, else the existing path whose components match it with letter
// case ignored; empty when there is none. Folders are listed through names when given.
std::string FindFileNoCase(const std::string& path, TFolderNames* names = nullptr);

} // namespace tv
