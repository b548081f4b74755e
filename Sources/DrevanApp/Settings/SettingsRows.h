#pragma once

#include "DrevanApp/Settings/SettingsNumberDraft.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace drevan {

class DevaruzCard;
class ThemedLabel;

// The building blocks every settings page is made of. Rows know nothing of the application model: each is
// given a `read` function for the stored value and a `write` function that saves through the model. The
// page calls a row's `refresh()` when the model publishes new values, and a row refreshes itself after each
// write, so a refused save shows the stored value again.

// A settings page: a vertically scrolling column on the canvas colour, 24 px from every edge, the title and
// subtitle on top and then the page's items 14 px apart. The page sets no maximum width.
class SettingsPage final : public QScrollArea {
    Q_OBJECT
public:
    SettingsPage(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // Appends an item below the previous one, stretched to the column's width.
    void addItem(QWidget* item);

private:
    QVBoxLayout* column_;
};

// The hairline between two rows of a card; it adds no space of its own.
class SettingsDivider final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A card of rows with a divider between each two and no other space: the rows carry their own margins.
DevaruzCard* makeRowsCard(std::initializer_list<QWidget*> rows);

// A title on the leading edge and a control on the trailing edge, 11 px of space above and below: the
// form of the rows that are neither a switch nor a number (pickers, sliders, buttons, paths).
class SettingsLabelledRow final : public QWidget {
    Q_OBJECT
public:
    // The row takes ownership of `control`; a null control leaves the title alone.
    SettingsLabelledRow(const QString& title, QWidget* control, QWidget* parent = nullptr);
    ThemedLabel* titleLabel() const noexcept { return title_; }

private:
    ThemedLabel* title_;
};

// A title and an on/off box bound to a setting; every flip writes at once, however it is made. The box's
// accessible name is the title.
class SettingsToggleRow final : public QWidget {
    Q_OBJECT
public:
    SettingsToggleRow(const QString& title, std::function<bool()> read, std::function<void(bool)> write,
                      QWidget* parent = nullptr);

    QCheckBox* toggle() const noexcept { return toggle_; }
    // Shows the stored value.
    void refresh();

private:
    std::function<bool()> read_;
    std::function<void(bool)> write_;
    QCheckBox* toggle_;
};

// A whole-number setting: the title, a 65-wide text field, two step buttons that are always enabled (the
// range is enforced by the step rule, not by disabling), the unit and an error line under them. The draft
// is committed on every edit, on Return and when the field loses focus (also by a click elsewhere in the
// window); only a valid number that differs from the stored one is written. While the field has focus the
// text stays as typed; otherwise it follows the stored value.
class SettingsStepperRow final : public QWidget {
    Q_OBJECT
public:
    SettingsStepperRow(const QString& title, SettingsRange range, const QString& suffix,
                       std::function<std::int64_t()> read, std::function<void(std::int64_t)> write,
                       QWidget* parent = nullptr);

    void commit();
    // +1 or -1 from the typed number, as a step button or an arrow key asks: refused, the refusal is told.
    void step(int change);
    // The stored value changed: the text follows it unless the field is being edited.
    void refresh();

    const SettingsNumberDraft& draft() const noexcept { return draft_; }
    QLineEdit* field() const noexcept { return field_; }
    QToolButton* incrementButton() const noexcept { return increment_; }
    QToolButton* decrementButton() const noexcept { return decrement_; }
    ThemedLabel* errorLine() const noexcept { return error_; }
    // The unit and the width of the frame it stands in, at least its own least and its text's width; the
    // rows of one card share the widest, so that their fields stand in one column.
    QString suffix() const;
    int suffixTextWidth() const;
    void setSuffixWidth(int width);
    // The room the unit takes after the step buttons, the space before it included.
    int unitRoom() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void save(std::int64_t value);
    void showDraft();
    void takeStoredValue();

    SettingsRange range_;
    std::function<std::int64_t()> read_;
    std::function<void(std::int64_t)> write_;
    SettingsNumberDraft draft_;
    QLineEdit* field_;
    QToolButton* increment_;
    QToolButton* decrement_;
    QHBoxLayout* row_;
    ThemedLabel* unit_;
    ThemedLabel* error_;
};

} // namespace drevan
