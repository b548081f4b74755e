// Replays the kept fuzzing corpus through the same checks the fuzzer applies.
#include "FuzzCorpusReplay.h"
#include "LineFuzzing.h"

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

TEST(LineFuzzingReplayTest, EveryKeptInputPassesTheLineChecks) {
    EXPECT_GT(replayFuzzCorpus(checkLine), 0u);
}

} // namespace
} // namespace drevan::testing
