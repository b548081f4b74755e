#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class QPushButton;

namespace drevan {

class ThemedLabel;

// A path on one line: shortened in its middle to fit while it is not being read, whole once it has the
// focus, so that a selection or a copy always takes the real path. Read-only.
class ElidedPathField final : public QLineEdit {
    Q_OBJECT
public:
    explicit ElidedPathField(QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const noexcept { return path_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showPath();
    void applyColors();

    QString path_;
    bool applying_ = false;
};

// A titled path with one action button: the title over the path (monospaced, one line, shortened in the
// middle, selectable), the button at the trailing edge. The button only calls `action`.
class FileLocationRow final : public QWidget {
    Q_OBJECT
public:
    FileLocationRow(const QString& title, const QString& path, const QString& actionTitle,
                    std::function<void()> action, QWidget* parent = nullptr);

    void setPath(const QString& path);
    QString path() const;
    ElidedPathField* pathField() const noexcept { return field_; }
    QPushButton* button() const noexcept { return button_; }

private:
    ElidedPathField* field_;
    QPushButton* button_;
};

} // namespace drevan
