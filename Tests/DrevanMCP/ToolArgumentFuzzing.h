#pragma once

#include <cstddef>
#include <cstdint>

namespace drevan::testing {

// Feeds one input to `tools/call` of an initialized server over a fixed in-memory data source: as the
// "arguments" of each of the four tools and as the whole parameters. Checks what must hold for every
// input: a reply is one line of JSON-RPC in wire form; a success carries "structuredContent" equal to its
// parsed text; a tool error carries exactly one text item; a failed read never happens. Aborts on a
// violation, so the fuzzer reports it.
void checkToolArguments(const std::uint8_t* data, std::size_t size);

} // namespace drevan::testing
