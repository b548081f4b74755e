#include "DrevanApp/Shell/AppWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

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

} // namespace drevan
