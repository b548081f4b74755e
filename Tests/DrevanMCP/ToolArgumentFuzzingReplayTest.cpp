// Replays the kept fuzzing corpus through the tool-argument checks the fuzzer applies.
#include "ToolArgumentFuzzing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace drevan::testing {
namespace {

TEST(ToolArgumentFuzzingReplayTest, EveryKeptInputPassesTheToolChecks) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DREVAN_FUZZ_CORPUS)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        checkToolArguments(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0u);
}

} // namespace
} // namespace drevan::testing
