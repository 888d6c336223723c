/*
 * Asks the user for a number in an input box of the host and returns it as a script value.
 * AskInteger and AskFloat supply captions, default text and a parser, and Ask runs the loop they
 * share. The host's text is UTF-8 and the script's is Windows-1252, so the prompt is converted on
 * its way out and the answer on its way back.
 */
#include "options/script/api_prompts.h"

#include "platform/text_codec.h"

#include <algorithm>

namespace tv {

namespace {

template <class Parse>
script::Value Ask(ScriptApiHost& host, const char* caption, const char* invalidCaption,
                  const std::string& prompt, const std::string& text, Parse parse) {
    const std::string shown = Cp1252ToUtf8(prompt);
    std::optional<std::string> answer = host.AskText(caption, shown, text);
    // A rejected answer becomes the new default text, so the user can correct it; no answer ends
    // the loop with Empty.
    while (answer) {
        if (std::optional<script::Value> v = parse(Utf8ToCp1252(*answer))) return *v;
        answer = host.AskText(invalidCaption, shown, *answer);
    }
    return {};
}

} // namespace

script::Value AskInteger(ScriptApiHost& host, const std::string& prompt, int32_t value) {
    return Ask(host, "Ask for integer value", "Ask for integer - invalid value!", prompt,
               std::to_string(value), [](const std::string& text) -> std::optional<script::Value> {
                   if (auto v = script::parseInteger(text, false)) return script::Value(*v);
                   return std::nullopt;
               });
}

script::Value AskFloat(ScriptApiHost& host, const std::string& prompt, double value) {
    std::string text = script::formatDouble(value);
    std::replace(text.begin(), text.end(), '.', host.DecimalSeparator());
    return Ask(host, "Ask for floating point value", "Ask for float - invalid value!", prompt, text,
               [](const std::string& answer) -> std::optional<script::Value> {
                   // The value passes through single precision: 0.1 comes back as
                   // 0.10000000149011612.
                   if (auto v = script::parseDouble(answer, false))
                       return script::Value(double(float(*v)));
                   return std::nullopt;
               });
}

} // namespace tv
