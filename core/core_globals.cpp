/*
 * Holds the shared hook and option objects, each built on first use.
 */
#include "core/core_hooks.h"
#include "core/core_options.h"

namespace tv {

CoreHooks& Hooks() {
    static CoreHooks hooks;
    return hooks;
}

CoreOptions& Options() {
    static CoreOptions options;
    return options;
}

} // namespace tv
