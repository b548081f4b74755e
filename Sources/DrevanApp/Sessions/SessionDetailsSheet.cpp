#include "DrevanApp/Sessions/SessionDetailsSheet.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanCore/Model/DrevanError.h"

#include <QGridLayout>
#include <QLayout>
#include <QVBoxLayout>

namespace drevan {

SessionDetailsSheet::SessionDetailsSheet(SessionRecord session, const TimeZone& zone, const QLocale& locale,
                                         QWidget* parent)
    : QDialog(parent), session_(std::move(session)) {
    titleSheet(*this, kSessionDetailsTitle);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    column->addWidget(new ThemedLabel(kSessionDetailsTitle, IceSilver::ink, TypeScale::title2, QFont::Bold));

    QList<SessionDetailRow> rows;
    try {
        rows = sessionDetailRows(session_, HistoryDateText(locale), zone);
    } catch (const DrevanError&) {
        // A start or end the calendar cannot place: the rows without dates.
        rows = {};
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new ThemedLabel(rows[i].label, IceSilver::ink, TypeScale::body);
        auto* value = new ThemedLabel(rows[i].value, IceSilver::secondaryInk, TypeScale::body);
        // A long goal or project wraps at words under its first line, level with the row's label.
        value->setLineLimit(kSessionDetailValueLines);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Each is read as itself, its text, and as labelled by the row's label: a screen reader reading the
        // sheet gives "Goal", then the goal, and one at the value names its row. Tab reaches each value, in
        // the rows' order, so that every fact can be heard on its own.
        label->setBuddy(value);
        value->setReachable();
        grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, i, 1);
    }
    column->addLayout(grid);

    auto* note = new ThemedLabel(kSessionDetailsNote, IceSilver::secondaryInk, TypeScale::caption);
    note->setWordWrap(true);
    readAsNote(note);
    column->addWidget(note);
    // Opening, the sheet is heard as its title and the key facts, the note last, and then "Done", which
    // has the keyboard: Return or Escape closes it as before, and Tab goes on to the first fact.
    setAccessibleDescription(sessionDetailsDescription(rows));

    auto* done = new PrimaryButton(QStringLiteral("Done"));
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    column->addWidget(done);
    done->setFocus();
}

QSize SessionDetailsSheet::sizeHint() const {
    return {kWidth, layout()->totalHeightForWidth(kWidth)};
}

} // namespace drevan
