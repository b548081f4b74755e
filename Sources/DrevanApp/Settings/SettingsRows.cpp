#include "DrevanApp/Settings/SettingsRows.h"

#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/NumberField.h"
#include "DrevanApp/Settings/SettingsPresentation.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/StepperButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/EventMonitors.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace drevan {

namespace {

constexpr int kFieldWidth = 65;

// The scrolled column: it paints the canvas so the page has it under every item and below the last one.
class PageCanvas final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
    }
};

} // namespace

// ---- SettingsPage ----

SettingsPage::SettingsPage(const QString& title, const QString& subtitle, QWidget* parent)
    : QScrollArea(parent) {
    makeContentScroller(this);

    auto* canvas = new PageCanvas;
    column_ = new QVBoxLayout(canvas);
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(14);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(3);
    auto* titleLabel = new ThemedLabel(title, IceSilver::ink, TypeScale::title2, QFont::Bold);
    titleLabel->setTextFormat(Qt::PlainText);
    auto* subtitleLabel = new ThemedLabel(subtitle, IceSilver::secondaryInk, TypeScale::callout);
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setWordWrap(true);
    titleBlock->addWidget(titleLabel);
    titleBlock->addWidget(subtitleLabel);
    column_->addLayout(titleBlock);
    column_->addStretch(1);
    setWidget(canvas);
}

void SettingsPage::addItem(QWidget* item) {
    // Before the closing stretch, which keeps short pages at the top.
    column_->insertWidget(column_->count() - 1, item);
}

// ---- SettingsDivider ----

SettingsDivider::SettingsDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(IceSilver::outline, this));
}

DevaruzCard* makeRowsCard(std::initializer_list<QWidget*> rows) {
    auto* card = new DevaruzCard;
    card->contentLayout()->setSpacing(0);
    bool first = true;
    for (QWidget* row : rows) {
        if (!first)
            card->contentLayout()->addWidget(new SettingsDivider);
        card->contentLayout()->addWidget(row);
        first = false;
    }
    return card;
}

// ---- SettingsLabelledRow ----

SettingsLabelledRow::SettingsLabelledRow(const QString& title, QWidget* control, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 11, 0, 11);
    title_ = new ThemedLabel(title, IceSilver::ink, TypeScale::body);
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(title_);
    row->addStretch(1);
    if (control)
        row->addWidget(control);
}

// ---- SettingsToggleRow ----

SettingsToggleRow::SettingsToggleRow(const QString& title, std::function<bool()> read,
                                     std::function<void(bool)> write, QWidget* parent)
    : QWidget(parent), read_(std::move(read)), write_(std::move(write)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 11, 0, 11);
    auto* label = new ThemedLabel(title, IceSilver::ink, TypeScale::body);
    label->setTextFormat(Qt::PlainText);
    toggle_ = new QCheckBox;
    toggle_->setAccessibleName(title);
    toggle_->setCursor(Qt::PointingHandCursor);
    label->setBuddy(toggle_);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(toggle_);
    refresh();
    // The flip itself, not the click: Space and a screen reader's Toggle action save as a click does.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (write_)
            write_(on);
        // A refused save leaves the stored value, and the box returns to it.
        refresh();
    });
}

void SettingsToggleRow::refresh() {
    const bool on = read_ && read_();
    if (toggle_->isChecked() != on) {
        const QSignalBlocker blocker(toggle_);
        toggle_->setChecked(on);
    }
}

// ---- SettingsStepperRow ----

SettingsStepperRow::SettingsStepperRow(const QString& title, SettingsRange range, const QString& suffix,
                                       std::function<std::int64_t()> read,
                                       std::function<void(std::int64_t)> write, QWidget* parent)
    : QWidget(parent), range_(range), read_(std::move(read)), write_(std::move(write)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 9, 0, 9);
    column->setSpacing(5);

    auto* row = row_ = new QHBoxLayout;
    auto* label = new ThemedLabel(title, IceSilver::ink, TypeScale::body);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    row->addStretch(1);

    field_ = new QLineEdit;
    field_->setPlaceholderText(title);
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->setFixedWidth(kFieldWidth);
    field_->setAccessibleName(title + QStringLiteral(" value"));
    // The unit beside the field is said after its number.
    markNumberField(field_, int(range_.lower), int(range_.upper), suffix);
    QFont digits = Theme::font(TypeScale::body);
    digits.setStyleHint(QFont::TypeWriter);
    field_->setFont(digits);
    field_->installEventFilter(this);
    // The title is no label of the field for screen readers: the field's name already says it, and Orca read
    // both ("Focus Focus value").
    row->addWidget(field_);

    auto* stepper = new QWidget;
    stepper->setAccessibleName(title);
    auto* buttons = new QVBoxLayout(stepper);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    stepper->setFixedSize(StepperMetrics::width, 2 * StepperMetrics::halfHeight);
    const auto makeStepButton = [stepper](bool upper, const QString& name) {
        auto* button = new StepperButton(upper, stepper);
        button->setAccessibleName(name);
        button->setAutoRepeat(true);
        return button;
    };
    increment_ = makeStepButton(true, QStringLiteral("Increment"));
    decrement_ = makeStepButton(false, QStringLiteral("Decrement"));
    buttons->addWidget(increment_);
    buttons->addWidget(decrement_);
    row->addWidget(stepper);

    unit_ = new ThemedLabel(suffix, IceSilver::secondaryInk, TypeScale::body);
    unit_->setTextFormat(Qt::PlainText);
    unit_->setMinimumWidth(SettingsPresentation::suffixFrameWidth(suffix));
    unit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(unit_);
    column->addLayout(row);

    error_ = new ThemedLabel(QString(), kErrorRed, TypeScale::caption);
    error_->setTextFormat(Qt::PlainText);
    error_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    error_->setWordWrap(true);
    error_->hide();
    markErrorLine(error_);
    column->addWidget(error_);

    // A click elsewhere in the window takes the focus from the field, so it commits like Tab does.
    new EndEditingOnOutsideClick(field_);

    // Any change of the text that the row did not write itself is the user's: typed, pasted or set by a
    // screen reader (which sets the text without an edit signal).
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == draft_.text)
            return;
        draft_.text = text;
        commit();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        commit();
        tellRefusal(error_);
    });
    connect(increment_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(decrement_, &QToolButton::clicked, this, [this] { step(-1); });

    takeStoredValue();
}

QString SettingsStepperRow::suffix() const {
    return unit_->text();
}

int SettingsStepperRow::suffixTextWidth() const {
    return unit_->sizeHint().width();
}

void SettingsStepperRow::setSuffixWidth(int width) {
    unit_->setMinimumWidth(width);
}

int SettingsStepperRow::unitRoom() const {
    return row_->spacing() + std::max(unit_->minimumWidth(), unit_->sizeHint().width());
}

void SettingsStepperRow::commit() {
    draft_.commit(range_, [this](std::int64_t value) { save(value); });
    showDraft();
}

void SettingsStepperRow::step(int change) {
    draft_.step(change, range_, [this](std::int64_t value) { save(value); });
    showDraft();
    tellRefusal(error_);
}

void SettingsStepperRow::refresh() {
    if (!field_->hasFocus())
        takeStoredValue();
}

void SettingsStepperRow::save(std::int64_t value) {
    // An equal number writes nothing, so the page's setter is not called.
    if (read_ && value == read_())
        return;
    if (write_)
        write_(value);
}

void SettingsStepperRow::showDraft() {
    if (field_->text() != draft_.text)
        field_->setText(draft_.text);
    showFieldError(error_, draft_.error, field_);
}

void SettingsStepperRow::takeStoredValue() {
    // The error line stays until the next commit of the row.
    draft_.text = QString::number(read_ ? read_() : 0);
    showDraft();
}

bool SettingsStepperRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::FocusOut)
        commit();
    // Read as a spin button, the field steps as one: Up and Down step as the buttons beside it do, and the
    // new number is said.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            step(key->key() == Qt::Key_Up ? +1 : -1);
            tellNumberChanged(field_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsStepperRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void SettingsStepperRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Its page left (another tab, another page), the row lets go of its error as it does of what was typed:
    // shown again, it starts from the stored value as a page built for the visit would.
    if (!event->spontaneous())
        draft_.error.reset();
}

} // namespace drevan
