#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

#include <QLocale>
#include <QString>

namespace drevan {

// Today's date under the Focus page's title: the full weekday, the day of the month and the full month name,
// in the order and punctuation of `locale` ("Saturday, June 14" in US English, "Samstag, 14. Juni" in
// German), for the instant's local day in `zone`. Empty when the calendar cannot place the instant.
QString focusHeaderDate(Instant instant, const TimeZone& zone, const QLocale& locale);

} // namespace drevan
