#pragma once

namespace drevan {

// A page the main window keeps once it is built and shows again each time its page is chosen, rather than
// building it anew: what it shows of the model is kept up to date as the model changes, and only its own
// view state (its filters, a search, a draft, open sheets, where it is scrolled) starts again as a new page
// would, which is what a screen reader is then told of; the rest of the page it already knows.
class RevisitedPage {
public:
    // Puts the page's own view state back to how a page starts, before it shows again.
    virtual void startAfresh() = 0;

protected:
    ~RevisitedPage() = default;
};

} // namespace drevan
