#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace drevan {

class LoadErrorPanel;

// The root of the tray panel, the main window or the first-run window until their own views take the
// place: it names the page or step it stands for, and while the data store is not open shows the
// load-error panel instead. The panel's root carries the header and the metallic background.
class RootPlaceholder final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { panel, mainWindow, firstRun };

    explicit RootPlaceholder(Kind kind, QWidget* parent = nullptr);

    Kind kind() const noexcept { return kind_; }
    // The page or step shown ("Focus", "Welcome", ...); the panel shows none.
    void setTitle(const QString& title);
    void setStorageError(const std::optional<QString>& message);

    static constexpr int kPanelWidth = 340;

signals:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QLabel* title_ = nullptr;
    LoadErrorPanel* error_ = nullptr;
    QStackedLayout* stack_ = nullptr;
};

} // namespace drevan
