/*
 * Runs the engine's set-up functions in a fixed order, once per process, even with several calling
 * threads.
 */
#include "app/unit_init.h"

#include "engine/equalizer.h"
#include "engine/lookup_tables.h"
#include "engine/reverb_instances.h"

#include <mutex>

namespace tv {

void InitializeUnits() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Init_4();
        InitRev();
        InitRev_2();
        InitEQs();
    });
}

} // namespace tv
