#pragma once

#include "DrevanApp/Settings/SettingsSheet.h"

#include <functional>

namespace drevan {

// Explains how an AI client connects to the bundled server. "Copy configuration" is the default button
// (Return), "Cancel" answers Escape; both only call back.
class MCPSetupSheet final : public SettingsSheet {
    Q_OBJECT
public:
    MCPSetupSheet(std::function<void()> onCopy, std::function<void()> onCancel, QWidget* parent = nullptr);
};

} // namespace drevan
