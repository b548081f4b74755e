#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QAbstractButton>

#include <optional>

namespace drevan {

// A button in the look of a link: its text alone, underlined, at half strength while disabled. Without a
// colour it takes the desktop's link colour.
class LinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    LinkButton(const QString& text, std::optional<AdaptiveColor> color, int pixelSize,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<AdaptiveColor> color_;
};

} // namespace drevan
