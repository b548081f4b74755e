#pragma once

#include "DrevanApp/Settings/SettingsSheet.h"

#include <functional>

namespace drevan {

// Asks before the whole session history is deleted, and offers an export first. No button is the default,
// and Return and Enter press no button either, whichever has the keyboard: nothing is cleared, closed or
// opened by them. Space and a click press the focused button; Escape is "Cancel". Every button only calls
// back.
class ClearHistorySheet final : public SettingsSheet {
    Q_OBJECT
public:
    ClearHistorySheet(std::function<void()> onConfirm, std::function<void()> onCancel,
                      std::function<void()> onExport, QWidget* parent = nullptr);
};

} // namespace drevan
