#include "DrevanApp/Shell/PanelAccessible.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/WindowActivation.h"
#include "DrevanApp/Shell/PanelHost.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>

#include <vector>

namespace drevan {
namespace {

// The panels showing now, in the order of the app's windows.
std::vector<PanelHost*> showingPanels() {
    std::vector<PanelHost*> panels;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<PanelHost*>(window); panel && panel->isVisible())
            panels.push_back(panel);
    return panels;
}

// The app with its showing panels after the windows Qt lists.
class ApplicationWithPanels final : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + int(showingPanels().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const std::vector<PanelHost*> panels = showingPanels();
        const auto at = std::size_t(index - windows);
        return at < panels.size() ? QAccessible::queryAccessibleInterface(panels[at]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const int index = QAccessibleApplication::indexOfChild(child); index >= 0)
            return index;
        const std::vector<PanelHost*> panels = showingPanels();
        for (std::size_t at = 0; at < panels.size(); ++at)
            if (child && child->object() == panels[at])
                return QAccessibleApplication::childCount() + int(at);
        return -1;
    }
};

QAccessibleInterface* panelAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QApplication") && object == qApp)
        return new ApplicationWithPanels;
    // A window, as the main window is, where a plain widget was a filler that no screen reader takes for one
    // and whose activation Qt tells no screen reader of.
    if (className == QLatin1String("drevan::PanelHost"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), activatedWindowRole);
    return nullptr;
}

} // namespace

void installPanelAccessibility() {
    installAccessibleFactory("timer panel", panelAccessibleFactory);
}

} // namespace drevan
