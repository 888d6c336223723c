/*
 * Runs the probe program on the first call and keeps the outcome as text for later calls, empty on
 * success.
 */
#include "tests/support/other_bitness.h"

#include "tests/support/test_child.h"

namespace tv::test {

const std::string& OtherBitnessSkipReason() {
    static const std::string reason = [] {
        const std::string probe = TONVALE_BITNESS_PROBE;
        // Opens a bracket that each failure text below closes; a 64-bit build names 32-bit
        // programs here.
        const std::string why = std::string("this machine cannot run ") +
                                (sizeof(void*) == 8 ? "32" : "64") + "-bit programs (the probe " +
                                probe;
        TestChild child;
        if (!child.Start(probe, {})) return why + " does not start)";
        if (!child.WaitFor(std::chrono::seconds(10)) || child.ExitCode() != 0)
            return why + " did not run to its end)";
        return std::string();
    }();
    return reason;
}

} // namespace tv::test
