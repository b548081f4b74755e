#include "DrevanApp/Shell/AppWindow.h"

#include "DrevanApp/Shell/ScreenPlacement.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace drevan {

AppWindow::AppWindow(QWidget* content, QWidget* parent) : QWidget(parent, Qt::Window), content_(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("tarnwick"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

void AppWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closing(this);
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (watchingScreen_ || !windowHandle())
        return;
    watchingScreen_ = true;
    // Queued: Qt announces the new screen before it gives the window its size in the new scale.
    connect(windowHandle(), &QWindow::screenChanged, this, &AppWindow::fitScreen, Qt::QueuedConnection);
}

void AppWindow::fitScreen() {
    // A window dragged onto a screen of another scale keeps its size in pixels, so it may now be smaller
    // than its minimum in the new scale: the content would be laid out larger than the window and cut.
    // Nothing in Qt applies the minimum again (nor does a window manager, which still has the old scale's
    // pixels as the minimum), so the window is resized here, which also tells the window manager anew.
    const QScreen* now = screen();
    if (!now)
        return;
    const QRect fitted = windowGeometryOnScreen(geometry(), minimumSize(), now->availableGeometry());
    if (fitted != geometry())
        setGeometry(fitted);
}

} // namespace drevan
