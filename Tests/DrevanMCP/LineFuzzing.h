#pragma once

#include <cstddef>
#include <cstdint>

namespace drevan::testing {

// Feeds one input to the request-line handler and checks what must hold for every input: a reply, when
// there is one, is one line of JSON that reads back to the same text, and any JSON text the reader accepts
// writes and reads back to the same value. Aborts on a violation, so the fuzzer reports it.
void checkLine(const std::uint8_t* data, std::size_t size);

} // namespace drevan::testing
