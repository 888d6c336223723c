// Shared set-up of the engine tests: the tables built once at 44.1 kHz with the default release
// slope.
#pragma once
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"

namespace tv::test {

inline void BuildEngineTables() {
    engine::VoiceSettings() = engine::VoiceModelSettings{};
    engine::Init_4();
}

} // namespace tv::test
