#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace drevan {

class SpokenNotice;

// "Couldn’t load your data." with the store's message (selectable) and "Try again", shown in place of the
// main window's page, the first-run flow and the tray panel's timer while the data store is not open.
class LoadErrorPanel final : public QWidget {
    Q_OBJECT
public:
    enum class Placement { mainWindow, firstRun, panel };

    LoadErrorPanel(Placement placement, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QAbstractButton* retryButton() const noexcept { return retry_; }
    // Says `words` to screen readers once the turn that asked is over, wherever the keyboard is: the panel
    // appears without taking the keyboard, and a screen reader reads nothing of what it shows until asked.
    void tell(const QString& words);

signals:
    void retryRequested();

private:
    QLabel* message_;
    QAbstractButton* retry_;
    SpokenNotice* notice_;
};

} // namespace drevan
