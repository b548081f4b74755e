#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"

#include <QDialog>
#include <QLocale>

namespace drevan {

// Every recorded fact of one session, read-only, as it was when the sheet opened: 440 wide, the ten
// labelled values, the note and "Done". Dates and the zone row are in the zone the computer is set to.
class SessionDetailsSheet final : public QDialog {
    Q_OBJECT
public:
    SessionDetailsSheet(SessionRecord session, const TimeZone& zone, const QLocale& locale,
                        QWidget* parent = nullptr);

    const SessionRecord& session() const noexcept { return session_; }

    static constexpr int kWidth = 440;
    // As tall as its wrapped values need at its width; a window's size is otherwise worked out at the width
    // its widest value would like, leaving the values fewer lines than they take at the sheet's.
    QSize sizeHint() const override;

private:
    SessionRecord session_;
};

} // namespace drevan
