// The script API on an engine: host functions, constants, the RMidiData and RAudioData record
// types, and the identifiers supplied on demand (editor, encoder formats, WriteAudioFile,
// MainForm, Debug, sound banks).
#pragma once
#include "options/script/api_context.h"
#include "options/script/engine.h"

#include <span>
#include <string>

namespace tv {

// Registers everything; the context lives as long as the engine.
void RegisterScriptApi(script::Engine& engine, ScriptApiContext& context);

// Debug's text: the values joined without separators (integers in decimal, reals with the
// decimal separator, strings as they are, Booleans "True"/"False"; other kinds skipped).
std::string DebugText(std::span<const script::Value> values, char decimalSeparator);
// LocateSoundFont's answer for a name (UTF-8).
std::string LocateSoundFont(ScriptApiHost& host, const std::string& name);

} // namespace tv
