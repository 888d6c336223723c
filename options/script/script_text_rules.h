// How the script editor reads a script's text without compiling it: the procedures the unit
// offers (named one per line between the lines "interface" and "implementation"), where a
// procedure's implementation starts, and whether a file is the source of a named unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv::script {

// The text's lines without their line ends ("\n", "\r\n" or "\r").
std::vector<std::string> SplitScriptLines(std::string_view text);

struct OfferedProcedures {
    // A line reading "interface" comes before a line reading "implementation" (any case).
    bool InterfaceFound = false;
    // The second word of every "procedure" line between them, one trailing ";" removed.
    std::vector<std::string> Names;
    // Both hold: the script can be run.
    bool Runnable() const { return InterfaceFound && !Names.empty(); }
};
OfferedProcedures FindOfferedProcedures(const std::vector<std::string>& lines);

// The 0-based line of the first "procedure <name>" after the line "implementation" (name
// compared without regard to case, one trailing ";" removed); -1 when there is none.
int ImplementationLine(const std::vector<std::string>& lines, std::string_view name);

// The first line of a unit's file, one trailing ";" removed, is exactly "unit" and the name
// (both without regard to case).
bool DeclaresUnit(std::string_view firstLine, std::string_view unit);

// Two procedure lists are the same: equal counts and names equal without regard to case.
bool SameProcedures(const std::vector<std::string>& a, const std::vector<std::string>& b);

// A menu caption for a procedure: every "_" shown as a blank.
std::string ProcedureCaption(std::string_view name);

} // namespace tv::script
