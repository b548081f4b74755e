#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace drevan {

// The date ranges the history pages offer. A range is identified by its title: that is what menus show and
// what a stored choice reads back through `fromTitle`.
class ReportRange final {
public:
    enum Value { today, week, month, all, custom };

    constexpr ReportRange(Value value) noexcept : value_(value) {} // NOLINT: implicit by design

    // The five ranges in menu order.
    static constexpr std::array<Value, 5> allCases() noexcept { return {today, week, month, all, custom}; }
    // The range whose title is exactly `title` (case included); nullopt for any other text. Never throws.
    static std::optional<ReportRange> fromTitle(QStringView title);

    constexpr Value value() const noexcept { return value_; }
    // "Today", "This week", "This month", "All time" or "Custom"; also the range's identity.
    QString title() const;
    QString id() const { return title(); }

    // [start, end) of the range at `now` in the zone: the local day, the ISO week, the local month, the whole
    // time line, or for `custom` the whole local days from the earlier to the later of `start` and `end`.
    // `start`/`end` matter only to `custom`, `now` only to `today`, `week` and `month`.
    // Throws DrevanError::database when an instant it needs lies outside the calendar's range.
    DateInterval interval(Instant start, Instant end, Instant now, const TimeZone& zone) const;
    // The same in the process's current zone.
    DateInterval interval(Instant start, Instant end, Instant now) const {
        return interval(start, end, now, TimeZone::current());
    }

    friend constexpr bool operator==(ReportRange, ReportRange) noexcept = default;

private:
    Value value_;
};

// Focus time as "1h 30m" or "59m": whole minutes, fractions and negative amounts dropped, no day unit, the
// same ASCII text in every locale. Never throws.
QString focusDuration(double seconds);

} // namespace drevan
