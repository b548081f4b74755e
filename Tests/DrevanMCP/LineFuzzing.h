#pragma once

#include <cstddef>
#include <cstdint>

namespace drevan::testing {

// Feeds one input to the request-line handler and checks what must hold for every input: a reply, when
// there is one, is one line of JSON-RPC in wire form, and any JSON text the reader accepts is written as a
// text that reads back to itself. Then runs the same bytes as a whole input stream through the serving
// loop. Aborts on a violation, so the fuzzer reports it.
void checkLine(const std::uint8_t* data, std::size_t size);

} // namespace drevan::testing
