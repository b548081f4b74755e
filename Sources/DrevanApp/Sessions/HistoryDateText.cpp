/*
 * Formats instants as locale-aware short times, month-day texts and date-times through ICU for the
 * Sessions history. The constructor builds three SimpleDateFormat objects once from ICU skeletons.
 * Each accessor adds the zone's GMT offset to the instant and formats the result with a GMT
 * formatter, so the zone is applied here rather than by ICU. A formatter that cannot be built
 * makes the constructor throw.
 */
#include "DrevanApp/Sessions/HistoryDateText.h"

#include "DrevanCore/Model/DrevanError.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <string>

namespace drevan {

namespace {

icu::Locale icuLocale(const QLocale& locale) {
    // QLocale::C maps to ICU's POSIX English locale. Any other locale passes its name, such as
    // "de_DE", to ICU.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toStdString().c_str());
}

// The locale's pattern for a skeleton, as a formatter that reads its instant as already local: the calendar
// of the core places instants in their zone, so ICU only lays the fields out.
std::unique_ptr<icu::SimpleDateFormat>
formatFor(const icu::Locale& locale, icu::DateTimePatternGenerator* generator, const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = generator ? generator->getBestPattern(icu::UnicodeString(skeleton), status)
                                           : icu::UnicodeString(skeleton);
    // When the generator cannot find a pattern, the raw skeleton is used as the pattern, just as
    // when no generator exists.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        pattern = icu::UnicodeString(skeleton);
    }
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        throw DrevanError::database(std::string("Dates could not be formatted: ") + u_errorName(status));
    // GMT makes the formatter print the already shifted value unchanged. The host's zone would
    // shift it a second time.
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    return format;
}

} // namespace

struct HistoryDateText::Formats final {
    std::unique_ptr<icu::SimpleDateFormat> shortTime;
    std::unique_ptr<icu::SimpleDateFormat> monthDay;
    std::unique_ptr<icu::SimpleDateFormat> dateTime;

    static QString text(const icu::SimpleDateFormat& format, Instant instant, const TimeZone& zone) {
        // Example: 12:00 GMT in a zone at +3600 seconds becomes a value whose GMT reading is
        // 13:00, and that is what gets printed. ICU takes milliseconds, hence the factor of 1000
        // below.
        const double local = checkedInstant(instant) + static_cast<double>(zone.secondsFromGMT(instant));
        icu::UnicodeString out;
        format.format(local * 1000.0, out);
        // UnicodeString holds UTF-16 code units, the same as QChar, so its buffer is copied
        // directly into a QString of the same length.
        return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
    }
};

HistoryDateText::HistoryDateText(const QLocale& locale)
    : locale_(locale), formats_(std::make_unique<Formats>()) {
    const icu::Locale icu = icuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu, status));
    // Without a generator, formatFor uses each skeleton as a literal pattern instead of throwing.
    if (U_FAILURE(status))
        generator.reset();
    // The "j" in these skeletons lets ICU choose the locale's preferred hour cycle, 12- or
    // 24-hour.
    formats_->shortTime = formatFor(icu, generator.get(), "jmm");
    formats_->monthDay = formatFor(icu, generator.get(), "MMMd");
    formats_->dateTime = formatFor(icu, generator.get(), "yMdjmm");
}

HistoryDateText::~HistoryDateText() = default;

QString HistoryDateText::shortTime(Instant instant, const TimeZone& zone) const {
    return Formats::text(*formats_->shortTime, instant, zone);
}

QString HistoryDateText::monthDay(Instant instant, const TimeZone& zone) const {
    return Formats::text(*formats_->monthDay, instant, zone);
}

QString HistoryDateText::dateTime(Instant instant, const TimeZone& zone) const {
    return Formats::text(*formats_->dateTime, instant, zone);
}

} // namespace drevan
