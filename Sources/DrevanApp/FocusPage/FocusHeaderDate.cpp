#include "DrevanApp/FocusPage/FocusHeaderDate.h"

#include "DrevanCore/Model/DrevanError.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace drevan {

QString focusHeaderDate(Instant instant, const TimeZone& zone, const QLocale& locale) {
    const icu::Locale icuLocale = locale.language() == QLocale::C
                                      ? icu::Locale("en_US_POSIX")
                                      : icu::Locale(locale.name().toStdString().c_str());
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString skeleton(u"EEEEdMMMM");
    icu::UnicodeString pattern = skeleton;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_SUCCESS(status)) {
        icu::UnicodeString best = generator->getBestPattern(skeleton, status);
        if (U_SUCCESS(status)) {
            pattern = best;
        }
    }
    status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status)) {
        return {};
    }
    // The core's calendar places the instant in its zone (the process zone may differ from the one ICU
    // caches), so ICU only lays out the fields of an instant that is already local.
    format.adoptTimeZone(icu::TimeZone::getGMT()->clone());
    double local = 0;
    try {
        local = checkedInstant(instant) + static_cast<double>(zone.secondsFromGMT(instant));
    } catch (const DrevanError&) {
        return {};
    }
    icu::UnicodeString out;
    format.format(local * 1000.0, out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace drevan
