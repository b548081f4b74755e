#pragma once

#include "DrevanCore/Model/Time.h"

#include <QString>

namespace drevan {

// What every gallery view is built over: one clock (2026-09-02T10:00:00Z unless an entry names another),
// the UTC zone, the en_US locale and a home folder of its own, made fresh for the run, where a real store
// is created. The program sets the zone, the locale and HOME before the application starts.
class GalleryFixture final {
public:
    explicit GalleryFixture(QString home);

    // 2026-09-02T10:00:00Z.
    static constexpr Instant kGalleryNow = 1788343200.0;

    Instant now() const noexcept { return kGalleryNow; }
    QString home() const { return home_; }

    // Points HOME and the XDG folders at `home` and sets TZ and the locale; called once by the gallery's
    // main before anything reads them.
    static void prepareProcess(const QString& home);

private:
    QString home_;
};

} // namespace drevan
