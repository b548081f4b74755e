#include "DrevanApp/TimerPanel/PopoverReadyView.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Editors/GoalEstimateStepper.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/EventMonitors.h"
#include "DrevanApp/TimerPanel/MinutesField.h"
#include "DrevanApp/TimerPanel/OptionChooser.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace drevan {
namespace {

using Editor = ComposerEditor;

QRect rectInWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Whether `widget` shows whole in every area it scrolls in.
bool showsWhole(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QRect shown = rectInWindow(widget);
    for (const QWidget* part = widget; part && part != window; part = part->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(part->parentWidget());
            area && area->viewport() == part && !rectInWindow(part).contains(shown))
            return false;
    return true;
}

// The app's focus where it is in `window` (the window's own record may not have caught up with it).
QWidget* keyboardFocusIn(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window) {
        focused = window->focusWidget();
    }
    return focused;
}

// A one-pixel line in the outline colour at the given opacity.
class Divider final : public QWidget {
public:
    Divider(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor line = Theme::color(IceSilver::outline, this);
        line.setAlphaF(float(opacity_));
        painter.fillRect(rect(), line);
    }

private:
    double opacity_;
};

} // namespace

// ---- ChooserMeasurementView ----

ChooserMeasurementView::ChooserMeasurementView(QWidget* row, const QWidget* ceiling,
                                               std::function<void(ChooserRoom)> update)
    : QWidget(row), ceiling_(ceiling), update_(std::move(update)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(row->rect());
    row->installEventFilter(this);
}

void ChooserMeasurementView::measureOnNextTurn() {
    QTimer::singleShot(0, this, [view = QPointer<ChooserMeasurementView>(this)] {
        if (!view || !view->isVisible()) {
            return;
        }
        // Above, the room reaches the panel's top edge itself: the margin kept from the window's edges is
        // not kept from it.
        QRectF content(view->window()->rect());
        content.setTop(rectInWindow(view->ceiling_).top() - ChooserMetrics::kScreenMargin);
        view->update_(measuredRoom(QRectF(rectInWindow(view)), content));
    });
}

bool ChooserMeasurementView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

// ---- InputRowView ----

InputRowView::InputRowView(InputRow row, QWidget* parent)
    : QWidget(parent), row_(row),
      label_(new ThemedLabel(row == InputRow::goal ? QStringLiteral("Goal") : QStringLiteral("Project"),
                             IceSilver::secondaryInk, TypeScale::callout, QFont::Normal, this)),
      field_(new PlainField(this)), value_(new RowValueButton(this)), estimate_(new EstimateGroup(this)),
      save_(new SymbolButton("checkmark", TypeScale::callout, 5, QString(), this)),
      clear_(new SymbolButton("xmark", TypeScale::caption, 4, QString(), this)),
      pencil_(new SymbolButton("pencil", TypeScale::caption, 4, QString(), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 11, 0, 11);
    layout->setSpacing(12);
    label_->setFixedWidth(48);
    // Every state of the row keeps one height, so opening an editor never moves what lies below.
    setFixedHeight(22 + 2 * 11);
    layout->addWidget(label_);
    layout->addWidget(field_, 1);
    layout->addWidget(value_, 1);
    layout->addWidget(estimate_);
    layout->addWidget(save_);
    layout->addWidget(clear_);
    layout->addWidget(pencil_);
    save_->setToolTip(QStringLiteral("Enter or click outside to save. Escape cancels."));
    field_->hide();
    estimate_->hide();
    save_->hide();
    clear_->hide();
    pencil_->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InputRowView::present(const RowPresentation& p, const std::optional<QString>& value,
                           const std::optional<ProjectColor>& dot, const QString& query,
                           const QString& estimate) {
    field_->setVisible(p.open);
    value_->setVisible(!p.open);
    if (p.open) {
        field_->setPlaceholderText(p.placeholder);
        field_->setAccessibleName(p.fieldAccessibleName);
        field_->setBoundText(query);
    } else {
        value_->setContent(value, p.placeholder, dot);
        value_->setAccessibleName(rowValueAccessibleName(row_, value));
    }
    const bool estimateShown = p.trailing == TrailingControl::estimateAndSave;
    estimate_->setVisible(estimateShown);
    save_->setVisible(estimateShown);
    if (estimateShown) {
        estimate_->setEstimate(estimate);
        save_->setAccessibleName(p.saveAccessibleName);
    }
    clear_->setVisible(p.trailing == TrailingControl::clear);
    clear_->setAccessibleName(p.clearAccessibleName);
    const bool pencil =
        p.trailing == TrailingControl::projectPencil || p.trailing == TrailingControl::goalPencil;
    pencil_->setVisible(pencil);
    if (pencil) {
        pencil_->setAccessibleName(p.pencilAccessibleName);
    }
}

// ---- PopoverReadyView ----

PopoverReadyView::PopoverReadyView(AppModel& model, PopoverComposer& composer, QWidget* parent)
    : QWidget(parent), model_(model), composer_(composer), timer_(new QWidget(this)),
      ring_(new RingButton(timer_)), durationPane_(new QWidget(timer_)),
      durationRing_(new PhaseRing(kFullRingSize, durationPane_)), minutes_(new MinutesField(durationPane_)),
      goalRow_(new InputRowView(InputRow::goal, this)),
      projectRow_(new InputRowView(InputRow::project, this)), colorsBox_(new QWidget(this)),
      colors_(new ColorSwatchRow(true, colorsBox_)),
      error_(new ThemedLabel(QString(), kErrorRed, TypeScale::caption, QFont::Normal, this)),
      start_(new PrimaryButton(QStringLiteral("Start focus"), this)),
      goalRoom_(new ChooserMeasurementView(goalRow_, this,
                                           [this](ChooserRoom room) { roomMeasured(goalRow_, room); })),
      projectRoom_(new ChooserMeasurementView(
          projectRow_, this, [this](ChooserRoom room) { roomMeasured(projectRow_, room); })) {
    notice_ = new SpokenNotice(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // The ring, or the minutes field over an empty ring.
    ring_->move(0, 0);
    // Read with the state the line over the panel shows, so that the ring, the first stop of an idle timer,
    // says what runs (nothing yet) with the time.
    ring_->setAccessibleDescription(QStringLiteral("Ready"));
    durationRing_->setState(1, std::nullopt, QString(), true, false);
    durationRing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* minutesRow = new QHBoxLayout(durationPane_);
    minutesRow->setContentsMargins(0, 0, 0, 0);
    minutesRow->setSpacing(4);
    minutesRow->addStretch(1);
    minutesRow->addWidget(minutes_);
    minutesRow->addWidget(new ThemedLabel(QStringLiteral("min"), IceSilver::secondaryInk, TypeScale::callout,
                                          QFont::Normal, durationPane_));
    minutesRow->addStretch(1);
    durationPane_->hide();
    setRingSize(kFullRingSize);
    layout->addWidget(timer_, 0, Qt::AlignHCenter);

    // The rows.
    auto* inputs = new QWidget(this);
    auto* rows = new QVBoxLayout(inputs);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(goalRow_);
    rows->addWidget(new Divider(0.6, inputs));
    rows->addWidget(projectRow_);
    auto* colorsLayout = new QHBoxLayout(colorsBox_);
    colorsLayout->setContentsMargins(0, 8, 0, 8);
    colorsLayout->addWidget(colors_);
    colorsBox_->hide();
    rows->addWidget(colorsBox_);
    goalRow_->setParent(inputs);
    projectRow_->setParent(inputs);
    colorsBox_->setParent(inputs);
    layout->addWidget(inputs);

    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    error_->hide();
    markErrorLine(error_);
    layout->addWidget(error_);
    start_->setAccessibleName(start_->text());
    layout->addWidget(start_);

    // What each control calls.
    connect(ring_, &QAbstractButton::clicked, this, [this] { composer_.begin(Editor::duration); });
    // Every change of a field's text reaches the draft, also a text set by a screen reader (which sets it
    // without an edit signal); the panel's own writes carry the draft's text and change nothing.
    connect(minutes_, &QLineEdit::textChanged, &composer_, &PopoverComposer::setMinutes);
    connect(minutes_, &MinutesField::commitRequested, this, [this] { composer_.saveDuration(); });
    connect(minutes_, &MinutesField::cancelRequested, &composer_, &PopoverComposer::cancel);
    new EndEditingOnOutsideClick(minutes_);
    for (InputRowView* row : {goalRow_, projectRow_}) {
        const Editor chooser = row->row() == InputRow::goal ? Editor::goal : Editor::project;
        connect(row->valueButton(), &QAbstractButton::clicked, this,
                [this, chooser] { composer_.begin(chooser); });
        connect(row->field(), &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != composer_.query()) {
                composer_.setQuery(text);
            }
        });
        connect(row->field(), &QLineEdit::returnPressed, &composer_, &PopoverComposer::submit);
        connect(row->clearButton(), &QAbstractButton::clicked, &composer_, &PopoverComposer::cancel);
        connect(row->saveButton(), &QAbstractButton::clicked, &composer_, &PopoverComposer::submit);
        new PopoverSearchKeys(row->field(), [this](int step) {
            composer_.handleSearchArrow(step);
            if (chooser_)
                chooser_->announceHighlight();
        });
    }
    connect(goalRow_->pencilButton(), &QAbstractButton::clicked, this,
            [this] { composer_.begin(Editor::editGoal); });
    connect(projectRow_->pencilButton(), &QAbstractButton::clicked, this,
            [this] { composer_.begin(Editor::editProject); });
    connect(goalRow_->estimate(), &EstimateGroup::estimateEdited, &composer_, &PopoverComposer::setEstimate);
    connect(goalRow_->estimate(), &EstimateGroup::returnPressed, this, [this] {
        if (composer_.editor() == Editor::editGoal) {
            composer_.submit();
        } else {
            composer_.choose(PopoverComposer::Option::create());
        }
    });
    new EstimateArrowKeys(
        goalRow_->estimate()->field(), [this] { return composer_.estimate(); },
        [this](const QString& text) { composer_.setEstimate(text); });
    connect(colors_, &ColorSwatchRow::colorChosen, &composer_, &PopoverComposer::setColor);
    connect(colors_, &ColorSwatchRow::saveRequested, &composer_, &PopoverComposer::submit);
    connect(start_, &QAbstractButton::clicked, this, &PopoverReadyView::startFocus);

    // A click outside the goal row saves a goal edit; a click outside an open chooser's row and drop-down
    // cancels the chooser (a parked goal draft comes back).
    new CommitGoalOnOutsideClick(
        goalRow_, [this] { return goalEditingArea(); }, [this] { return composer_.commitGoalEditing(); });
    new CommitGoalOnOutsideClick(
        this, [this] { return chooserArea(); },
        [this] {
            composer_.cancel();
            return true;
        });

    // What the panel follows.
    connect(&composer_, &PopoverComposer::changed, this, &PopoverReadyView::refresh);
    connect(&composer_, &PopoverComposer::editorChanged, this, &PopoverReadyView::onEditorChanged);
    connect(&composer_, &PopoverComposer::announced, notice_, &SpokenNotice::tellOnceSettled);
    connect(&composer_, &PopoverComposer::refused, this, [this] { tellRefusal(error_); });
    connect(&composer_, &PopoverComposer::optionsChanged, this, [this] {
        if (chooser_) {
            chooser_->reloadRows();
        }
        announceHighlightOnceSettled();
    });
    connect(&composer_, &PopoverComposer::highlightedChanged, this, [this] {
        if (chooser_ && chooser_->isVisible()) {
            chooser_->revealHighlight();
        }
        announceHighlightOnceSettled();
    });
    connect(&composer_, &PopoverComposer::minutesChanged, this,
            [this] { minutes_->setBoundText(composer_.minutes()); });
    connect(&model_, &AppModel::settingsChanged, this, &PopoverReadyView::refreshRing);
    connect(&model_, &AppModel::timerStatusChanged, this, &PopoverReadyView::refreshRing);
    connect(&model_, &AppModel::goalsChanged, this, &PopoverReadyView::refresh);
    connect(&model_, &AppModel::projectsChanged, this, &PopoverReadyView::refresh);
    connect(&model_, &AppModel::preferencesChanged, this, &PopoverReadyView::refresh);
    connect(&model_, &AppModel::updatesChanged, this, &PopoverReadyView::refresh);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            applicationDeactivated();
        }
    });
    watchFocus(goalRow_);
    watchFocus(projectRow_);
    watchFocus(colorsBox_);
    goalRow_->installEventFilter(this);
    projectRow_->installEventFilter(this);

    refreshRing();
    refresh();
}

PopoverReadyView::~PopoverReadyView() {
    delete chooser_.data();
}

void PopoverReadyView::setRingSize(int size) {
    timer_->setFixedSize(size, size);
    ring_->setRingSize(size);
    durationPane_->setGeometry(0, 0, size, size);
    durationRing_->setSize(size);
    durationRing_->setGeometry(0, 0, size, size);
    // The minutes in proportion to the ring, so that a smaller ring still holds them inside its circle.
    const double scale = double(size) / kFullRingSize;
    // Rounded so that four digits (1440 minutes at most) still fit the field.
    minutes_->setFixedSize(int(std::ceil(108 * scale)), int(std::ceil(56 * scale)));
    minutes_->setTextPixelSize(int(std::floor(40 * scale)));
}

int PopoverReadyView::ringSize() const {
    return timer_->height();
}

OptionChooser* PopoverReadyView::chooser() const {
    return chooser_ && chooser_->isVisibleTo(chooser_->parentWidget()) ? chooser_.data() : nullptr;
}

void PopoverReadyView::applicationDeactivated() {
    cancelChooserOnDeactivation(composer_);
}

void PopoverReadyView::refreshRing() {
    // Hidden while a run goes, the ring would follow the run's time: a new name every second, each one told
    // to assistive technologies.
    if (isDormant(this) || !isVisibleTo(window())) {
        stale_ = true;
        return;
    }
    ring_->setTime(timerText(model_.remainingSeconds()));
    setAccessibleNameOnChange(ring_, ringAccessibleName(ring_->ring()->time()));
}

void PopoverReadyView::refresh() {
    if (isDormant(this)) {
        stale_ = true;
        return;
    }
    stale_ = false;
    const OpenEditor editor = composer_.editor();
    const OpenEditor closing = std::exchange(shownEditor_, editor);
    // Whether the keyboard focus is in an editor's part before this turn hides it.
    const QPointer<QWidget> focused = window()->focusWidget();
    const bool focusInEditor =
        focused && (focused == durationPane_ || durationPane_->isAncestorOf(focused) ||
                    goalRow_->isAncestorOf(focused) || projectRow_->isAncestorOf(focused) ||
                    colorsBox_->isAncestorOf(focused) || (chooser_ && chooser_->isAncestorOf(focused)));
    // Enabled before anything hides, so the control is there to take the focus.
    start_->setEnabled(startFocusEnabled(composer_.canStart(), model_.updates().holdsGate()));
    const bool duration = editor == Editor::duration;
    // While the editor is closed, the minutes field holds the stored focus length the editor opens on, so
    // its text changes as the editor closes rather than as it opens: a screen reader that read a change of
    // the text once the field had the focus took the field as its focus without reading its name.
    if (!duration) {
        const QSignalBlocker quiet(minutes_);
        minutes_->setBoundText(QString::number(model_.settings().focusDurationSeconds / 60));
    }
    // The ring's focus goes straight to the minutes field that takes its place: hidden with the focus, the
    // ring would hand it on to the next control, read before the field.
    durationPane_->setVisible(duration);
    if (duration && ring_->hasFocus())
        minutes_->setFocus(Qt::OtherFocusReason);
    ring_->setVisible(!duration);

    const auto project = composer_.project();
    const RowState state{editor, composer_.creatingGoal(), int(composer_.options().size()),
                         project.has_value(), model_.selectedGoal().has_value()};
    // A pencil's focus goes straight to the name field its editor opens, named as it will be, before the
    // field takes the name and the pencil hides: hidden with the focus, the pencil would hand it on to the
    // next control, and a screen reader that read the name's arrival once the field had the focus took the
    // field as its focus without reading what it is.
    if (editor != closing && (editor == Editor::editGoal || editor == Editor::editProject)) {
        InputRowView* row = editor == Editor::editGoal ? goalRow_ : projectRow_;
        if (focused && focused == row->pencilButton()) {
            row->field()->setAccessibleName(rowPresentation(row->row(), state).fieldAccessibleName);
            row->field()->show();
            row->field()->setFocus(Qt::OtherFocusReason);
        }
    }
    goalRow_->present(rowPresentation(InputRow::goal, state), composer_.goalLabel(), std::nullopt,
                      composer_.query(), composer_.estimate());
    projectRow_->present(rowPresentation(InputRow::project, state),
                         project ? std::optional<QString>(QString::fromStdString(project->name))
                                 : std::nullopt,
                         project ? std::optional<ProjectColor>(project->color) : std::nullopt,
                         composer_.query(), composer_.estimate());
    colorsBox_->setVisible(editor == Editor::editProject);
    colors_->setColor(composer_.color());

    const auto& error = composer_.error();
    if (error)
        error_->setAccessibleName(QStringLiteral("Error: ") + *error);
    showFieldError(error_, error);
    if (!window()->isVisible()) {
        invalidateLayoutUpwards(this);
    }
    relayoutChooser();
    // Only as an editor closes, and only where it took the focus with it: the rows hold their openers too,
    // which keep the focus they were given. The minutes field, closed as its editing ends with the keyboard
    // leaving it (by Tab, or a click on another control), has the focus already on the control it went to,
    // which Qt then tells screen readers of: taken back to the ring, the keyboard was there while a screen
    // reader named the next row.
    const bool focusMovedOn = closing == Editor::duration && focused && focused->isVisible() &&
                              !durationPane_->isAncestorOf(focused);
    if (focusInEditor && closing && !editor && !focusMovedOn) {
        landFocus(closing);
    }
}

QWidget* PopoverReadyView::openerOf(OpenEditor editor) const {
    if (!editor) {
        return nullptr;
    }
    switch (*editor) {
    case Editor::duration:
        return ring_;
    case Editor::goal:
        return goalRow_->valueButton();
    case Editor::project:
        return projectRow_->valueButton();
    case Editor::editGoal:
        return goalRow_->pencilButton();
    case Editor::editProject:
        return projectRow_->pencilButton();
    case Editor::estimate:
        return nullptr;
    }
    return nullptr;
}

void PopoverReadyView::landFocus(OpenEditor closed) {
    // The editor that had the keyboard focus is gone: the control that opened it takes it back, so the
    // user goes on from where they were. Where that control no longer shows, "Start focus" takes it, or,
    // disabled, nothing does, so keys reach the pane (and Escape the panel) instead of a hidden field.
    if (giveFocusBack(openerOf(closed))) {
        return;
    }
    if (start_->isVisible() && start_->isEnabled()) {
        start_->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focused = window()->focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

void PopoverReadyView::onEditorChanged() {
    const OpenEditor before = shownEditor_;
    refresh();
    const OpenEditor editor = composer_.editor();
    // A chooser opening lists anew: the items a screen reader was told of in an earlier one go, the keyboard
    // and the screen reader's focus having gone to the field.
    if (chooser_ && editor != before && (editor == Editor::goal || editor == Editor::project)) {
        chooser_->letGoOfUnlistedItems();
    }
    if (editor == Editor::duration) {
        minutes_->setBoundText(composer_.minutes());
        minutes_->focusOnNextTurn();
    }
    if (editor && editor != Editor::duration) {
        focusOpenField();
        // A field shown in this very turn may not take focus yet; try once more on the next turn.
        QTimer::singleShot(0, this, [self = QPointer<PopoverReadyView>(this)] {
            if (self) {
                self->focusOpenField();
            }
        });
    }
}

void PopoverReadyView::focusOpenField() {
    const OpenEditor editor = composer_.editor();
    InputRowView* row = nullptr;
    if (editor == Editor::goal || editor == Editor::editGoal) {
        row = goalRow_;
    } else if (editor == Editor::project || editor == Editor::editProject) {
        row = projectRow_;
    }
    if (row && row->field()->isVisible() && !row->field()->hasFocus()) {
        row->field()->setFocus(Qt::OtherFocusReason);
    }
}

void PopoverReadyView::announceHighlightOnceSettled() {
    // After the key's own words (the letter typed into the field), and once for all the changes it made.
    if (announcing_) {
        return;
    }
    announcing_ = true;
    QTimer::singleShot(0, this, [self = QPointer<PopoverReadyView>(this)] {
        if (!self) {
            return;
        }
        self->announcing_ = false;
        // Only while the keyboard is in the search field: a chooser left open behind another control, or
        // whose rows a change elsewhere made anew, says nothing over where the user is.
        const InputRowView* row = self->openChooserRow();
        if (self->chooser_ && row && keyboardFocusIn(self->window()) == row->field()) {
            self->chooser_->announceHighlight();
        }
    });
}

void PopoverReadyView::watchFocus(QWidget* area) {
    for (QWidget* control : area->findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus) {
            control->installEventFilter(this);
        }
    }
}

bool PopoverReadyView::inOpenChooser(const QWidget* widget) const {
    const InputRowView* row = openChooserRow();
    const auto within = [widget](const QWidget* area) {
        return widget && area && (area == widget || area->isAncestorOf(widget));
    };
    return row && (within(row) || within(chooser_.data()) || within(colorsBox_));
}

InputRowView* PopoverReadyView::openChooserRow() const {
    if (composer_.editor() == Editor::goal) {
        return goalRow_;
    }
    if (composer_.editor() == Editor::project) {
        return projectRow_;
    }
    return nullptr;
}

void PopoverReadyView::relayoutChooser() {
    InputRowView* row = openChooserRow();
    if (!row || !isVisible()) {
        if (chooser_) {
            chooser_->hide();
        }
        return;
    }
    const auto& options = composer_.options();
    const bool loneCreate = composer_.editor() == Editor::goal && options.size() == 1 &&
                            options.front().kind == PopoverComposer::Option::Kind::create;
    placement_ =
        drevan::chooserPlacement({chooserSpace_, int(options.size()), composer_.editor() == Editor::project,
                                  composer_.showsCreation(), !loneCreate});
    QWidget* root = window();
    if (!chooser_) {
        chooser_ = new OptionChooser(composer_, root);
        chooser_->reloadRows();
        watchFocus(chooser_);
    } else if (chooser_->parentWidget() != root) {
        chooser_->setParent(root);
    }
    // The list shows while the keyboard focus is in its chooser: the controls Tab goes on to (the Project
    // row, the duration ring) would be under it. The chooser stays open behind its field, so a Project row
    // opened from there parks the goal's draft; Tab back into the field shows the list again.
    QWidget* focused = keyboardFocusIn(root);
    chooser_->setListName(rowPresentation(row->row(), RowState{composer_.editor(), false, 0, false, false})
                              .chooserAccessibleName);
    // The drop-down hangs from its field, as a GTK popover does: it follows the field as the page scrolls,
    // and hides while the field is scrolled out of sight, to come back with it.
    watchHolders(row);
    if (!placement_.dropdownShown || !inOpenChooser(focused) || !showsWhole(row)) {
        chooser_->hide();
    } else {
        const bool opening = chooser_->isHidden();
        chooser_->place(placement_);
        chooser_->setGeometry(dropdownRect(QRectF(rectInWindow(row)), placement_).toRect());
        chooser_->show();
        chooser_->raise();
        // A list that opens on a row further down (the project shown) scrolls to it; once open, it stays
        // where the user scrolled it.
        if (opening) {
            chooser_->revealHighlight();
            // A screen reader hears the row the list opens on, after the field the keyboard went to: told in
            // this turn, the row would come before the field's own focus and be read over.
            QMetaObject::invokeMethod(
                chooser_,
                [chooser = chooser_] {
                    if (chooser)
                        chooser->announceHighlight();
                },
                Qt::QueuedConnection);
        }
        // Drawn under the row but made after the whole window, the drop-down's controls would come last in
        // the Tab order, after the panel's links; they follow the row instead.
        chainAfter(row, {chooser_});
    }
    measureRoomOnNextTurn();
}

void PopoverReadyView::watchHolders(QWidget* row) {
    // The widgets that hold the row, up to its window, are watched once: again only when the panel comes to
    // lie in others (put in its window, or another page). Installed anew at each layout, the watch would also
    // jump ahead of filters the holders were given after it.
    std::vector<QPointer<QWidget>> holders;
    for (QWidget* holder = row->parentWidget(); holder && !holder->isWindow();
         holder = holder->parentWidget())
        holders.emplace_back(holder);
    if (holders == watchedHolders_)
        return;
    for (const QPointer<QWidget>& holder : watchedHolders_)
        if (holder && std::find(holders.begin(), holders.end(), holder) == holders.end())
            holder->removeEventFilter(this);
    for (const QPointer<QWidget>& holder : holders)
        if (std::find(watchedHolders_.begin(), watchedHolders_.end(), holder) == watchedHolders_.end())
            holder->installEventFilter(this);
    watchedHolders_ = std::move(holders);
}

void PopoverReadyView::measureRoomOnNextTurn() {
    InputRowView* row = openChooserRow();
    if (row) {
        (row == goalRow_ ? goalRoom_ : projectRoom_)->measureOnNextTurn();
    }
}

void PopoverReadyView::roomMeasured(InputRowView* row, ChooserRoom room) {
    // A measurement that arrives after its chooser closed, or that changes nothing, is dropped.
    if (openChooserRow() != row || room == chooserSpace_) {
        return;
    }
    chooserSpace_ = room;
    relayoutChooser();
}

std::optional<OutsideClickArea> PopoverReadyView::chooserArea() const {
    InputRowView* row = openChooserRow();
    if (!row) {
        return std::nullopt;
    }
    return chooserClickArea(QRectF(rectInWindow(row)), placement_);
}

std::optional<OutsideClickArea> PopoverReadyView::goalEditingArea() const {
    if (composer_.editor() != Editor::editGoal) {
        return std::nullopt;
    }
    return OutsideClickArea{QRectF(rectInWindow(goalRow_)), 0, 0, false};
}

void PopoverReadyView::startFocus() {
    if (composer_.saveDuration() && !composer_.editor()) {
        model_.startFocus();
    }
}

void PopoverReadyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        refreshRing();
        refresh();
    } else {
        relayoutChooser();
    }
}

void PopoverReadyView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (chooser_) {
        chooser_->hide();
    }
}

bool PopoverReadyView::eventFilter(QObject* watched, QEvent* event) {
    // The row moved in the window: by itself, or with a page that scrolled or a part that grew above it.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        if (const InputRowView* row = openChooserRow();
            row && watched->isWidgetType() &&
            (watched == row || static_cast<QWidget*>(watched)->isAncestorOf(row))) {
            relayoutChooser();
        }
    }
    // The focus coming into or leaving the open chooser shows or takes away its list.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && openChooserRow()) {
        // A screen reader told of the search field taking the keyboard is then there, not on a row.
        if (event->type() == QEvent::FocusIn && chooser_ && watched == openChooserRow()->field()) {
            chooser_->forgetAnnounced();
        }
        relayoutChooser();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace drevan
