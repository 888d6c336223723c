// AskInteger and AskFloat: an input box repeated until the answer is a number; Cancel gives
// Empty.
#pragma once
#include "options/script/api_host.h"
#include "options/script/value.h"

namespace tv {

script::Value AskInteger(ScriptApiHost& host, const std::string& prompt, int32_t value);
// The default is shown with the program's decimal separator; the answer is read with ".".
script::Value AskFloat(ScriptApiHost& host, const std::string& prompt, double value);

} // namespace tv
