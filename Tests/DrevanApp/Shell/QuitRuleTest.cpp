/*
 * Tests `mayQuit`, which decides whether a quit request goes ahead, given the request's source, a
 * discarding flag, a gate flag and the update stage. A user's quit depends on all three; signals
 * and session end are expected to quit regardless.
 */
#include "DrevanApp/Shell/QuitRule.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using Stage = UpdateService::Stage;

TEST(QuitRuleTest, UserQuitByStageGateAndDiscarding) {
    const Stage stages[] = {Stage::idle,      Stage::checking,   Stage::available, Stage::downloading,
                            Stage::preparing, Stage::installing, Stage::failed};
    for (const Stage stage : stages) {
        for (const bool gate : {false, true}) {
            for (const bool discarding : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "stage " << static_cast<int>(stage) << " gate " << gate
                                                  << " discarding " << discarding);
                // A user quit goes ahead only when not discarding, and, with the gate set, only
                // while installing. For example, gate true, stage downloading, not discarding
                // gives false.
                const bool expected = !discarding && (!gate || stage == Stage::installing);
                EXPECT_EQ(mayQuit(QuitRequest::user, discarding, gate, stage), expected);
            }
        }
    }
}

TEST(QuitRuleTest, SignalsAndSessionEndAlwaysQuit) {
    // Each combination tried, including mid-install and while discarding, must quit.
    for (const QuitRequest request : {QuitRequest::signal, QuitRequest::sessionEnd})
        for (const Stage stage : {Stage::idle, Stage::downloading, Stage::preparing, Stage::installing})
            for (const bool gate : {false, true})
                for (const bool discarding : {false, true})
                    EXPECT_TRUE(mayQuit(request, discarding, gate, stage));
}

} // namespace
} // namespace drevan
