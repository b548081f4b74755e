#pragma once

#include <QWidget>

class QVBoxLayout;

namespace drevan {

// A padded card around grouped content (settings sections, Insights panels): the surface colour in a
// rounded outline, no shadow. Content goes into `contentLayout()`.
class DevaruzCard final : public QWidget {
    Q_OBJECT
public:
    explicit DevaruzCard(QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const noexcept { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
};

} // namespace drevan
