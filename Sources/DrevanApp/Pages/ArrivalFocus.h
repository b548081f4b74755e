#pragma once

class QWidget;

namespace drevan {

// A page that takes the focus itself when a change of page shows it, rather than leaving it on the page's
// row in the sidebar: a page that opens filtered names the control that tells the filter.
class ArrivalFocus {
public:
    // The control to take the focus; null to leave it to the sidebar.
    virtual QWidget* arrivalFocus() const = 0;

protected:
    ~ArrivalFocus() = default;
};

} // namespace drevan
