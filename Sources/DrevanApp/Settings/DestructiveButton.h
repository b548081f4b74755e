#pragma once

#include <QAbstractButton>

namespace drevan {

// The red-tinted button of destructive actions ("Clear history"): ink label, a light red fill that doubles
// while pressed, a red outline. It spans the width it is given and looks the same when disabled: no
// destructive button of the app is ever disabled.
class DestructiveButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit DestructiveButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace drevan
