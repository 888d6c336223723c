// Routines and globals every subsystem uses: the program's folders and settings file, the
// version, the colour scheme, the screen-scaled pixel sizes, number parsing and the
// settings-file error box. Names, tables and file-type tests are in the headers below.
#pragma once
#include "core/file_types.h"
#include "core/names.h"
#include "platform/number_text.h"

#include <cstdint>
#include <string>

namespace tv {

struct CommonGlobals {
    std::string IniFileName;           // the settings file chosen at start-up
    std::string AppFolder;             // the executable's folder, with trailing "/"
    std::string DataFolder;            // per-user data folder
    std::string ArrFolder;             // the arrangement folder
    std::string MidiFolder;            // folder of the last opened MIDI file
    std::string TempFolder;            // folder for temporary files
    std::string ProgramVersion;        // e.g. "2.6.0.0"
    uint32_t ProgramVersionNumber = 0; // ProgramVersion as GetVersionCardinal gives it
    int32_t ColorScheme = 0;           // index of the colour scheme in use
    float ScreenScale = 1.0f;          // screen pixels per inch / 96
};

CommonGlobals& Common();

// Pixel sizes for drawing: Round(ScreenScale x n).
struct TScaledPixels {
    int16_t a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7, a8 = 8, a9 = 9, a10 = 10;
    int16_t a14 = 14, a20 = 20;
};

TScaledPixels& ScaledPixels();

// Clears the settings-file name and the data, arrangement and temporary folders and sets
// AppFolder to the executable's folder.
void InitCommon();
// Fills ScaledPixels from Common().ScreenScale (halves round to even).
void Create_aX();

// ProgramVersion and ProgramVersionNumber from the build's version text.
void GetVersionInfo();
// "2.3.1.0" -> 2003001000: four parts of three digits each; 0 for fewer than four parts, a
// part that is not a number, or a result beyond 2147483647.
uint32_t GetVersionCardinal(const std::string& version);
bool IsNewerVersion(const std::string& version); // false for an empty text
bool IsOlderVersion(const std::string& version); // true for an empty text

// A whole number whose digit groups may be separated by blanks or commas ("1,000 000");
// 0 when any other character is in the way.
int32_t ToInt(const std::string& text);

// Name of a colour scheme (window style); the current one without an argument.
std::string GetSchemeName(int32_t index);
std::string GetSchemeName();
// Text colour (0x00BBGGRR) of the current scheme: white for the dark ones, else black.
uint32_t GetFontColor();

// Error box: the settings file cannot be accessed.
void BadIniFile();

} // namespace tv
