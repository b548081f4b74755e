#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace drevan {

// "Couldn’t load your data." with the store's message (selectable) and "Try again", shown in place of the
// main window's page, the first-run flow and the tray panel's timer while the data store is not open.
class LoadErrorPanel final : public QWidget {
    Q_OBJECT
public:
    enum class Placement { mainWindow, firstRun, panel };

    LoadErrorPanel(Placement placement, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

signals:
    void retryRequested();

private:
    QLabel* message_;
};

} // namespace drevan
