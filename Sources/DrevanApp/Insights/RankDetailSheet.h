#pragma once

#include "DrevanApp/Insights/RankSheetPresentation.h"
#include "DrevanCore/Progress/FocusRank.h"

#include <QDialog>
#include <QLocale>

class QScrollArea;
class QToolButton;
class QWidget;

namespace drevan {

// The rank explained: the current rank with its badge and average, the highest rank reached, all 18 ranks
// with the discovered ones, and on request how ranks work. 570 by 530, read-only; Escape or the close button
// dismisses it. The rules start collapsed at every opening. Opening, it is heard with what it tells of the
// rank; Tab reaches each fact, the ladder (one stop, its cards by the arrow keys), the rules' header and,
// once they are open, each of their texts.
class RankDetailSheet final : public QDialog {
    Q_OBJECT
public:
    RankDetailSheet(const RankProgress& progress, const QLocale& locale, QWidget* parent = nullptr);

    bool showsRules() const noexcept { return showsRules_; }
    void setShowsRules(bool shows);

private:
    RankSheetPresentation sheet_;
    bool showsRules_ = false;
    QToolButton* rulesToggle_ = nullptr;
    QWidget* rulesContent_ = nullptr;
    QWidget* rulesPanel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

} // namespace drevan
