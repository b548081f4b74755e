#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QAbstractButton>

#include <optional>

namespace drevan {

// A button in the look of a link: its text alone, after an optional symbol, at half strength while disabled.
// Without a colour it takes the desktop's link colour. Space and Return press it.
class LinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    LinkButton(const QString& text, std::optional<AdaptiveColor> color, int pixelSize,
               QWidget* parent = nullptr);

    enum class Look {
        link,  // underlined, as the platform draws links, with a little room at its sides
        plain, // not underlined, its text flush with its box's left edge: one of the window's own commands
               // (the panel's header and footer), lined up with the text above it
    };
    void setLook(Look look);
    // A symbol before the text, as tall as the text's pixel size; nullptr for none.
    void setSymbol(const char* symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<AdaptiveColor> color_;
    int pixelSize_;
    const char* symbol_ = nullptr;
    Look look_ = Look::link;
};

} // namespace drevan
