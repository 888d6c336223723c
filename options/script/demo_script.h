// The demo script the editor writes into an empty scripts folder ("DemoScript1.pas"): unit
// DemoMacro1, whose procedures show the script API on the open song and on MIDI folders.
#pragma once

#include <string_view>

namespace tv::script {

inline constexpr std::string_view kDemoScriptFileName = "DemoScript1.pas";

// The demo's text (JvDemoUnit), lines ended with "\n".
std::string_view JvDemoUnit();

} // namespace tv::script
