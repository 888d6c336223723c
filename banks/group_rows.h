// The rows of a group file as its editor holds them: the 128 melodic rows of "Bank 0" and the
// 16 drum-kit rows of "Bank 128", read from and written to the file's INI text, and the rules
// that read a bank and program from the start of a member's file name.
#pragma once
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// One program's member: file, preset name, volume text as typed, and the bank:program played
// inside the file (-1 while unset).
struct TGroupRow {
    std::string FileName, PresetName, Volume, Path;
    int Bank = -1, Prst = -1;
    // A plug-in row's value as read; it is written back unchanged.
    std::string PluginValue;

    bool HasFile() const { return !Path.empty(); }
    bool HasAssignment() const { return Bank >= 0 && Prst >= 0; }
};

constexpr int kMelodicRows = 128;
constexpr int kDrumRows = 16;
const char* GroupSection(bool drums); // "Bank 0" or "Bank 128"
// The program of a row: the melodic program, or the kit program of a drum row.
int GroupRowProgram(bool drums, int row);
// "000:%.3d=%s" with the GM name, or "128:%.3d=%s" with the kit name.
std::string GroupRowCaption(bool drums, int row);
// Plug-in libraries (".dll" in files made on Windows, ".so" here) carry no assignment.
bool IsGroupPluginRow(const std::string& path);

// A row's fields: split at "|" only; the name field loses its enclosing double quotes.
std::vector<std::string> SplitGroupFields(const std::string& value);
std::string StripGroupQuotes(std::string text);
// The five "|"-separated fields of a row.
std::string FormatGroupRow(int row, const TGroupRow& member);

struct TGroupReadResult {
    int Missing = 0;   // rows whose file does not exist
    int FirstRow = -1; // first row read
};
// Fills rows (already sized for the pool) from the section; rows outside the pool, short
// values and missing files are passed over, missing files counted.
TGroupReadResult ReadGroupRows(const MemIniFile& ini, bool drums, std::vector<TGroupRow>& rows);
// Replaces the section with the rows that have a file, keys from "0"; returns how many.
int WriteGroupRows(MemIniFile& ini, bool drums, const std::vector<TGroupRow>& rows);

// What a member's file name says during a folder scan.
struct TScanNumber {
    int Bank = -1;    // -1 when the name gives only a program
    int Program = -1; // -1 when the name gives none
    bool Skip = false;
};
// "000-002Name.sf2" gives bank 0 program 2, "2_Name.sf2" program 2. In the melodic pool bank
// 128 is skipped, and banks 1..127 while skipBanks is set; in the drum pool banks below 128.
TScanNumber ScanFileNumber(const std::string& fileName, bool drums, bool skipBanks);

} // namespace tv
