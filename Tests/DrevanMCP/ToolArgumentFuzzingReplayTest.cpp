// Replays the kept fuzzing corpus through the tool-argument checks the fuzzer applies.
#include "FuzzCorpusReplay.h"
#include "ToolArgumentFuzzing.h"

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

TEST(ToolArgumentFuzzingReplayTest, EveryKeptInputPassesTheToolChecks) {
    EXPECT_GT(replayFuzzCorpus(checkToolArguments), 0u);
}

} // namespace
} // namespace drevan::testing
