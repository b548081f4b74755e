#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace drevan::testing {

// Runs `check` (one of the fuzzers' checks, which abort on a violation) over every input kept in the fuzzing
// corpus, naming the input in any failure; returns how many inputs it ran.
template <class Check> std::size_t replayFuzzCorpus(Check&& check) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DREVAN_FUZZ_CORPUS)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    return count;
}

} // namespace drevan::testing
