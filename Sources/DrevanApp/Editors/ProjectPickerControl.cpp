/*
 * A tool button with an instant pop-up menu that offers None, each active project, and two entries
 * that open the project manager sheet; a ProjectLabelView laid over the button shows the current
 * choice. The selection is an optional id held here, and `setSelection` is the path that changes
 * it: it refreshes the title, rebuilds the menu and emits `selectionChanged`. The menu is rebuilt
 * when it is about to show and whenever the model's projects change, so names and the check mark
 * follow the model. A QPointer keeps at most one manager sheet open per picker, and the sheet's
 * selection changes come back through `setSelection`.
 */
#include "DrevanApp/Editors/ProjectPickerControl.h"

#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace drevan {

namespace {

// Room on the right for the painted chevron; the layout margin, both size hints and paintEvent all
// rely on it, so they must change together.
constexpr int kChevronWidth = 12;
constexpr int kSideMargin = 6;

} // namespace

ProjectPickerControl::ProjectPickerControl(AppModel& model, QString emptyLabel, QWidget* parent)
    : QToolButton(parent), model_(model), emptyLabel_(std::move(emptyLabel)), menu_(new QMenu(this)),
      label_(new ProjectLabelView(std::nullopt, emptyLabel_, this)) {
    installEditorAccessibility();
    setAccessibleName(QStringLiteral("Project (optional)"));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMenu(menu_);
    // Clicks pass through the label to the button underneath, so pressing anywhere on the control
    // opens the menu.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    // The right margin includes the chevron's width, so the label's text never runs under the
    // chevron.
    layout->setContentsMargins(kSideMargin, 0, kSideMargin + kChevronWidth, 0);
    layout->addWidget(label_);
    connect(menu_, &QMenu::aboutToShow, this, &ProjectPickerControl::rebuildMenu);
    connect(&model_, &AppModel::projectsChanged, this, [this] {
        refreshTitle();
        rebuildMenu();
    });
    rebuildMenu();
    refreshTitle();
}

void ProjectPickerControl::setSelection(std::optional<UUID> selection) {
    // An unchanged selection returns early, so no redundant rebuild or signal happens.
    if (selection_ == selection)
        return;
    selection_ = selection;
    refreshTitle();
    rebuildMenu();
    emit selectionChanged();
}

std::optional<FocusProject> ProjectPickerControl::selectedProject() const {
    if (!selection_)
        return std::nullopt;
    const auto& projects = model_.projects();
    auto found = std::find_if(projects.begin(), projects.end(),
                              [this](const FocusProject& project) { return project.id == *selection_; });
    // An id no longer in the model gives nullopt while `selection_` still holds it; archived
    // projects are still found.
    return found == projects.end() ? std::nullopt : std::optional<FocusProject>(*found);
}

QString ProjectPickerControl::accessibleValue() const {
    const std::optional<FocusProject> project = selectedProject();
    return project ? QString::fromStdString(project->name) : QStringLiteral("None");
}

QString ProjectPickerControl::titleText() const {
    return label_->text();
}

ProjectManagerSheet* ProjectPickerControl::managerSheet() const {
    return sheet_.data();
}

void ProjectPickerControl::showProjects() {
    // A second request only raises the open sheet; the QPointer becomes null once the sheet
    // deletes itself on close, which allows a new one.
    if (sheet_) {
        sheet_->raise();
        return;
    }
    // Opens on the active list (`false`) with the picker's current selection, parented to the
    // picker's window.
    auto* sheet = new ProjectManagerSheet(model_, selection_, false, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &ProjectManagerSheet::selectionChanged, this,
            [this, sheet] { setSelection(sheet->selection()); });
    sheet_ = sheet;
    // A name typed right after "New project…" goes into the name field; closed, the sheet gives the focus
    // back to this picker.
    openSheet(sheet, this);
}

QSize ProjectPickerControl::sizeHint() const {
    const QSize inner = label_->sizeHint();
    // For example, a 80×16 label gives 80 + 12 + 12 = 104 wide and max(26, 24) = 26 high; a
    // 12-high label still gets 24.
    return QSize(inner.width() + 2 * kSideMargin + kChevronWidth, std::max(inner.height() + 10, 24));
}

QSize ProjectPickerControl::minimumSizeHint() const {
    const QSize inner = label_->minimumSizeHint();
    // Only the width shrinks to the label's minimum; the height stays the preferred one.
    return QSize(inner.width() + 2 * kSideMargin + kChevronWidth, sizeHint().height());
}

void ProjectPickerControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover or press highlight is inset half a pixel so its antialiased edge stays inside the
    // widget.
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(IceSilver::selection, this));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    // The pop-up chevron.
    const double x = width() - kSideMargin - kChevronWidth / 2.0;
    const double y = height() / 2.0;
    painter.setPen(
        QPen(Theme::color(IceSilver::secondaryInk, this), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A V shape 6 wide and 3 tall, centred in the chevron strip; a 104-wide button puts its centre
    // at 104 − 6 − 6 = 92.
    painter.drawPolyline(QPolygonF({QPointF(x - 3, y - 1.5), QPointF(x, y + 1.5), QPointF(x + 3, y - 1.5)}));
}

void ProjectPickerControl::rebuildMenu() {
    // QMenu::clear deletes the menu's own actions, so the connections made on earlier rebuilds go
    // with them.
    menu_->clear();
    connect(menu_->addAction(QStringLiteral("None")), &QAction::triggered, this,
            [this] { setSelection(std::nullopt); });
    for (const FocusProject& project : model_.projects()) {
        // Archived projects are left out of the menu, yet a selected archived project still shows
        // in the title through selectedProject.
        if (project.isArchived())
            continue;
        QAction* item = menu_->addAction(shownText(QString::fromStdString(project.name)));
        // Only the selected project's entry is made checkable, so at most one entry carries a
        // check and None never does.
        if (selection_ == project.id) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        const UUID id = project.id;
        connect(item, &QAction::triggered, this, [this, id] { setSelection(id); });
    }
    menu_->addSeparator();
    // Both entries call showProjects, so both open the same sheet on the active list.
    connect(menu_->addAction(QStringLiteral("New project\u2026")), &QAction::triggered, this,
            &ProjectPickerControl::showProjects);
    connect(menu_->addAction(QStringLiteral("Edit projects\u2026")), &QAction::triggered, this,
            &ProjectPickerControl::showProjects);
}

void ProjectPickerControl::refreshTitle() {
    const std::optional<FocusProject> project = selectedProject();
    // The empty label is handed over only when no project resolves; a found project gets no
    // fallback text.
    label_->setProject(project, project ? std::nullopt : std::optional<QString>(emptyLabel_));
    // The label's width follows the shown name, so the layout must recompute the size hints.
    updateGeometry();
    // The new choice is the description a screen reader reads with the picker.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace drevan
