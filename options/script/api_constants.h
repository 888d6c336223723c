// The constants scripts find registered: controller numbers (with the RMidiData tests named
// after them), file formats, bit rates and the few window and position values.
#pragma once
#include "options/script/engine.h"

#include <span>
#include <string>

namespace tv {

struct ControllerName {
    const char* Name; // the constant is "C" + Name
    int Number;
    bool HasTest; // RMidiData has an "IsC<Name>" test
};
std::span<const ControllerName> ControllerNames();

// Bit-rate constants of the variable-bit-rate qualities.
enum : int { kBRVar = -1, kBRVarLow = 0, kBRVarBest = 4 };

// Registers every constant but the encoder formats, which are asked for on demand.
void RegisterScriptConstants(script::Engine& engine, const std::string& documentsFolder);

} // namespace tv
