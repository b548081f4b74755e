#pragma once

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Settings/SettingsView.h"

#include "Support/AppTestEnvironment.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace drevan::testing {

// The Settings destination as the main window makes it, over a real store in a temporary HOME, shown in a
// window of its own and made the active window so text fields take focus as they do on a desktop.
class SettingsViewFixture : public AppTestEnvironment {
public:
    std::unique_ptr<SettingsView> makeSettings(QSize size = QSize(820, 900)) {
        if (!model)
            makeModel();
        auto view = std::make_unique<SettingsView>(SettingsContext{*model, time});
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->activateWindow();
        return view;
    }

    // The stored settings as another connection reads them from the database file.
    TimerSettings storedSettings() const { return openStore()->settings(); }

    template <class Page> Page& pageOf(const SettingsView& view) {
        auto* page = dynamic_cast<Page*>(view.page());
        if (!page)
            throw std::logic_error("another page is shown");
        return *page;
    }
};

} // namespace drevan::testing
