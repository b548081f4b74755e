#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Progress/ProgressModels.h"

#include <QDialog>
#include <QLocale>

#include <optional>

namespace drevan {

// One achievement in full, as a modal sheet 430 by 430: an earned one with its badge, title, requirement,
// detail, project and discovery date; one not yet earned only as an unknown badge. The close button and
// Escape close it. Opening, it is heard with every line it shows, the detail included; Tab reaches each of
// its texts after the close button.
class AchievementDetailSheet final : public QDialog {
    Q_OBJECT
public:
    AchievementDetailSheet(const AchievementProgress& achievement, std::optional<QString> projectName,
                           const TimeZone& zone, const QLocale& locale, QWidget* parent = nullptr);

    static constexpr int kWidth = 430;
    static constexpr int kHeight = 420;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace drevan
