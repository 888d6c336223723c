/*
 * Checks the order and the outcome of a program restart: the marker step runs first, then the
 * start, and the terminating flag is set only if the start succeeds.
 */
#include "app/startup/program_restart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// Records the starts among the other steps, and answers as told.
class FakeStarter : public ProcessStarter {
public:
    explicit FakeStarter(std::vector<std::string>& steps, bool starts)
        : steps_(steps), starts_(starts) {}
    bool Start(const std::string& program) override {
        steps_.push_back("start " + program);
        return starts_;
    }

private:
    // Refers to the test's own vector, which the marker callback also writes to; that shared list
    // is what makes the order visible.
    std::vector<std::string>& steps_;
    bool starts_;
};

TEST(FilesFoldersRestart, MarkerGoesBeforeTheStartAndTheRunEnds) {
    std::vector<std::string> steps;
    FakeStarter starter(steps, true);
    bool terminating = false;
    EXPECT_TRUE(RestartProgram(
        starter, "/opt/tv/tonvale", [&] { steps.push_back("marker removed"); }, terminating));
    EXPECT_EQ(steps, (std::vector<std::string>{"marker removed", "start /opt/tv/tonvale"}));
    EXPECT_TRUE(terminating);
}

TEST(FilesFoldersRestart, FailedStartKeepsTheRunGoing) {
    std::vector<std::string> steps;
    FakeStarter refusing(steps, false);
    bool terminating = false;
    // A null callback is accepted and simply skipped.
    EXPECT_FALSE(RestartProgram(refusing, "/opt/tv/tonvale", nullptr, terminating));
    EXPECT_FALSE(terminating);
    // Without a known executable nothing is started.
    EXPECT_FALSE(RestartProgram(refusing, "", nullptr, terminating));
    // The one entry is the refused start above; the call with an empty program path returns before
    // it reaches the starter.
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_FALSE(OwnExecutable().empty());
}

} // namespace
} // namespace tv
