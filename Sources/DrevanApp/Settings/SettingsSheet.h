#pragma once

#include <QDialog>

#include <functional>

namespace drevan {

// A window-modal sheet of the Data & MCP page that never closes itself: its buttons only call back, Escape
// and the window's close button call its cancel callback, and only the page that opened it closes it
// (`dismiss`). Drawn on the surface colour up to its edges, at a fixed width; its height follows its content.
// Titled with `title`, the one its content shows.
class SettingsSheet : public QDialog {
    Q_OBJECT
public:
    SettingsSheet(const QString& title, int width, std::function<void()> onCancel, QWidget* parent);

    // Closes the sheet: for the page that presented it.
    void dismiss();

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onCancel_;
    bool dismissing_ = false;
};

} // namespace drevan
