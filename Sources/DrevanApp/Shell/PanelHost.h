#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

namespace drevan {

class PanelStruts;

// The tray panel's window: one frameless popup for the process, 340 wide, as high as its content, opened
// under the tray icon (or the pointer) inside the screen's available area clear of the desktop's panels,
// and placed again there whenever its content makes it grow or shrink while it is open. It tells its
// content each time it is shown and closed; the content is replaced, never duplicated. It opens with the
// keyboard focus on the content's first control.
class PanelHost final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    explicit PanelHost(PanelStruts& panels);

    // Takes the content over, replacing (and deleting) the earlier one.
    void setContent(QWidget* content);
    QWidget* content() const noexcept { return content_; }

    // Opens the panel at the anchor, or closes it when it is open (or was closed by this very click).
    void toggle(std::optional<QRect> anchor);
    void showAt(std::optional<QRect> anchor);

signals:
    void panelShown();
    void panelClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void focusFirstControl();

    // What the panel was last placed by: the icon or the pointer, and the part of the screen it may cover.
    struct Placement final {
        std::optional<QRect> anchor;
        QPoint pointer;
        QRect available;
    };

    PanelStruts& panels_;
    QWidget* content_ = nullptr;
    Placement placement_;
    bool pressedOutside_ = false;
    QElapsedTimer sinceHidden_;
};

} // namespace drevan
