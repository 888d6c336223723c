/*
 * Runs four engine set-up calls in a fixed order, once per process even if several threads arrive
 * together.
 */
#include "app/startup/unit_init.h"

#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_instances.h"
#include "engine/voice/lookup_tables.h"

#include <mutex>

namespace tv {

void InitializeUnits() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Init_4();
        engine::InitRev();
        engine::InitRev_2();
        engine::InitEQs();
    });
}

} // namespace tv
