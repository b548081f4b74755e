#pragma once

#include "DrevanApp/TimerPanel/ChooserGeometry.h"
#include "DrevanApp/TimerPanel/PanelPresentation.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QPointer>

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace drevan {

class AppModel;
class ColorSwatchRow;
class EstimateGroup;
class MinutesField;
class OptionChooser;
class PhaseRing;
class PlainField;
class PopoverComposer;
class PrimaryButton;
class RingButton;
class RowValueButton;
class SpokenNotice;
class SymbolButton;
class ThemedLabel;

// Measures the room above and below the row it lies over, on the next turn of the event loop, and reports
// it: below, down to the window's bottom; above, up to the top of `ceiling`, the quick-start panel, so that a
// list opening upward never covers part of the state line over the panel and leaves the rest showing. It
// takes no clicks: they pass to the row's controls.
class ChooserMeasurementView final : public QWidget {
    Q_OBJECT
public:
    ChooserMeasurementView(QWidget* row, const QWidget* ceiling, std::function<void(ChooserRoom)> update);
    void measureOnNextTurn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* ceiling_;
    std::function<void(ChooserRoom)> update_;
};

// One Goal or Project row: its label, then the value button or the search/name field, then the trailing
// control the composer's state calls for.
class InputRowView final : public QWidget {
    Q_OBJECT
public:
    InputRowView(InputRow row, QWidget* parent = nullptr);

    void present(const RowPresentation& presentation, const std::optional<QString>& value,
                 const std::optional<ProjectColor>& dot, const QString& query, const QString& estimate);

    InputRow row() const noexcept { return row_; }
    PlainField* field() const { return field_; }
    RowValueButton* valueButton() const { return value_; }
    EstimateGroup* estimate() const { return estimate_; }
    SymbolButton* saveButton() const { return save_; }
    SymbolButton* clearButton() const { return clear_; }
    SymbolButton* pencilButton() const { return pencil_; }

private:
    InputRow row_;
    ThemedLabel* label_;
    PlainField* field_;
    RowValueButton* value_;
    EstimateGroup* estimate_;
    SymbolButton* save_;
    SymbolButton* clear_;
    SymbolButton* pencil_;
};

// The idle quick-start panel: the ring (or the minutes field), the Goal and Project rows with their chooser,
// the draft's error line and "Start focus". It keeps no draft of its own: it shows the composer, calls it,
// and decides where keyboard focus goes: into the field of an editor that opens, and back to the control
// that opened the editor holding it when that editor closes. Updates follow the composer's and the model's
// change signals; a hidden panel only notes that it must catch up when shown.
class PopoverReadyView final : public QWidget {
    Q_OBJECT
public:
    PopoverReadyView(AppModel& model, PopoverComposer& composer, QWidget* parent = nullptr);
    ~PopoverReadyView() override;

    // Another application became active: an open chooser is cancelled, other editors stay. Connected to the
    // application's state; tests call it directly.
    void applicationDeactivated();

    // The idle ring and the duration editor's ring `size` across (the full 180 at first), the minutes in
    // proportion.
    void setRingSize(int size);
    int ringSize() const;

    RingButton* ringButton() const { return ring_; }
    MinutesField* minutesField() const { return minutes_; }
    InputRowView* goalRow() const { return goalRow_; }
    InputRowView* projectRow() const { return projectRow_; }
    ColorSwatchRow* colorRow() const { return colors_; }
    QLabel* errorLine() const { return error_; }
    PrimaryButton* startButton() const { return start_; }
    // The open drop-down, or null.
    OptionChooser* chooser() const;
    ChooserRoom chooserSpace() const noexcept { return chooserSpace_; }
    const ChooserPlacement& chooserPlacement() const noexcept { return placement_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshRing();
    void onEditorChanged();
    void focusOpenField();
    void landFocus(OpenEditor closed);
    QWidget* openerOf(OpenEditor editor) const;
    void relayoutChooser();
    // Follows the moves of the widgets that hold `row`, so that an open drop-down hangs from it.
    void watchHolders(QWidget* row);
    void measureRoomOnNextTurn();
    // Tells a screen reader, once the turn that changed the rows or the highlight is over, the row now
    // highlighted, where it reads otherwise than the one last told.
    void announceHighlightOnceSettled();
    void roomMeasured(InputRowView* row, ChooserRoom room);
    void startFocus();
    InputRowView* openChooserRow() const;
    // Whether `widget` is in the open chooser: its row, its drop-down or the colours of a project being made.
    bool inOpenChooser(const QWidget* widget) const;
    // Follows the focus coming into and leaving the controls in `area`.
    void watchFocus(QWidget* area);
    std::optional<OutsideClickArea> chooserArea() const;
    std::optional<OutsideClickArea> goalEditingArea() const;

    AppModel& model_;
    PopoverComposer& composer_;
    QWidget* timer_;
    RingButton* ring_;
    QWidget* durationPane_;
    PhaseRing* durationRing_;
    MinutesField* minutes_;
    InputRowView* goalRow_;
    InputRowView* projectRow_;
    QWidget* colorsBox_;
    ColorSwatchRow* colors_;
    QLabel* error_;
    PrimaryButton* start_;
    ChooserMeasurementView* goalRoom_;
    ChooserMeasurementView* projectRoom_;
    QPointer<OptionChooser> chooser_;
    // What a choice made is told by, the focus staying where it goes.
    SpokenNotice* notice_ = nullptr;
    QPointer<QWidget> chooserRoot_;
    // The widgets holding the rows whose moves are followed, the nearest first.
    std::vector<QPointer<QWidget>> watchedHolders_;
    ChooserRoom chooserSpace_;
    ChooserPlacement placement_;
    // The editor the panel shows, so that the one closing is known once the composer has moved on.
    OpenEditor shownEditor_;
    bool stale_ = false;
    bool announcing_ = false;
};

} // namespace drevan
