#pragma once

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <string>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPainter;

namespace drevan {

class GoalEstimateStepper;
class PhaseRing;

// A borderless button showing one tinted symbol, padded on every side.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(std::string symbol, int pixelSize, int padding, const QString& accessibleName,
                 QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int pixelSize_;
    int padding_;
};

// A frameless text field drawn straight on the panel, in the callout size. Hidden, it takes no key.
class PlainField final : public QLineEdit {
    Q_OBJECT
public:
    explicit PlainField(QWidget* parent = nullptr);
    // Shows the bound text; an equal text is not written back, so the caret stays.
    void setBoundText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyLook();
};

// The value of a quick-start row: an optional project dot, the value (or the placeholder in the secondary
// ink), and a chevron at the trailing edge; clickable over its whole width.
class RowValueButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit RowValueButton(QWidget* parent = nullptr);
    void setContent(const std::optional<QString>& value, const QString& placeholder,
                    const std::optional<ProjectColor>& dot);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> value_;
    QString placeholder_;
    std::optional<ProjectColor> dot_;
};

// The idle ring as a button, clickable over its circle only.
class RingButton final : public QAbstractButton, public FocusRingShape {
    Q_OBJECT
public:
    explicit RingButton(QWidget* parent = nullptr);
    // The ring `size` across, the button as large.
    void setRingSize(int size);
    void setTime(const QString& time);
    PhaseRing* ring() const { return ring_; }
    QSize sizeHint() const override;
    // Around its circle.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    PhaseRing* ring_;
};

// "Est.", a 22-pixel estimate field and the stepper, bound to one estimate text.
class EstimateGroup final : public QWidget {
    Q_OBJECT
public:
    explicit EstimateGroup(QWidget* parent = nullptr);
    void setEstimate(const QString& text);
    PlainField* field() const { return field_; }
    GoalEstimateStepper* stepper() const { return stepper_; }

signals:
    void estimateEdited(const QString& text);
    void returnPressed();

private:
    PlainField* field_;
    GoalEstimateStepper* stepper_;
    // The text last shown through `setEstimate`.
    QString bound_;
};

// The six project colours as checkable swatches named Blue … Slate, one Tab stop whose arrows choose, then,
// when `withSave`, the "Save project" checkmark at the trailing edge.
class ColorSwatchRow final : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatchRow(bool withSave, QWidget* parent = nullptr);
    void setColor(ProjectColor color);
    QAbstractButton* swatch(ProjectColor color) const;

signals:
    void colorChosen(ProjectColor color);
    void saveRequested();

private:
    QButtonGroup* group_;
    std::vector<QAbstractButton*> swatches_;
};

// A widget whose window was shown and then hidden again (the closed tray panel) skips work that only
// changes what it looks like, and catches up when it is shown. Before its first showing it lays itself out,
// so its size is right when it opens.
bool isDormant(const QWidget* widget);

// Drops the cached size hints from `widget` up to its window. A window not yet shown never gets the layout
// requests that would do it, and would open at the size of its first state.
void invalidateLayoutUpwards(QWidget* widget);

// The display name of a project colour: its stored name with a capital first letter.
QString colorName(ProjectColor color);

} // namespace drevan
