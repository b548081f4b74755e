#pragma once

class QComboBox;

namespace drevan {

// A picker (a combo box) as a screen reader reads it: named by the label it sits beside (its accessible
// name), with its choice as its value and its description, and a new choice made with Down or Up told as
// its item taking the focus. Qt names a combo box by its choice on this desktop and drops the name it was
// given, so a screen reader said the choice as if it were the control ("Glass combo box") and never the
// label. Called before the picker's accessible name is set, as that makes Qt take the picker's element.
void readPickerByItsLabel(QComboBox* picker);

} // namespace drevan
