#pragma once

#include "DrevanApp/Platform/MainDestination.h"

class QWidget;

namespace drevan {

class AppModel;
class TimeSource;

// A new page of the main window for `destination`, over the model.
QWidget* makeMainPage(AppModel& model, TimeSource& time, MainDestination destination);

} // namespace drevan
