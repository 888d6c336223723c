// What the override editor's two trees show for a row of the table and for a node of the bank
// tree, and the plug-in program list's numbering.
#pragma once
#include "banks/override_table.h"

#include <string>

namespace tv {

// Columns of the program tree.
enum OverrideColumn { ocProgram, ocGroup, ocBankHi, ocBankLo, ocMidiName, ocSource, ocCount };

// "GM", "GS", "SC", "MT", "XG", "PE", "NG".
std::string GroupText(uint8_t group);
// The text of a row in a column; the program number shows on a program's first row only.
std::string OverrideCellText(const TBanksPresets& row, uint8_t program, bool root,
                             OverrideColumn column);

// The bank tree: a bank's root ("%.3d" and "Empty" / "1 file ..." / "%d files ...") and a
// child ("%s [Bank=%d, #Presets=%d]").
std::string BankRootText(const TOverrideTable& table, uint8_t bank);
std::string BankChildText(const TOverrideTable& table, const TBankTreeChild& child);
// The file a child refers to; empty for a reference that names none.
std::string BankChildFile(const TOverrideTable& table, const TBankTreeChild& child);

// A plug-in program in the preset list: "%.2d" up to 100 programs, "%.3d" up to 1000, else
// "%.4d", then ": " and the name ("<empty>" when it has none).
std::string VstProgramText(int program, int numPrograms, const std::string& name);

} // namespace tv
