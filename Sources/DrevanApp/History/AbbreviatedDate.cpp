#include "DrevanApp/History/AbbreviatedDate.h"

#include <QRegularExpression>

namespace drevan {

QDate qDate(Instant instant, const TimeZone& zone) {
    const LocalDate local = localDate(instant, zone);
    return QDate(local.year, static_cast<int>(local.month), static_cast<int>(local.day));
}

namespace {

// The locale's long date pattern without the weekday, the month written short: Qt has no abbreviated style
// of its own, and this keeps each locale's order and punctuation.
QString abbreviatedPattern(const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.]?\\s*"));
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern.trimmed();
}

} // namespace

QString abbreviatedDate(QDate date, const QLocale& locale) {
    // Patterns are per locale and reading them is not free; the page formats a few hundred dates at a time.
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local QString cachedPattern = abbreviatedPattern(cachedLocale);
    if (locale != cachedLocale) {
        cachedLocale = locale;
        cachedPattern = abbreviatedPattern(locale);
    }
    return locale.toString(date, cachedPattern);
}

QString abbreviatedMonth(int month, const QLocale& locale) {
    return locale.standaloneMonthName(month, QLocale::ShortFormat);
}

} // namespace drevan
