#pragma once

namespace drevan::testing {

// Holds, while a test keeps it shut, the read-only connections that any thread but the main one opens: the
// reads a model runs away from its main thread, held before they open as a slow file system would hold them.
// The test program's own sqlite3_open_v2 stands in for the engine's (ReadGate.cpp) and calls it once the gate
// lets the connection through; the main thread's connections open as ever. One gate at a time.
class ReadGate final {
public:
    // Shut from now on.
    ReadGate();
    // Opens, and waits for the connections it held to close.
    ~ReadGate();
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;

    // Waits until `count` connections are held at the gate; false when they have not all come within a
    // minute, which only a read that never starts takes.
    bool awaitHeld(int count);
    // How many connections are held at the gate now.
    int held();
    // Lets the connections held, and every later one, through.
    void open();
    // Waits until every connection that was held has closed again; false when one is still open after a
    // minute.
    bool awaitClosed();
    // Whether a connection went through without the test opening the gate: after a minute held, it gives
    // way, so that a caller that waits for its read instead of going on is not blocked for ever.
    bool gaveWay();
};

} // namespace drevan::testing
