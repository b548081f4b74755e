#include "DrevanApp/Shell/SheetFit.h"

#include "DrevanApp/Platform/PanelStruts.h"
#include "DrevanApp/Platform/WindowFrames.h"
#include "DrevanApp/Shell/ScreenAreas.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace drevan {

namespace {

// What a sheet asked for when it first showed, kept for every later fit: on a larger screen again it is as
// it was made.
constexpr const char* kAskedSize = "drevanAskedSize";
constexpr const char* kAskedMinimum = "drevanAskedMinimum";
constexpr const char* kWatched = "drevanSheetWatched";
constexpr const char* kScrollName = "drevanSheetScroller";

bool isSheet(QObject* object) {
    auto* dialog = qobject_cast<QDialog*>(object);
    return dialog && dialog->isWindow();
}

// Puts what `sheet` lays out into a scroll area filling it, once: the sheet is smaller than its layout can
// be laid out in. The controls keep their order and the focus; the scroll area is no stop of its own.
void scrollContent(QDialog& sheet) {
    if (sheet.findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly))
        return;
    QLayout* layout = sheet.layout();
    auto* content = new QWidget;
    content->setLayout(layout); // takes the layout and the widgets it holds from the sheet
    auto* scroll = new QScrollArea(&sheet);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(&sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    scroll->show();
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
    return QObject::eventFilter(watched, event);
}

void SheetFit::watch(QDialog& sheet) {
    QWindow* window = sheet.windowHandle();
    if (!window || sheet.property(kWatched).toBool())
        return;
    sheet.setProperty(kWatched, true);
    const QPointer<QDialog> guarded(&sheet);
    const QPointer<SheetFit> self(this);
    const auto fitLater = [self, guarded] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, guarded] {
                if (self && guarded && guarded->isVisible())
                    self->fit(*guarded);
            },
            Qt::QueuedConnection);
    };
    // The window manager frames the sheet as it maps it; on each showing the frame is known once it shows.
    connect(window, &QWindow::visibleChanged, &sheet, [fitLater](bool visible) {
        if (visible)
            fitLater();
    });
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

void SheetFit::fit(QDialog& sheet, Fitting fitting) {
    if (sheet.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // A message box asks anew for the size of its text each time it shows.
    if (!sheet.property(kAskedSize).isValid() || qobject_cast<QMessageBox*>(&sheet)) {
        sheet.setProperty(kAskedSize, sheet.size());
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
    if (desktop_.frames && sheet.internalWinId() && sheet.isVisible())
        frame = desktop_.frames->frameOf(sheet.internalWinId());
    if (desktop_.frames && !frame)
        frame = desktop_.frames->likelyFrame();
    const QMargins inUnits = frameInUnits(frame.value_or(QMargins()), screen->devicePixelRatio());

    // Where the sheet is now, in its screen's units: once it shows, where its window is, Qt keeping its
    // pixels through a change of scale; before, where Qt has put it over its window.
    QWindow* window = sheet.windowHandle();
    QRect shown = window && window->isExposed() ? window->geometry() : sheet.geometry();
    shown.setSize(fixed ? asked : shown.size().expandedTo(askedMinimum));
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
