/*
 * Keeps one StartupState, built on first use and shared by every caller.
 */
#include "app/startup/startup_state.h"

namespace tv {

StartupState& Startup() {
    static StartupState state;
    return state;
}

} // namespace tv
