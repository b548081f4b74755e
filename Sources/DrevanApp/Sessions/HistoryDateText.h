#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace drevan {

// The date and time texts of the history pages in the user's locale, each for an instant in a zone. The
// locale's own patterns are worked out once, when the formatter is made. Every text throws
// DrevanError::database for an instant the calendar cannot place.
class HistoryDateText final {
public:
    explicit HistoryDateText(const QLocale& locale);
    ~HistoryDateText();
    HistoryDateText(const HistoryDateText&) = delete;
    HistoryDateText& operator=(const HistoryDateText&) = delete;

    const QLocale& locale() const noexcept { return locale_; }

    // The time alone in the locale's short style: "8:30 AM" in US English, "08:30" in German.
    QString shortTime(Instant instant, const TimeZone& zone) const;
    // Abbreviated month and day: "Dec 13" in US English.
    QString monthDay(Instant instant, const TimeZone& zone) const;
    // Numeric date and short time: "9/1/2026, 8:30 AM" in US English.
    QString dateTime(Instant instant, const TimeZone& zone) const;

private:
    struct Formats;
    QLocale locale_;
    std::unique_ptr<Formats> formats_;
};

} // namespace drevan
