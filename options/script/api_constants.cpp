/*
 * Supplies the names and numbers that scripts use for controllers, formats and bit rates. The
 * controller table serves two users: RegisterScriptConstants turns each row into a constant, and
 * RegisterMidiData builds event tests from the rows marked HasTest. The bit-rate values must agree
 * with what ValidScriptBitRate accepts and MakeRenderRequest translates.
 */
#include "options/script/api_constants.h"

#include <array>

namespace tv {

std::span<const ControllerName> ControllerNames() {
    // Static storage keeps the returned span valid after the call. Rows with false, such as
    // DataEntry1, still give a constant but no test.
    static constexpr std::array<ControllerName, 28> kNames{{
        {"BankCoarse", 0, true},   {"ModWheel", 1, true},    {"Breath", 2, true},
        {"Undef3", 3, false},      {"FootPedal", 4, true},   {"PortamentoTime", 5, true},
        {"DataEntry1", 6, false},  {"Volume", 7, true},      {"Balance", 8, true},
        {"Undef9", 9, false},      {"Pan", 10, true},        {"Expression", 11, true},
        {"BankFine", 32, true},    {"HoldPedal", 64, true},  {"Portamento", 65, true},
        {"SustPedal", 66, true},   {"SoftPedal", 67, true},  {"LegatoPedal", 68, true},
        {"HoldPedal2", 69, false}, {"SoundVar", 70, true},   {"SoundTimbre", 71, true},
        {"ReleaseTime", 72, true}, {"AttackTime", 73, true}, {"Brightness", 74, true},
        {"EffectsLvl", 91, true},  {"TremoloLvl", 92, true}, {"ChorusLvl", 93, true},
        {"CelesteLvl", 94, true},
    }};
    return kNames;
}

void RegisterScriptConstants(script::Engine& engine, const std::string& documentsFolder) {
    static constexpr std::pair<const char*, int> kValues[] = {
        {"poMainFormCenter", 6}, {"STARTAT", -1},   {"STOPAT", -2},
        {"PanCenter", 64},       {"fWAV", 0},       {"fWMA", 5},
        {"fBRVar", -1},          {"fBRVarLow", 0},  {"fBRVarStd", 1},
        {"fBRVarMed", 2},        {"fBRVarHigh", 3}, {"fBRVarBest", 4},
        {"fBR64", 64},           {"fBR96", 96},     {"fBR128", 128},
        {"fBR192", 192},         {"fBR256", 256},   {"fBR320", 320},
    };
    for (const auto& [name, value] : kValues)
        engine.registerConstant(name, script::Value(value));
    // The row {"Volume", 7, true} becomes the constant CVolume with value 7.
    for (const ControllerName& c : ControllerNames())
        engine.registerConstant(std::string("C") + c.Name, script::Value(c.Number));
    // The trailing slash lets a script append a file name directly.
    engine.registerConstant("MyDocuments", script::Value(documentsFolder + "/"));
}

} // namespace tv
