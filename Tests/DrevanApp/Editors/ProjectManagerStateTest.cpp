/*
 * Tests `ProjectManagerState`, the state behind the project sheet. It covers the display texts,
 * the active or archived list filter, add and edit modes, and how save, archive and restore act on
 * `AppModel` and on the caller's selection. The fixture builds a fresh model per test. `add`
 * creates a project, and `project(id)` rereads it from the model so each check sees the stored
 * values. The selection is passed by reference into save and archive, so tests can see what the
 * sheet selects or clears. The errors shown come from the state's own error when set, otherwise
 * from the model message passed to `shownError`.
 */
#include "DrevanApp/Editors/ProjectManagerState.h"

#include "Support/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

const QString kDuplicate =
    QStringLiteral("An active project already uses this name. Choose a different name.");

// Colour names follow the order of `kAllProjectColors`, and segment titles append the count in
// parentheses.
TEST(ProjectManagerTextsTest, SwatchNamesSegmentsAndEmptyLists) {
    const char* names[] = {"Blue", "Mint", "Lavender", "Amber", "Rose", "Slate"};
    for (std::size_t i = 0; i < kAllProjectColors.size(); ++i)
        EXPECT_EQ(projectColorName(kAllProjectColors[i]), QString::fromUtf8(names[i]));
    EXPECT_EQ(projectListSegmentTitle(false, 3), QStringLiteral("Active (3)"));
    EXPECT_EQ(projectListSegmentTitle(true, 0), QStringLiteral("Archived (0)"));
    EXPECT_EQ(emptyProjectListText(false),
              QStringLiteral("No active projects. Add one above or restore an archived project."));
    EXPECT_EQ(emptyProjectListText(true), QStringLiteral("No archived projects."));
}

// Only `projects[1]` has `archivedAt` set, so it alone counts as archived, and the filter follows
// `showArchived`.
TEST(ProjectManagerTextsTest, ListsCountsModeAndShownError) {
    std::vector<FocusProject> projects(3);
    projects[0].name = "A";
    projects[1].name = "B";
    projects[1].archivedAt = 5;
    projects[2].name = "C";
    ProjectManagerState state(false);
    EXPECT_EQ(state.visibleProjects(projects).size(), 2u);
    EXPECT_EQ(ProjectManagerState::activeCount(projects), 2);
    EXPECT_EQ(ProjectManagerState::archivedCount(projects), 1);
    state.showArchived = true;
    ASSERT_EQ(state.visibleProjects(projects).size(), 1u);
    EXPECT_EQ(state.visibleProjects(projects)[0].name, "B");

    EXPECT_EQ(state.title(), QStringLiteral("Projects"));
    EXPECT_EQ(state.submitTitle(), QStringLiteral("Add project"));
    // In add mode a blank name cannot be submitted. After `beginEditing` on project "A",
    // `canSubmit` becomes true, so the blank typed name no longer stands.
    state.name = QStringLiteral(" \n ");
    EXPECT_FALSE(state.canSubmit());
    state.beginEditing(projects[0]);
    EXPECT_EQ(state.title(), QStringLiteral("Edit project"));
    EXPECT_EQ(state.submitTitle(), QStringLiteral("Save"));
    EXPECT_TRUE(state.canSubmit());

    // With no own error, the model's message is shown. Once `state.error` is set, it wins even
    // over a missing model message.
    EXPECT_EQ(state.shownError(QStringLiteral("model")), QStringLiteral("model"));
    state.error = QStringLiteral("own");
    EXPECT_EQ(state.shownError(QStringLiteral("model")), QStringLiteral("own"));
    EXPECT_EQ(state.shownError(std::nullopt), QStringLiteral("own"));
}

class ProjectManagerStateTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override { makeModel(); }

    // If creation fails, the failure is recorded and a default UUID is returned so the test can go
    // on.
    UUID add(const char* name, ProjectColor color = ProjectColor::blue) {
        std::optional<UUID> id = model->createProject(QString::fromUtf8(name), color);
        EXPECT_TRUE(id);
        return id.value_or(UUID{});
    }
    FocusProject project(const UUID& id) const {
        for (const FocusProject& project : model->projects())
            if (project.id == id)
                return project;
        ADD_FAILURE() << "no such project";
        return {};
    }

    // The sheet starts on the active list, and the selection starts empty.
    ProjectManagerState state{false};
    std::optional<UUID> selection;
};

// "deep" matches the active "Deep" regardless of case, so no second project is created. The
// existing one is selected, the typed name is cleared, and its colour stays rose, not the mint
// swatch.
TEST_F(ProjectManagerStateTest, AddingAnActiveNameInAnyCaseSelectsThatProject) {
    const UUID deep = add("Deep", ProjectColor::rose);
    state.name = QStringLiteral("deep");
    state.color = ProjectColor::mint;
    ASSERT_TRUE(state.save(*model, selection));
    EXPECT_EQ(model->projects().size(), 1u);
    EXPECT_EQ(selection, deep);
    EXPECT_EQ(state.name, QString());
    EXPECT_EQ(project(deep).color, ProjectColor::rose) << "the existing project keeps its colour";
    EXPECT_EQ(state.color, ProjectColor::mint) << "the swatch stays";
    EXPECT_EQ(state.mode(), ProjectManagerState::Mode::add);
}

// What a screen reader is told of each save from the sheet, "Deep" and "Reading" being there: a new project
// by its name as stored, an active one taken for a name in another case as selected, nothing for a rename
// or a name refused.
TEST_F(ProjectManagerStateTest, AProjectAddedIsToldByNameAndOnlyWhenAdded) {
    add("Deep");
    const UUID reading = add("Reading");
    struct Case final {
        const char* name;
        const char* typed;
        bool editReading;
        const char* told;
    };
    // The notice uses the stored, trimmed name for a new project and the existing name for a
    // case-insensitive match. It stays empty for a rename and for a blank name.
    const Case cases[] = {
        {"new", "  Garden ", false, "Garden added"},
        {"an active name in another case", "deep", false, "Deep selected"},
        {"rename", "Reading list", true, ""},
        {"refused", "   ", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting to add mode on each pass keeps the previous case's edit or notice from leaking
        // into the next.
        state.newProject();
        if (c.editReading)
            state.beginEditing(project(reading));
        state.name = QString::fromUtf8(c.typed);
        state.save(*model, selection);
        EXPECT_EQ(state.addedNotice.toStdString(), c.told);
    }
}

// 48 characters are accepted. 49 characters and a blank name are both refused with the same
// message, and each keeps the typed name, so only the first project exists.
TEST_F(ProjectManagerStateTest, NamesUpToFortyEightCharactersAreTaken) {
    state.name = QString(48, QLatin1Char('n'));
    ASSERT_TRUE(state.save(*model, selection));
    ASSERT_TRUE(selection);
    EXPECT_EQ(project(*selection).name, std::string(48, 'n'));

    const QString tooLong(49, QLatin1Char('m'));
    for (const QString& name : {tooLong, QStringLiteral("   ")}) {
        state.name = name;
        EXPECT_FALSE(state.save(*model, selection));
        EXPECT_EQ(state.error, QStringLiteral("Enter 1–48 characters without control characters."));
        EXPECT_EQ(state.name, name) << "the typed name stays";
    }
    EXPECT_EQ(model->projects().size(), 1u);
}

// Renaming to "DEEP" collides with the active "Deep" regardless of case, so the sheet stays in
// edit mode with the typed name. A later valid rename saves name and colour, returns to add mode,
// and leaves the selection empty.
TEST_F(ProjectManagerStateTest, RenamingOntoAnotherActiveNameIsRefusedAndTheEditStays) {
    add("Deep");
    const UUID reading = add("Reading");
    state.beginEditing(project(reading));
    state.name = QStringLiteral("DEEP");
    EXPECT_FALSE(state.save(*model, selection));
    EXPECT_EQ(state.error, kDuplicate);
    EXPECT_EQ(state.mode(), ProjectManagerState::Mode::edit);
    EXPECT_EQ(state.name, QStringLiteral("DEEP"));
    EXPECT_EQ(project(reading).name, "Reading");

    state.name = QStringLiteral("Reading list");
    state.color = ProjectColor::amber;
    ASSERT_TRUE(state.save(*model, selection));
    EXPECT_EQ(project(reading).name, "Reading list");
    EXPECT_EQ(project(reading).color, ProjectColor::amber);
    EXPECT_FALSE(selection) << "renaming selects nothing";
    EXPECT_EQ(state.mode(), ProjectManagerState::Mode::add);
}

// Archiving the selected project clears the selection but keeps the edit of the other project.
// Archiving the edited project ends that edit and clears the name, while the selection of a
// different project survives.
TEST_F(ProjectManagerStateTest, ArchivingClearsTheSelectionAndTheEditOfThatProjectOnly) {
    const UUID deep = add("Deep");
    const UUID reading = add("Reading");
    selection = deep;
    state.beginEditing(project(reading));
    state.archive(*model, project(deep), selection);
    EXPECT_TRUE(project(deep).isArchived());
    EXPECT_FALSE(selection);
    EXPECT_EQ(state.mode(), ProjectManagerState::Mode::edit) << "another project's edit stays";
    EXPECT_FALSE(state.showArchived);

    selection = deep;
    state.archive(*model, project(reading), selection);
    EXPECT_EQ(selection, deep) << "archiving another project leaves the selection";
    EXPECT_EQ(state.mode(), ProjectManagerState::Mode::add);
    EXPECT_EQ(state.name, QString());
}

// Restoring "Deep" collides with the active "deep", so it stays archived and the list stays on
// archived. The earlier own error is cleared, so the duplicate message reaches the sheet through
// the model's `planningError`.
TEST_F(ProjectManagerStateTest, AConflictingRestoreShowsTheMessageAndTheProjectStaysArchived) {
    const UUID old = add("Deep");
    model->archiveProject(project(old));
    add("deep");
    state.showArchived = true;
    state.error = QStringLiteral("an earlier failed save");
    state.restore(*model, project(old));
    EXPECT_TRUE(project(old).isArchived());
    EXPECT_TRUE(state.showArchived);
    EXPECT_FALSE(state.error);
    EXPECT_EQ(state.shownError(model->planningError()), kDuplicate);
}

// A successful restore switches to the active list and drops the edit of another project, leaving
// add mode with an empty name.
TEST_F(ProjectManagerStateTest, ARestoreReturnsToAddModeOnTheActiveList) {
    const UUID old = add("Old");
    const UUID other = add("Other");
    model->archiveProject(project(old));
    state.showArchived = true;
    state.beginEditing(project(other));
    state.restore(*model, project(old));
    EXPECT_FALSE(project(old).isArchived());
    EXPECT_FALSE(state.showArchived);
    EXPECT_EQ(state.mode(), ProjectManagerState::Mode::add);
    EXPECT_EQ(state.name, QString());
}

// The duplicate check covers only active projects, so an archived project may take a case-variant
// of an active name, and it stays archived.
TEST_F(ProjectManagerStateTest, AnArchivedProjectIsRenamedWithoutTheDuplicateTest) {
    const UUID old = add("Deep");
    model->archiveProject(project(old));
    add("Reading");
    state.showArchived = true;
    state.beginEditing(project(old));
    state.name = QStringLiteral("reading");
    ASSERT_TRUE(state.save(*model, selection));
    EXPECT_EQ(project(old).name, "reading");
    EXPECT_TRUE(project(old).isArchived());
}

} // namespace
} // namespace drevan::testing
