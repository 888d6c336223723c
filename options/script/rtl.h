// The run-time library scripts find in every unit: strings, numbers, file names, Format and
// dates, ShowMessage. Each group registers its routines on the engine.
#pragma once

#include "options/script/engine.h"

namespace tv::script {

void registerRuntimeLibrary(Engine& engine, const HostTable& hosts);

void registerStringRoutines(Engine& engine);
void registerMathRoutines(Engine& engine);
void registerFileRoutines(Engine& engine);
void registerFormatRoutines(Engine& engine);
void registerDateRoutines(Engine& engine);

// Delphi's Format with the arguments of an array constructor (%d %u %s %f %g %x %%, with
// "-", width and ".precision"); a bad format or missing argument raises ScriptFault.
std::string formatText(const std::string& format, const Array& args);
// FormatDateTime on a day count since 1899-12-30 with the day's fraction.
std::string formatDateTime(const std::string& format, double dateTime);

} // namespace tv::script
