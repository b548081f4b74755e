// libFuzzer entry for the request-line handler; built only with TARNWICK_BUILD_FUZZERS.
#include "LineFuzzing.h"
#include "ToolArgumentFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    drevan::testing::checkLine(data, size);
    drevan::testing::checkToolArguments(data, size);
    return 0;
}
