#include "DrevanApp/Editors/ProjectManagerSheet.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/SegmentButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace drevan {

namespace {

QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Return belongs to the name field: no button may take it as the dialog's default.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The row's "ellipsis" menu button.
class EllipsisButton final : public QToolButton {
public:
    explicit EllipsisButton(QWidget* parent) : QToolButton(parent) {
        setPopupMode(QToolButton::InstantPopup);
        setAutoRaise(true);
        setFixedSize(24, 22);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::color(IceSilver::selection, this));
            painter.drawRoundedRect(QRectF(rect()), 5, 5);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(IceSilver::secondaryInk, this));
        const QPointF middle = QRectF(rect()).center();
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(middle.x() + i * 5.0, middle.y()), 1.5, 1.5);
    }
};

// The project list: 220 high where the screen has room, lower down to its least where the sheet would not
// fit, so that the list is what scrolls there and the sheet around it never has to: a sheet scrolling around
// a list that scrolls shows two bars, one inside the other, and puts the note under the list out of sight.
class ProjectListScroller final : public QScrollArea {
public:
    explicit ProjectListScroller(QWidget* parent) : QScrollArea(parent) {
        setMinimumHeight(ProjectManagerSheet::kLeastListHeight);
        setMaximumHeight(ProjectManagerSheet::kListHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override {
        return {QScrollArea::sizeHint().width(), ProjectManagerSheet::kListHeight};
    }
    QSize minimumSizeHint() const override {
        return {QScrollArea::minimumSizeHint().width(), ProjectManagerSheet::kLeastListHeight};
    }
};

} // namespace

ProjectManagerSheet::ProjectManagerSheet(AppModel& model, std::optional<UUID> selection,
                                         bool initiallyArchived, QWidget* parent)
    : QDialog(parent), model_(model), selection_(selection), state_(initiallyArchived) {
    installEditorAccessibility();
    setWindowModality(Qt::WindowModal);
    titleSheet(*this, QStringLiteral("Projects"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);

    auto* header = new QHBoxLayout;
    title_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::title2, QFont::Bold);
    auto* done = plainButton(QStringLiteral("Done"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(title_);
    header->addStretch();
    header->addWidget(done);
    layout->addLayout(header);

    nameField_ = new QLineEdit(this);
    nameField_->setPlaceholderText(QStringLiteral("Project name"));
    nameField_->setAccessibleName(QStringLiteral("Project name"));
    insetFieldText(nameField_);
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.name = text;
        refresh();
    });
    connect(nameField_, &QLineEdit::returnPressed, this, &ProjectManagerSheet::save);
    layout->addWidget(nameField_);

    auto* colours = new QHBoxLayout;
    // The swatches are heard with what they choose, as a group of their own.
    auto* swatchBox = new QWidget(this);
    readAsGroup(swatchBox);
    swatchBox->setAccessibleName(projectColorGroupName());
    auto* swatchRow = new QHBoxLayout(swatchBox);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    // The swatches' circles 12 apart: the room each keeps around its circle for the focus ring is part of it.
    swatchRow->setSpacing(12 - 2 * kFocusRingOutset);
    colours->setSpacing(swatchRow->spacing());
    // One choice, one Tab stop: the arrows move the colour, and the chosen swatch cannot be turned off, so a
    // colour is always chosen.
    colours_ = new QButtonGroup(this);
    colours_->setExclusive(true);
    for (std::size_t i = 0; i < kAllProjectColors.size(); ++i) {
        auto* swatch = new ColorSwatch(kAllProjectColors[i], swatchBox);
        swatches_[i] = swatch;
        colours_->addButton(swatch, int(i));
        swatchRow->addWidget(swatch);
    }
    colours->addWidget(swatchBox);
    makeOneTabStop(colours_);
    // However a swatch is chosen: a click, an arrow key, Space, a screen reader's Press.
    connect(colours_, &QButtonGroup::idToggled, this, [this](int index, bool on) {
        if (!on)
            return;
        state_.color = kAllProjectColors[std::size_t(index)];
        refresh();
    });
    colours->addStretch();
    submit_ = plainButton(QString(), this);
    connect(submit_, &QPushButton::clicked, this, &ProjectManagerSheet::save);
    colours->addWidget(submit_);
    layout->addLayout(colours);

    errorLine_ = captionLine(kEditorErrorRed);
    markErrorLine(errorLine_);
    layout->addWidget(errorLine_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    auto* segmentBox = new QWidget(this);
    // Its halves are heard with the switch's name, which the row does not show.
    readAsGroup(segmentBox);
    segmentBox->setAccessibleName(QStringLiteral("Project list"));
    auto* segmentRow = new QHBoxLayout(segmentBox);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    activeSegment_ = new SegmentButton(QString(), SegmentButton::End::leading, segmentBox);
    archivedSegment_ = new SegmentButton(QString(), SegmentButton::End::trailing, segmentBox);
    // Two equal halves, whatever their titles.
    for (QAbstractButton* segment : {activeSegment_, archivedSegment_})
        segmentRow->addWidget(segment, 1);
    segments_->addButton(activeSegment_, 0);
    segments_->addButton(archivedSegment_, 1);
    connect(segments_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            showArchivedList(id == 1);
    });
    layout->addWidget(segmentBox);

    auto* scroll = new ProjectListScroller(this);
    makeContentScroller(scroll);
    listContent_ = new QWidget;
    listContent_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(listContent_);
    listLayout_->setContentsMargins(0, 0, 4, 0);
    listLayout_->setSpacing(6);
    scroll->setWidget(listContent_);
    layout->addWidget(scroll);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    newProjectButton_ = plainButton(QStringLiteral("New project"), this);
    connect(newProjectButton_, &QPushButton::clicked, this, &ProjectManagerSheet::newProject);
    bottom->addWidget(newProjectButton_);
    layout->addLayout(bottom);

    auto* note = new ThemedLabel(QStringLiteral("Archiving keeps your session history."),
                                 IceSilver::secondaryInk, TypeScale::caption);
    layout->addWidget(note);
    notice_ = new SpokenNotice(this);

    connect(&model_, &AppModel::projectsChanged, this, &ProjectManagerSheet::rebuildList);
    connect(&model_, &AppModel::projectsChanged, this, &ProjectManagerSheet::refresh);
    connect(&model_, &AppModel::planningErrorChanged, this, &ProjectManagerSheet::refresh);
    rebuildList();
    refresh();
}

void ProjectManagerSheet::save() {
    std::optional<UUID> selection = selection_;
    const bool saved = state_.save(model_, selection);
    setSelection(selection);
    if (saved) {
        // The project is told by name, once its row is in the list; the focus goes to the name field for the
        // next one, before the submit button it may be on goes off with the emptied name (Qt would hand the
        // focus on to the list's switch).
        if (!state_.addedNotice.isEmpty())
            notice_->tellOnceSettled(state_.addedNotice);
        if (QWidget* focused = focusWidget(); focused && focused->hasFocus() && focused != nameField_)
            nameField_->setFocus(Qt::OtherFocusReason);
    }
    nameField_->setText(state_.name);
    refresh();
    if (!saved)
        tellRefusal(errorLine_);
}

void ProjectManagerSheet::beginEditing(const FocusProject& project) {
    state_.beginEditing(project);
    nameField_->setText(state_.name);
    refresh();
}

void ProjectManagerSheet::select(const FocusProject& project) {
    setSelection(project.id);
    accept();
}

void ProjectManagerSheet::archive(const FocusProject& project) {
    std::optional<UUID> selection = selection_;
    state_.archive(model_, project, selection);
    setSelection(selection);
    nameField_->setText(state_.name);
    refresh();
}

void ProjectManagerSheet::restore(const FocusProject& project) {
    const bool wasArchivedList = state_.showArchived;
    state_.restore(model_, project);
    nameField_->setText(state_.name);
    if (wasArchivedList != state_.showArchived)
        rebuildList();
    refresh();
}

void ProjectManagerSheet::newProject() {
    state_.newProject();
    nameField_->setText(state_.name);
    refresh();
}

void ProjectManagerSheet::showArchivedList(bool archived) {
    if (state_.showArchived == archived) {
        refresh();
        return;
    }
    state_.showArchived = archived;
    rebuildList();
    refresh();
}

void ProjectManagerSheet::setSelection(std::optional<UUID> selection) {
    if (selection_ == selection)
        return;
    selection_ = selection;
    emit selectionChanged();
}

void ProjectManagerSheet::refresh() {
    title_->setText(state_.title());
    submit_->setText(state_.submitTitle());
    submit_->setEnabled(state_.canSubmit());
    {
        const QSignalBlocker blocker(colours_);
        for (ColorSwatch* swatch : swatches_)
            if (swatch->color() == state_.color)
                swatch->setChecked(true);
    }
    letTabReachOnlyTheChosen(*colours_);
    showFieldError(errorLine_, state_.shownError(model_.planningError()), nameField_);
    const auto& projects = model_.projects();
    activeSegment_->setText(projectListSegmentTitle(false, ProjectManagerState::activeCount(projects)));
    archivedSegment_->setText(projectListSegmentTitle(true, ProjectManagerState::archivedCount(projects)));
    {
        const QSignalBlocker blocker(segments_);
        (state_.showArchived ? archivedSegment_ : activeSegment_)->setChecked(true);
    }
    newProjectButton_->setVisible(state_.mode() == ProjectManagerState::Mode::edit);
}

void ProjectManagerSheet::rebuildList() {
    // Rows are rebuilt whole: a reload hands the model a new list, and the ids of its rows may all differ.
    listContent_->setUpdatesEnabled(false);
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const std::vector<FocusProject> shown = state_.visibleProjects(model_.projects());
    if (shown.empty()) {
        auto* empty = new ThemedLabel(emptyProjectListText(state_.showArchived), IceSilver::secondaryInk,
                                      TypeScale::callout, QFont::Normal, listContent_);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        // Centred in all the list shows, 220 where the screen has room: a least height of its own would
        // scroll an empty list that the sheet made lower.
        empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        listLayout_->addWidget(empty, 1);
    } else {
        std::vector<QWidget*> rows;
        for (const FocusProject& project : shown) {
            rows.push_back(makeRow(project));
            listLayout_->addWidget(rows.back());
        }
        // Rows made after the sheet opened come before "New project" in the Tab order too.
        chainInOrder(listContent_, rows);
        listLayout_->addStretch();
    }
    listContent_->setUpdatesEnabled(true);
}

QWidget* ProjectManagerSheet::makeRow(const FocusProject& project) {
    auto* row = new QWidget(listContent_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* face = new FlatRowButton(new ProjectLabelView(project, std::nullopt), 8, row);
    // The face is a button around a painted label: without a name of its own it would read as nothing.
    face->setAccessibleName(QString::fromStdString(project.name));
    connect(face, &FlatRowButton::clicked, this, [this, project] { beginEditing(project); });
    layout->addWidget(face, 1);
    if (project.isArchived()) {
        auto* restoreButton = plainButton(QStringLiteral("Restore"), row);
        restoreButton->setAccessibleDescription(QString::fromStdString(project.name));
        connect(restoreButton, &QPushButton::clicked, this, [this, project] { restore(project); });
        layout->addWidget(restoreButton);
    } else {
        auto* more = new EllipsisButton(row);
        more->setAccessibleName(QStringLiteral("More"));
        more->setAccessibleDescription(QString::fromStdString(project.name));
        auto* menu = new QMenu(more);
        connect(menu->addAction(QStringLiteral("Select")), &QAction::triggered, this,
                [this, project] { select(project); });
        connect(menu->addAction(QStringLiteral("Edit project")), &QAction::triggered, this,
                [this, project] { beginEditing(project); });
        connect(menu->addAction(QStringLiteral("Archive project")), &QAction::triggered, this,
                [this, project] { archive(project); });
        more->setMenu(menu);
        layout->addWidget(more);
    }
    return row;
}

} // namespace drevan
