#pragma once

namespace drevan {

// Makes a failed write an error the writer handles instead of a signal that ends the process: SIGPIPE (the
// reader of a pipe or socket has gone) and SIGXFSZ (a write past the file-size limit a shell, container or
// service manager set with RLIMIT_FSIZE) are ignored, so the write fails with EPIPE or EFBIG. Every
// tarnwick program calls it first thing in `main`. Programs started afterwards inherit both as ignored.
void ignoreFailedWriteSignals() noexcept;

} // namespace drevan
