#include "DrevanApp/Shell/SheetFit.h"

#include "DrevanApp/Platform/PanelStruts.h"
#include "DrevanApp/Platform/WindowFrames.h"
#include "DrevanApp/Shell/ScreenAreas.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <vector>

namespace drevan {

namespace {

// What a sheet asked for when it first showed, kept for every later fit: on a larger screen again it is as
// it was made.
constexpr const char* kAskedSize = "drevanAskedSize";
constexpr const char* kAskedMinimum = "drevanAskedMinimum";
constexpr const char* kWatched = "drevanSheetWatched";
constexpr const char* kScrollName = "drevanSheetScroller";
// The frame the window manager was last read to draw around the sheet, once it was framed.
constexpr const char* kReadFrame = "drevanSheetReadFrame";

bool isSheet(QObject* object) {
    auto* dialog = qobject_cast<QDialog*>(object);
    return dialog && dialog->isWindow();
}

// What a sheet asks for as it first shows: the size it was given; or, where Qt sized it itself as it showed,
// the whole of its size hint. Qt holds a window it sizes itself to two thirds of its screen, which on a low
// screen is less than the room the sheet has below a panel: a sheet whose list may give way would take that
// less, its list at its least, a third of the screen left empty under it.
QSize askedSize(const QDialog& sheet) {
    if (sheet.testAttribute(Qt::WA_Resized) || qobject_cast<const QMessageBox*>(&sheet))
        return sheet.size();
    QSize hint = sheet.sizeHint();
    if (const QLayout* layout = sheet.layout(); layout && layout->hasHeightForWidth())
        hint.setHeight(layout->totalHeightForWidth(hint.width()));
    return hint.expandedTo(sheet.size()).expandedTo(sheet.minimumSize()).boundedTo(sheet.maximumSize());
}

// Whether a row of the sheet's column holds one of its buttons: such a row at either end of the column stays
// in place when the rest scrolls, so that the sheet can always be closed or saved.
bool holdsButton(QLayoutItem* item) {
    if (QWidget* widget = item->widget())
        return qobject_cast<QAbstractButton*>(widget) != nullptr;
    if (QLayout* row = item->layout()) {
        for (int i = 0; i < row->count(); ++i)
            if (holdsButton(row->itemAt(i)))
                return true;
    }
    return false;
}

// The controls of `sheet` that Tab stops at, in the order it stops at them; a control that hands its focus to
// another (a spin box's field) is that other's part and left out.
std::vector<QPointer<QWidget>> tabStops(QDialog& sheet) {
    std::vector<QPointer<QWidget>> stops;
    for (QWidget* widget = sheet.nextInFocusChain(); widget && widget != &sheet;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && sheet.isAncestorOf(widget))
            stops.push_back(widget);
    }
    return stops;
}

// Moves the items [first, last] of `column` into `body`, each with its stretch and alignment; their widgets
// become the body's.
void moveItems(QBoxLayout& column, int first, int last, QBoxLayout& body) {
    for (int i = first; i <= last; ++i) {
        const int stretch = column.stretch(first);
        QLayoutItem* item = column.takeAt(first);
        if (QWidget* widget = item->widget()) {
            body.addWidget(widget, stretch, item->alignment());
            delete item;
        } else if (QLayout* layout = item->layout()) {
            layout->setParent(nullptr);
            body.addLayout(layout, stretch);
        } else {
            body.addItem(item);
            body.setStretch(body.count() - 1, stretch);
        }
    }
}

// Puts the body of `sheet` into a scroll area, once: the sheet is smaller than its layout can be laid out
// in. The rows at the ends of its column that hold its buttons stay where they are, in reach; what lies
// between scrolls. Qt takes the focus from a control that moves and puts the moved controls last in the Tab
// order: both are given back, so that a sheet fitted while open keeps its focus and its order. The scroll
// area is no stop of its own.
void scrollContent(QDialog& sheet) {
    if (sheet.findChild<QScrollArea*>(QLatin1String(kScrollName)))
        return;
    QPointer<QWidget> focus = sheet.focusWidget();
    const std::vector<QPointer<QWidget>> stops = tabStops(sheet);

    auto* scroll = new QScrollArea(&sheet);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);

    auto* column = qobject_cast<QBoxLayout*>(sheet.layout());
    int first = 0;
    int last = column ? column->count() - 1 : -1;
    if (column && column->direction() == QBoxLayout::TopToBottom) {
        while (first <= last && holdsButton(column->itemAt(first)))
            ++first;
        while (last >= first && holdsButton(column->itemAt(last)))
            --last;
    }
    if (column && column->direction() == QBoxLayout::TopToBottom && first <= last) {
        auto* body = new QVBoxLayout(content);
        // Room for the focus ring of a control at the body's edges, which the scroll area would cut.
        body->setContentsMargins(kFocusRingOutset, kFocusRingOutset, kFocusRingOutset, kFocusRingOutset);
        body->setSpacing(column->spacing());
        moveItems(*column, first, last, *body);
        column->insertWidget(first, scroll, 1);
        // The column no longer holds the body whole: the sheet takes the size it is given.
        column->setSizeConstraint(QLayout::SetDefaultConstraint);
    } else {
        // No column to split: all it lays out scrolls.
        content->setLayout(sheet.layout()); // takes the layout and the widgets it holds from the sheet
        auto* outer = new QVBoxLayout(&sheet);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    scroll->show();

    for (std::size_t i = 1; i < stops.size(); ++i)
        if (stops[i - 1] && stops[i])
            QWidget::setTabOrder(stops[i - 1], stops[i]);
    if (focus && sheet.isAncestorOf(focus)) {
        focus->setFocus(Qt::OtherFocusReason);
        // Once the body is laid out at its new size: the whole control, where Qt's own call would show only
        // a field's caret.
        QMetaObject::invokeMethod(
            scroll,
            [scroll, focus] {
                if (!focus || !scroll->widget()->isAncestorOf(focus))
                    return;
                const QRect box(focus->mapTo(scroll->widget(), QPoint(0, 0)), focus->size());
                constexpr int ring = 4;
                scroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + ring,
                                      box.height() / 2 + ring);
            },
            Qt::QueuedConnection);
    }
}

} // namespace

SheetFit::SheetFit(DesktopGeometry desktop, QObject* parent) : QObject(parent), desktop_(desktop) {
    qApp->installEventFilter(this);
}

SheetFit::~SheetFit() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool SheetFit::eventFilter(QObject* watched, QEvent* event) {
    // Before the sheet maps: Qt has sized it by then, and puts it over its window next.
    if (event->type() == QEvent::Show && isSheet(watched)) {
        auto& sheet = *static_cast<QDialog*>(watched);
        // A message box sizes itself to its text as it shows, after this: it is fitted once it has.
        if (!qobject_cast<QMessageBox*>(&sheet))
            fit(sheet, Fitting::size);
        watch(sheet);
    }
    // A sheet that grows while open (a message shown under its fields, adjustSize()) is fitted again, once
    // it has grown: it may now be taller than the room.
    if (event->type() == QEvent::Resize && isSheet(watched)) {
        auto& sheet = *static_cast<QDialog*>(watched);
        const auto& resize = *static_cast<QResizeEvent*>(event);
        if (sheet.isVisible() && sheet.property(kWatched).toBool() && !qobject_cast<QMessageBox*>(&sheet) &&
            (resize.size().width() > resize.oldSize().width() ||
             resize.size().height() > resize.oldSize().height()))
            fitLater(sheet);
    }
    return QObject::eventFilter(watched, event);
}

void SheetFit::watch(QDialog& sheet) {
    QWindow* window = sheet.windowHandle();
    if (!window || sheet.property(kWatched).toBool())
        return;
    sheet.setProperty(kWatched, true);
    const QPointer<QDialog> guarded(&sheet);
    const QPointer<SheetFit> self(this);
    // Each time, with the frame read anew from the window manager: the frame it draws is read as the sheet
    // is framed, as the desktop's scale changes and as the window manager says it draws another, and at no
    // other time (a move of the sheet asks it for nothing).
    const auto fitLater = [self, guarded] {
        if (self && guarded)
            self->fitLater(*guarded, FrameReading::readAgain);
    };
    // The window manager frames the sheet as it maps it; on each showing the frame is known once it shows.
    connect(window, &QWindow::visibleChanged, &sheet, [fitLater](bool visible) {
        if (visible)
            fitLater();
    });
    // It may draw another frame while the sheet is open (a taller title bar once the desktop's DPI has
    // risen, some time after the sheet was fitted with the frame guessed before it was framed): a fit with
    // another frame than the one drawn leaves the sheet that much taller than the room.
    if (desktop_.frames && sheet.internalWinId())
        desktop_.frames->watch(sheet.internalWinId(), &sheet, fitLater);
    // The desktop may change the scale of the sheet's screen while it is open (Xfce's DPI setting), which
    // only the screen tells; or the sheet may come onto another screen.
    auto scaleChanges = std::make_shared<QMetaObject::Connection>();
    const auto watchScale = [&sheet, scaleChanges, fitLater](QScreen* screen) {
        QObject::disconnect(*scaleChanges);
        if (screen)
            *scaleChanges = connect(screen, &QScreen::logicalDotsPerInchChanged, &sheet, fitLater);
    };
    watchScale(window->screen());
    connect(window, &QWindow::screenChanged, &sheet, [watchScale, fitLater](QScreen* screen) {
        watchScale(screen);
        fitLater();
    });
}

void SheetFit::fitLater(QDialog& sheet, FrameReading reading) {
    const QPointer<QDialog> guarded(&sheet);
    QMetaObject::invokeMethod(
        this,
        [this, guarded, reading] {
            if (guarded && guarded->isVisible())
                fit(*guarded, Fitting::sizeAndPlace, reading);
        },
        Qt::QueuedConnection);
}

void SheetFit::fit(QDialog& sheet, Fitting fitting, FrameReading reading) {
    if (sheet.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // A message box asks anew for the size of its text each time it shows.
    const bool first = !sheet.property(kAskedSize).isValid();
    if (first || qobject_cast<QMessageBox*>(&sheet)) {
        sheet.setProperty(kAskedSize, askedSize(sheet));
        sheet.setProperty(kAskedMinimum, sheet.minimumSize());
    }
    const QSize asked = sheet.property(kAskedSize).toSize();
    const QSize askedMinimum = sheet.property(kAskedMinimum).toSize().boundedTo(asked);
    const bool fixed = sheet.minimumSize() == sheet.maximumSize();
    QScreen* screen = sheet.windowHandle() ? sheet.windowHandle()->screen() : sheet.screen();
    if (!screen)
        return;

    // The area clear of the desktop's panels, and the frame the sheet has or will most likely get.
    const std::optional<PanelStruts::Reading> panels =
        desktop_.panels ? desktop_.panels->read() : std::nullopt;
    const QRect available =
        panels ? clearOfPanels(screenArea(*screen), *panels) : screen->availableGeometry();
    std::optional<QMargins> frame;
    if (desktop_.frames && reading == FrameReading::readAgain && sheet.internalWinId() && sheet.isVisible()) {
        frame = desktop_.frames->frameOf(sheet.internalWinId());
        if (frame)
            sheet.setProperty(kReadFrame, QVariant::fromValue(*frame));
    }
    if (!frame && sheet.property(kReadFrame).isValid())
        frame = sheet.property(kReadFrame).value<QMargins>();
    if (desktop_.frames && !frame)
        frame = desktop_.frames->likelyFrame();
    const QMargins inUnits = frameInUnits(frame.value_or(QMargins()), screen->devicePixelRatio());

    // Where the sheet is now, in its screen's units: once it shows, where its window is, Qt keeping its
    // pixels through a change of scale; before, where Qt has put it over its window.
    QWindow* window = sheet.windowHandle();
    QRect shown = window && window->isExposed() ? window->geometry() : sheet.geometry();
    // The first time, as it asks; then as it is, as the user may have sized it.
    shown.setSize(fixed || first ? asked : shown.size().expandedTo(askedMinimum));
    const QRect placed = windowGeometryOnScreen(shown, askedMinimum, available, inUnits, Placing::inside);
    const QSize least = minimumOnScreen(askedMinimum, available, inUnits);

    // Smaller than what its layout can hold: the content scrolls. A message box lays out its own parts.
    if (QLayout* layout = sheet.layout(); layout && !qobject_cast<QMessageBox*>(&sheet)) {
        const QSize needed = layout->totalMinimumSize();
        if (needed.width() > placed.width() || needed.height() > placed.height())
            scrollContent(sheet);
    }
    if (fixed) {
        sheet.setFixedSize(placed.size());
    } else {
        sheet.setMinimumSize(least);
    }
    if (fitting == Fitting::size) {
        sheet.resize(placed.size());
    } else if (placed != sheet.geometry()) {
        sheet.setGeometry(placed);
        // Not a place of the user's: the sheet is put over its window again when it next shows, as Qt does.
        sheet.setAttribute(Qt::WA_Moved, false);
    }
}

} // namespace drevan
