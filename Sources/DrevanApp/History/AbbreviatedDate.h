#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace drevan {

// The local date of an instant as a QDate. Throws DrevanError::database for an unsupported instant.
QDate qDate(Instant instant, const TimeZone& zone);

// A date without its time in the locale's abbreviated style: the month's short name, the day and the year in
// the locale's order ("Sep 2, 2026" in en_US, "2. Sept. 2026" in de_DE). Never throws.
QString abbreviatedDate(QDate date, const QLocale& locale);

// The locale's short month name ("Sep"), for axis and heatmap labels. Never throws.
QString abbreviatedMonth(int month, const QLocale& locale);

} // namespace drevan
