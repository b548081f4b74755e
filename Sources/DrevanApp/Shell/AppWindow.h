#pragma once

#include <QWidget>

namespace drevan {

// A top-level window of the app (the main window, the first-run window): deleted when closed, and says so
// first, so that whoever holds it forgets it. Moved onto another screen, it is laid out whole there.
class AppWindow final : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const noexcept { return content_; }

signals:
    void closing(AppWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitScreen();

    QWidget* content_;
    bool watchingScreen_ = false;
};

} // namespace drevan
