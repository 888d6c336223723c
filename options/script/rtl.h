// The run-time library scripts find in every unit: strings, conversions, ordinals and sets,
// numbers, file names, Format and FormatFloat, dates and times, ShowMessage. Each group
// registers its routines on the engine.
#pragma once

#include "options/script/engine.h"

namespace tv::script {

void registerRuntimeLibrary(Engine& engine, const HostTable& hosts);

void registerStringRoutines(Engine& engine);
void registerConversionRoutines(Engine& engine);
void registerOrdinalRoutines(Engine& engine);
void registerMathRoutines(Engine& engine);
void registerFileRoutines(Engine& engine);
void registerFormatRoutines(Engine& engine);
void registerDateRoutines(Engine& engine);

// Delphi's Format with the arguments of an array constructor (%d %u %x %e %f %g %n %m %s %%,
// with an index, "-", width and ".precision", "*" for either); a bad format, a missing
// argument or one the conversion refuses raises EConvertError.
std::string formatText(const std::string& format, const Array& args);
// Upper-case hex digits of the bits, zeros before them up to digits.
std::string hexText(uint64_t bits, int digits = 0);
// FormatDateTime on a day count since 1899-12-30 with the day's fraction.
std::string formatDateTime(const std::string& format, double dateTime);

} // namespace tv::script
