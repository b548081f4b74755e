/*
 * Closes any held descriptor before adopting the new one; reset() alone leaves it empty.
 */
#include "DrevanCore/System/FileDescriptor.h"

#include <unistd.h>

namespace drevan {

void FileDescriptor::reset(int descriptor) noexcept {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = descriptor;
}

} // namespace drevan
