#pragma once

#include "DrevanApp/Sessions/HistoryFilterOptions.h"

namespace drevan {

// A menu of the Insights filter row: the Sessions page's filter menu (HistoryFilter), one kind of control on
// both pages to the eye and to screen readers, its menu checking the choice shown. Where the Sessions page
// gives each menu its width, here `menu` takes the width its longest choice needs, in the menus' font, up to
// `maximumWidth`.
HistoryFilterMenu fittedInsightsFilter(HistoryFilterMenu menu, int maximumWidth);

} // namespace drevan
