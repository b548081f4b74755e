// The editors in the gallery: each entry builds a model over a real store of its own (a fresh temporary
// HOME, the gallery clock in UTC) with the recording fakes, and shows the sheet or section as a plain widget.
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalOnboardingView.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"

#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <utility>

namespace drevan {
namespace {

// Owns the model and its services for as long as the view it shows.
class EditorGalleryHost final : public QWidget {
public:
    EditorGalleryHost() {
        model = &env.makeModel();
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        setAutoFillBackground(true);
    }
    ~EditorGalleryHost() override {
        // The views go before the model they watch.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }

    // A sheet drawn in place, as its window shows it.
    template <class Sheet> Sheet* embed(Sheet* sheet) {
        sheet->setWindowFlags(Qt::Widget);
        layout->addWidget(sheet);
        return sheet;
    }

    // "Deep work" (mint), "Reading" (amber), "Writing" (blue) active; "Old client" (rose) archived.
    std::vector<UUID> seedProjects() {
        std::vector<UUID> ids;
        for (const auto& [name, color] :
             {std::pair{"Deep work", ProjectColor::mint}, std::pair{"Reading", ProjectColor::amber},
              std::pair{"Writing", ProjectColor::blue}, std::pair{"Old client", ProjectColor::rose}})
            ids.push_back(model->createProject(QString::fromUtf8(name), color).value_or(UUID{}));
        for (const FocusProject& project : model->projects())
            if (project.name == "Old client")
                model->archiveProject(project);
        return ids;
    }

    FocusGoal seedGoal(std::optional<UUID> project) {
        model->createGoal(QStringLiteral("Draft the quarterly report"), 4, project, false);
        return model->goals().front();
    }

    void completeFocus() {
        model->startFocus();
        env.advance(double(model->settings().focusDurationSeconds));
        model->refresh();
        if (model->timerStatus().isRunning())
            model->stop();
    }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    QVBoxLayout* layout = nullptr;
    // Runs once the views are on screen (a section takes the stored number as it shows).
    std::function<void()> afterShow;

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (afterShow)
            std::exchange(afterShow, {})();
    }
};

std::unique_ptr<QWidget> goalEditor(bool failing) {
    auto host = std::make_unique<EditorGalleryHost>();
    const std::vector<UUID> projects = host->seedProjects();
    auto* sheet = host->embed(new GoalEditorSheet(*host->model, host->seedGoal(projects[0])));
    if (failing) {
        sheet->estimateField()->setText(QStringLiteral("120"));
        emit sheet->estimateField()->textEdited(sheet->estimateField()->text());
        sheet->save();
    }
    return host;
}

std::unique_ptr<QWidget> pickerMenu() {
    auto host = std::make_unique<EditorGalleryHost>();
    const std::vector<UUID> projects = host->seedProjects();
    host->layout->setContentsMargins(16, 16, 16, 16);
    host->layout->setSpacing(4);
    auto* picker = new ProjectPickerControl(*host->model, QStringLiteral("None"));
    picker->setSelection(projects[1]);
    host->layout->addWidget(picker, 0, Qt::AlignLeft);
    // The menu as it drops down under the control.
    QMenu* menu = picker->projectMenu();
    menu->setParent(host.get(), Qt::Widget);
    host->layout->addWidget(menu, 0, Qt::AlignLeft);
    menu->show();
    host->layout->addStretch();
    return host;
}

enum class ManagerState { add, edit, archivedEmpty, low };

std::unique_ptr<QWidget> manager(ManagerState state) {
    auto host = std::make_unique<EditorGalleryHost>();
    std::optional<UUID> selection;
    if (state != ManagerState::archivedEmpty)
        selection = host->seedProjects()[0];
    if (state == ManagerState::low) {
        // More projects than the list shows, one of the longest name the store takes.
        for (const char* name : {"Northwind customer portal redesign and migration", "Garden", "Taxes",
                                 "Language course", "Band rehearsals", "Home office"})
            host->model->createProject(QString::fromUtf8(name), ProjectColor::slate);
    }
    auto* sheet =
        host->embed(new ProjectManagerSheet(*host->model, selection, state == ManagerState::archivedEmpty));
    if (state == ManagerState::edit) {
        for (const FocusProject& project : host->model->projects())
            if (project.name == "Reading")
                sheet->beginEditing(project);
    }
    return host;
}

std::unique_ptr<QWidget> settingsSection(bool invalid) {
    auto host = std::make_unique<EditorGalleryHost>();
    host->layout->setContentsMargins(24, 24, 24, 24);
    // Today met under one session; the goal raised to three then starts tomorrow.
    host->model->setDailyGoal(true, 1, true);
    host->completeFocus();
    host->model->setDailyGoal(true, 3, std::nullopt);
    auto* section = new DailyGoalSettingsSection(*host->model, QStringLiteral("2"), &host->env.scheduler);
    host->layout->addWidget(section);
    host->layout->addStretch();
    if (invalid) {
        host->afterShow = [section] {
            section->numberField()->lineEdit()->setText(QStringLiteral("0"));
            emit section->numberField()->edited(QStringLiteral("0"));
        };
    }
    return host;
}

std::unique_ptr<QWidget> onboarding(bool invalid) {
    auto host = std::make_unique<EditorGalleryHost>();
    auto* view = new DailyGoalOnboardingView(*host->model, QStringLiteral("4"));
    host->layout->addWidget(view);
    if (invalid) {
        // Typed over the draft, as the user would: the number's error takes the detail's place.
        host->afterShow = [view] {
            view->numberField()->lineEdit()->setText(QStringLiteral("0"));
            emit view->numberField()->edited(QStringLiteral("0"));
        };
    }
    return host;
}

void registerEditorViews(GalleryRegistry& gallery) {
    gallery.add({QStringLiteral("goal-editor"), [](GalleryFixture&) { return goalEditor(false); },
                 QSize(GoalEditorSheet::kWidth, 0)});
    gallery.add({QStringLiteral("goal-editor-error"), [](GalleryFixture&) { return goalEditor(true); },
                 QSize(GoalEditorSheet::kWidth, 0)});
    gallery.add({QStringLiteral("project-picker-menu"), [](GalleryFixture&) { return pickerMenu(); },
                 QSize(260, 250)});
    gallery.add({QStringLiteral("project-manager-add"),
                 [](GalleryFixture&) { return manager(ManagerState::add); },
                 QSize(ProjectManagerSheet::kWidth, 0)});
    gallery.add({QStringLiteral("project-manager-edit"),
                 [](GalleryFixture&) { return manager(ManagerState::edit); },
                 QSize(ProjectManagerSheet::kWidth, 0)});
    // As fitted below Xfce's panel on 1280x800 at 150 % (in units): the list gives way, and nothing else
    // scrolls.
    gallery.add({QStringLiteral("project-manager-at-150"),
                 [](GalleryFixture&) { return manager(ManagerState::low); },
                 QSize(ProjectManagerSheet::kWidth, 491)});
    gallery.add({QStringLiteral("project-manager-archived-empty"),
                 [](GalleryFixture&) { return manager(ManagerState::archivedEmpty); },
                 QSize(ProjectManagerSheet::kWidth, 0)});
    gallery.add({QStringLiteral("daily-goal-settings"),
                 [](GalleryFixture&) { return settingsSection(false); }, QSize(460, 0)});
    gallery.add({QStringLiteral("daily-goal-settings-invalid"),
                 [](GalleryFixture&) { return settingsSection(true); }, QSize(460, 0)});
    gallery.add({QStringLiteral("daily-goal-onboarding"), [](GalleryFixture&) { return onboarding(false); },
                 QSize(540, 620)});
    gallery.add({QStringLiteral("daily-goal-onboarding-invalid"),
                 [](GalleryFixture&) { return onboarding(true); }, QSize(540, 620)});
}

const GalleryRegistration registration{&registerEditorViews};

} // namespace
} // namespace drevan
