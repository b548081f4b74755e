/*
 * Builds the timer panel's small custom widgets: a symbol-only button, a frameless line edit, a
 * row's value button with its chevron, the round ring button, the estimate field with its stepper,
 * and the row of project colour swatches. Each paints itself with Theme colours looked up against
 * the widget, so the colours follow palette changes. Most setters skip the work when handed the
 * value they already hold. The estimate group and the swatch row turn their children's signals
 * into one edit or choice signal. Their setters write values back without raising those signals,
 * so a value set by the owner is not mistaken for a user's edit.
 */
#include "DrevanApp/TimerPanel/PanelWidgets.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/NumberField.h"
#include "DrevanApp/Editors/GoalEstimateStepper.h"
#include "DrevanApp/Editors/ProjectManagerState.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/PanelPresentation.h"
#include "DrevanCore/Model/RawValue.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace drevan {
namespace {

constexpr int kCallout = TypeScale::callout;
constexpr int kCaption = TypeScale::caption;

} // namespace

// A window counts as dormant only when it was explicitly hidden. A window that was never shown
// lacks the explicit show/hide attribute and is not dormant.
bool isDormant(const QWidget* widget) {
    const QWidget* window = widget->window();
    return window->testAttribute(Qt::WA_WState_ExplicitShowHide) && window->isHidden();
}

void invalidateLayoutUpwards(QWidget* widget) {
    // Walks from the widget up through its parents and stops after the first window. At each level
    // it invalidates the layout and geometry, so a size change reaches every enclosing layout.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->layout()) {
            w->layout()->invalidate();
        }
        w->updateGeometry();
    }
}

QString colorName(ProjectColor color) {
    // The raw value is capitalised for the accessible name. It must be non-empty, since its first
    // character is indexed.
    QString name = QString::fromLatin1(rawValue(color).data(), qsizetype(rawValue(color).size()));
    name[0] = name[0].toUpper();
    return name;
}

// ---- SymbolButton ----

SymbolButton::SymbolButton(std::string symbol, int pixelSize, int padding, const QString& accessibleName,
                           QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), pixelSize_(pixelSize), padding_(padding) {
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: the button takes the keyboard by tabbing, not by a click. The fixed size
    // policy holds it at sizeHint.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolButton::sizeHint() const {
    // A square of the symbol size plus the padding on each side, e.g. a 16 px symbol with padding
    // 5 gives 26×26.
    return {pixelSize_ + 2 * padding_, pixelSize_ + 2 * padding_};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor ink = Theme::color(IceSilver::ink, this);
    // Disabled ink (0.45 alpha) is fainter than pressed ink (0.6), and disabled is tested first,
    // so a disabled button never shows as pressed.
    if (!isEnabled()) {
        ink.setAlphaF(0.45f);
    } else if (isDown()) {
        ink.setAlphaF(0.6f);
    }
    const QPixmap symbol = Symbols::pixmap(symbol_, ink, pixelSize_, devicePixelRatioF());
    // The pixmap's pixel size is divided by its device pixel ratio to get its logical size, so it
    // is centred correctly on high-density screens.
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
}

// ---- PlainField ----

PlainField::PlainField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setFont(Theme::font(kCallout));
    setTextMargins(0, 0, 0, 0);
    applyLook();
}

void PlainField::setBoundText(const QString& text) {
    // Skips setText for an unchanged text, which would otherwise move the cursor and reset the
    // undo history.
    if (this->text() != text) {
        setText(text);
    }
}

void PlainField::keyPressEvent(QKeyEvent* event) {
    // A hidden field ignores its keys, so they pass on to its parent instead of editing text
    // nobody sees.
    if (!isVisible()) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PlainField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The colours are resolved against the widget, so they are applied again after each palette
    // change.
    if (event->type() == QEvent::PaletteChange) {
        applyLook();
    }
}

void PlainField::applyLook() {
    QPalette p = palette();
    const QColor ink = Theme::color(IceSilver::ink, this);
    const QColor placeholder = Theme::color(IceSilver::secondaryInk, this);
    // Returns early when the palette already holds these colours. setPalette itself raises a
    // PaletteChange, which would call back into applyLook again without this check.
    if (p.color(QPalette::Text) == ink && p.color(QPalette::PlaceholderText) == placeholder &&
        p.color(QPalette::Base) == Qt::transparent) {
        return;
    }
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::PlaceholderText, placeholder);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

// ---- RowValueButton ----

RowValueButton::RowValueButton(QWidget* parent) : QAbstractButton(parent) {
    // Stretches across the row but keeps a fixed height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void RowValueButton::setContent(const std::optional<QString>& fullValue, const QString& placeholder,
                                const std::optional<ProjectColor>& dot) {
    // The value is passed through shownText before it is compared and stored. Two full values with
    // the same shown text therefore cause no repaint.
    const std::optional<QString> value = fullValue ? std::optional(shownText(*fullValue)) : std::nullopt;
    if (value_ == value && placeholder_ == placeholder && dot_ == dot) {
        return;
    }
    value_ = value;
    placeholder_ = placeholder;
    dot_ = dot;
    setText(value ? *value : placeholder);
    update();
}

QSize RowValueButton::sizeHint() const {
    const QFontMetrics metrics(Theme::font(kCallout));
    // At least 18 px high, and taller when the callout font's line height is more.
    return {120, std::max(metrics.height(), 18)};
}

QSize RowValueButton::minimumSizeHint() const {
    return {40, sizeHint().height()};
}

void RowValueButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = 0;
    const qreal middle = height() / 2.0;
    // A 7 px colour dot sits at the left edge with a 6 px gap after it, pushing the text right by
    // 13 px.
    if (dot_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(displayColor(*dot_), this));
        painter.drawEllipse(QRectF(0, middle - 3.5, 7, 7));
        x += 7 + 6;
    }
    const QPixmap chevron =
        Symbols::pixmap("chevron.down", Theme::color(IceSilver::ink, this), 9, devicePixelRatioF());
    const qreal chevronWidth = 9;
    const QFont font = Theme::font(kCallout);
    painter.setFont(font);
    painter.setPen(Theme::color(value_ ? IceSilver::ink : IceSilver::secondaryInk, this));
    // The text gets what remains after the dot, a 6 px gap and the 9 px chevron. E.g. 120 px wide
    // with a dot leaves 120-13-6-9 = 92 px, and longer text is elided on the right.
    const int textWidth = int(width() - x - 6 - chevronWidth);
    const QString shown =
        QFontMetrics(font).elidedText(value_ ? *value_ : placeholder_, Qt::ElideRight, textWidth);
    painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The chevron is pinned to the right edge and centred vertically.
    painter.drawPixmap(QPointF(width() - chevronWidth, middle - chevronWidth / 2), chevron);
}

// ---- RingButton ----

RingButton::RingButton(QWidget* parent) : QAbstractButton(parent), ring_(new PhaseRing(kFullRingSize, this)) {
    // The fixed size equals the ring's diameter. The PhaseRing child covers the whole button and
    // lets mouse events through, so clicks reach the button.
    setRingSize(kFullRingSize);
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("Edit default focus duration"));
}

void RingButton::setRingSize(int size) {
    setFixedSize(size, size);
    ring_->setSize(size);
    ring_->setGeometry(0, 0, size, size);
}

void RingButton::setTime(const QString& time) {
    // The ring's state is rewritten only when the time text differs from what it shows.
    if (ring_->time() == time) {
        return;
    }
    ring_->setState(1, std::nullopt, time, true, false);
}

QSize RingButton::sizeHint() const {
    // Reports the fixed size last set by setRingSize.
    return size();
}

void RingButton::paintEvent(QPaintEvent*) {
    // The ring itself is a child drawn over this.
}

std::optional<FocusRingBox> RingButton::focusRingBox(const QWidget*) const {
    // The focus ring follows the round shape: the whole rectangle with a radius of half the width.
    return FocusRingBox{QRectF(rect()), width() / 2.0, std::nullopt};
}

bool RingButton::hitButton(const QPoint& pos) const {
    // A press counts only inside the inscribed circle: the squared distance from the centre must
    // not exceed the squared radius. E.g. on a 180 px ring the corner (0,0) is about 127 px from
    // the centre (90,90), beyond the radius of 90, so it does nothing.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF d = QPointF(pos) - centre;
    const double radius = width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

// ---- EstimateGroup ----

EstimateGroup::EstimateGroup(QWidget* parent)
    : QWidget(parent), field_(new PlainField(this)), stepper_(new GoalEstimateStepper(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(
        new ThemedLabel(QStringLiteral("Est."), IceSilver::secondaryInk, kCaption, QFont::Normal, this));
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->setPlaceholderText(QStringLiteral("—"));
    fitWidthToText(field_, 22, 40);
    field_->setAccessibleName(QStringLiteral("Estimated sessions, optional"));
    markNumberField(field_, 1, 99);
    layout->addWidget(field_);
    layout->addWidget(stepper_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A text set by a screen reader comes without an edit signal; only the group's own writes are not edits.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // bound_ holds the text last written by setEstimate, so that write's echo stays silent.
        // E.g. after setEstimate("3"), typing 4 emits estimateEdited("4").
        if (text != bound_) {
            emit estimateEdited(text);
        }
    });
    connect(field_, &QLineEdit::returnPressed, this, &EstimateGroup::returnPressed);
    // The stepper's changes are forwarded as edits directly, without the bound_ check.
    connect(stepper_, &GoalEstimateStepper::textStepped, this, &EstimateGroup::estimateEdited);
}

void EstimateGroup::setEstimate(const QString& text) {
    // bound_ is set before the field is written, so the textChanged raised by that write already
    // matches it and is not reported.
    bound_ = text;
    field_->setBoundText(text);
    stepper_->setText(text);
}

// ---- ColorSwatchRow ----

namespace {

// Screen readers hear a radio button, checked while it is the chosen colour, as in the Projects sheet.
class Swatch final : public QAbstractButton, public FocusRingShape, public ExclusiveChoice {
public:
    Swatch(ProjectColor color, QWidget* parent) : QAbstractButton(parent), color_(color) {
        // Checkable so that the exclusive button group can keep exactly one swatch checked.
        setCheckable(true);
        setAccessibleName(colorName(color));
        setFixedSize(24, 24);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Around the chosen swatch's ring, which takes the swatch's edge, so the two are told apart.
    std::optional<FocusRingBox> focusRingBox(const QWidget*) const override {
        return FocusRingBox{QRectF(rect()), width() / 2.0, std::nullopt};
    }

    bool isChosen() const override { return isChecked(); }
    // Chosen by a click rather than by setChecked, so the group's idToggled, and with it
    // colorChosen, fire as for a user's click.
    void choose() override { click(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(displayColor(color_), this));
        // The colour disc is inset 3 px. The chosen swatch adds a 1 px ink outline at its outer
        // edge.
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        if (isChecked()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Theme::color(IceSilver::ink, this), 1));
            painter.drawEllipse(QRectF(0.5, 0.5, 23, 23));
        }
    }

private:
    ProjectColor color_;
};

} // namespace

ColorSwatchRow::ColorSwatchRow(bool withSave, QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The swatches are heard with what they choose, as a group of their own, as in the Projects sheet; the
    // save button is none of them.
    auto* box = new QWidget(this);
    readAsGroup(box);
    box->setAccessibleName(projectColorGroupName());
    auto* swatchRow = new QHBoxLayout(box);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(layout->spacing());
    // One choice, one Tab stop, as in the Projects sheet: the arrows move the colour, and the chosen swatch
    // cannot be turned off, so a colour is always chosen.
    group_->setExclusive(true);
    // Button ids are the indices into kAllProjectColors, which the idToggled handler maps back to
    // a colour. swatches_ keeps the same order.
    for (std::size_t i = 0; i < kAllProjectColors.size(); ++i) {
        auto* swatch = new Swatch(kAllProjectColors[i], box);
        swatches_.push_back(swatch);
        group_->addButton(swatch, int(i));
        swatchRow->addWidget(swatch);
    }
    layout->addWidget(box);
    makeOneTabStop(group_);
    // However a swatch is chosen: a click, an arrow key, Space, a screen reader's Toggle or Press.
    connect(group_, &QButtonGroup::idToggled, this, [this](int index, bool on) {
        // Only the swatch being turned on reports; the one turned off is ignored, so a change
        // emits once.
        if (on)
            emit colorChosen(kAllProjectColors[std::size_t(index)]);
    });
    layout->addStretch(1);
    if (withSave) {
        auto* save = new SymbolButton("checkmark", kCallout, 5, QStringLiteral("Save project"), this);
        layout->addWidget(save);
        connect(save, &QAbstractButton::clicked, this, &ColorSwatchRow::saveRequested);
    }
    // Starts with blue checked, so a colour is chosen from the outset, without emitting
    // colorChosen.
    setColor(ProjectColor::blue);
}

void ColorSwatchRow::setColor(ProjectColor color) {
    {
        // Signals are blocked so a colour set by the owner does not emit colorChosen. The Tab stop
        // is then moved to the newly chosen swatch.
        const QSignalBlocker blocker(group_);
        for (std::size_t i = 0; i < swatches_.size(); ++i)
            if (kAllProjectColors[i] == color)
                swatches_[i]->setChecked(true);
    }
    letTabReachOnlyTheChosen(*group_);
}

QAbstractButton* ColorSwatchRow::swatch(ProjectColor color) const {
    // Finds the swatch at the colour's position in kAllProjectColors, or nullptr when the colour
    // is not listed.
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        if (kAllProjectColors[i] == color) {
            return swatches_[i];
        }
    }
    return nullptr;
}

} // namespace drevan
