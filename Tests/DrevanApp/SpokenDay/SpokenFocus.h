#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace drevan::testing {

// Where Orca has read where the keyboard is, from the lines it said in the order it said them: what a test
// that listens to it waits for before its next key.

// Whether a line is key echo: what Orca says for a key itself ("tab ", "left shift "), before what the key
// did.
bool isKeyEcho(const QString& line);

// Where Orca has read something whole in `said` from its `from`th line on: the line that completed the
// reading, having said its `name` (any line but key echo where it has none), and after the name each of
// `then` that is not empty (a value, a description); none while it has not.
std::optional<std::size_t> heardWhole(const QStringList& said, const QString& name, const QStringList& then,
                                      std::size_t from);

// A window a test gives the keyboard, as the test listens for where the focus is in it.
struct KeyboardGiven final {
    // How many lines Orca had said by the test's key or act before this one, and by this one.
    std::size_t before = 0;
    std::size_t mark = 0;
    // How many focuses the app had announced by then.
    std::size_t announced = 0;
    // Whether the window had the keyboard already: giving it changes nothing, and the app announces nothing
    // anew.
    bool hadIt = false;
};

// From which of Orca's lines the focus the app last announced (`announced` focuses so far) is heard for a
// window given the keyboard; none while there is none to hear. A focus announced since is heard from then on.
// Where none is, a window that had the keyboard already holds the focus the app announced before, which is
// heard from the key or act before on: on a busy machine the app had announced it, and Orca read it, before
// the test came to give the window the keyboard, and nothing more is said for it.
std::optional<std::size_t> focusHeardFrom(const KeyboardGiven& given, std::size_t announced);

} // namespace drevan::testing
