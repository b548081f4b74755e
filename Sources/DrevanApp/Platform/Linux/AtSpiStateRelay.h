#pragma once

class QAccessibleInterface;

namespace drevan {

// Sends AT-SPI's object:state-changed:<state> for `element` (on or off), as Qt's own bridge sends the states
// it forwards: from the application's connection to the accessibility bus, for the element's path there.
// Nothing is sent while no assistive technology has turned Qt's bridge on.
void relayStateChangeToAtSpi(QAccessibleInterface* element, const char* state, bool on);

} // namespace drevan
