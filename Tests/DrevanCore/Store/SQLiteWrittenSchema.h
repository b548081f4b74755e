#pragma once

#include <string>
#include <vector>

namespace drevan::testing {

// The schema steps written out a second time, statement for statement from the file format's definition and
// independently of the store's own scripts, so that tests can build old files the way earlier releases did
// and hold the store's layout against the definition. Only white space may differ from the store's text.
inline std::vector<std::string> writtenSchemaStep(int step) {
    switch (step) {
    // The CHECK that singleton_id = 1 limits timer_state and settings to one row each. The
    // table-level CHECK on timer_state ties state to its columns: idle needs run_id, phase,
    // started_at, planned_end_at, planned_duration_seconds and project_label all NULL, while
    // running needs all of them set except project_label.
    case 1:
        // The seeded timer row is idle with every run column NULL and both counters 0, which
        // satisfies those CHECKs. The settings row gets 1500, 300 and 900 seconds, a cadence of 4,
        // and a volume of 0.8, inside the 0 to 1 CHECK.
        return {
            "CREATE TABLE timer_state (singleton_id INTEGER PRIMARY KEY CHECK (singleton_id = 1), "
            "state TEXT NOT NULL CHECK (state IN ('idle', 'running')), run_id TEXT UNIQUE, "
            "phase TEXT CHECK (phase IN ('focus', 'short_break', 'long_break')), started_at REAL, "
            "planned_end_at REAL, planned_duration_seconds INTEGER CHECK (planned_duration_seconds > 0), "
            "project_label TEXT, cycle_focus_count INTEGER NOT NULL DEFAULT 0 CHECK (cycle_focus_count >= "
            "0), "
            "version INTEGER NOT NULL DEFAULT 0 CHECK (version >= 0), "
            "CHECK ((state = 'idle' AND run_id IS NULL AND phase IS NULL AND started_at IS NULL AND "
            "planned_end_at IS NULL AND planned_duration_seconds IS NULL AND project_label IS NULL) OR "
            "(state = 'running' AND run_id IS NOT NULL AND phase IS NOT NULL AND started_at IS NOT NULL AND "
            "planned_end_at IS NOT NULL AND planned_duration_seconds IS NOT NULL)));"
            "CREATE TABLE settings (singleton_id INTEGER PRIMARY KEY CHECK (singleton_id = 1), "
            "focus_duration_seconds INTEGER NOT NULL, short_break_duration_seconds INTEGER NOT NULL, "
            "long_break_duration_seconds INTEGER NOT NULL, long_break_cadence INTEGER NOT NULL, "
            "stop_after_break INTEGER NOT NULL CHECK (stop_after_break IN (0, 1)), "
            "menu_bar_countdown INTEGER NOT NULL CHECK (menu_bar_countdown IN (0, 1)), "
            "launch_at_login INTEGER NOT NULL CHECK (launch_at_login IN (0, 1)), "
            "appearance TEXT NOT NULL CHECK (appearance IN ('system', 'light', 'dark')), "
            "sound_enabled INTEGER NOT NULL CHECK (sound_enabled IN (0, 1)), sound_name TEXT, "
            "volume REAL NOT NULL CHECK (volume >= 0 AND volume <= 1));"
            "CREATE TABLE sessions (id TEXT PRIMARY KEY, timer_id TEXT NOT NULL UNIQUE, "
            "phase TEXT NOT NULL CHECK (phase IN ('focus', 'short_break', 'long_break')), "
            "started_at REAL NOT NULL, ended_at REAL NOT NULL, "
            "planned_duration_seconds INTEGER NOT NULL CHECK (planned_duration_seconds > 0), "
            "actual_duration_seconds INTEGER NOT NULL CHECK (actual_duration_seconds >= 0), "
            "status TEXT NOT NULL CHECK (status IN ('completed', 'cancelled')), project_label TEXT, "
            "created_at REAL NOT NULL, CHECK (ended_at >= started_at));"
            "CREATE INDEX sessions_started_at_idx ON sessions(started_at DESC);"
            "CREATE INDEX sessions_filter_idx ON sessions(phase, status, started_at DESC);"
            "CREATE INDEX sessions_project_idx ON sessions(project_label, started_at DESC);"
            "CREATE TABLE project_labels (name TEXT PRIMARY KEY COLLATE NOCASE, created_at REAL NOT NULL, "
            "last_used_at REAL NOT NULL);",
            "INSERT INTO timer_state(singleton_id, state, cycle_focus_count, version) VALUES (1, 'idle', 0, "
            "0);"
            "INSERT INTO settings(singleton_id, focus_duration_seconds, short_break_duration_seconds, "
            "long_break_duration_seconds, long_break_cadence, stop_after_break, menu_bar_countdown, "
            "launch_at_login, appearance, sound_enabled, sound_name, volume) "
            "VALUES (1, 1500, 300, 900, 4, 0, 1, 0, 'dark', 1, NULL, 0.8);"
            "PRAGMA user_version = 1;"};
    // projects_active_name is unique only over rows whose archived_at is NULL. At most one
    // unarchived project may hold a given normalized_name, while archived projects may repeat it.
    case 2:
        // The columns added with ALTER TABLE have no NOT NULL, so rows written by step 1 stay
        // valid and read NULL in them. The single app_preferences row starts with reward_moments 1
        // and reward_sound 0.
        return {
            "CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, normalized_name TEXT NOT NULL, "
            "color TEXT NOT NULL, archived_at REAL, created_at REAL NOT NULL, updated_at REAL NOT NULL);"
            "CREATE UNIQUE INDEX projects_active_name ON projects(normalized_name) WHERE archived_at IS NULL;"
            "CREATE TABLE goals (id TEXT PRIMARY KEY, title TEXT NOT NULL, "
            "estimated_sessions INTEGER CHECK(estimated_sessions BETWEEN 1 AND 99), "
            "project_id TEXT REFERENCES projects(id), planned_local_date TEXT NOT NULL, done_at REAL, "
            "archived_at REAL, created_at REAL NOT NULL, updated_at REAL NOT NULL);"
            "CREATE INDEX goals_planned_date ON goals(planned_local_date, archived_at);"
            "CREATE TABLE app_preferences (singleton_id INTEGER PRIMARY KEY CHECK(singleton_id=1), "
            "selected_goal_id TEXT REFERENCES goals(id), standalone_project_id TEXT REFERENCES projects(id), "
            "reward_moments INTEGER NOT NULL DEFAULT 1, reward_sound INTEGER NOT NULL DEFAULT 0, "
            "weekly_target_hours REAL);"
            "INSERT INTO app_preferences(singleton_id) VALUES(1);"
            "CREATE TABLE earned_achievements (achievement_id TEXT PRIMARY KEY, earned_at REAL NOT NULL, "
            "project_id TEXT);"
            "CREATE TABLE feedback_state (id TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "ALTER TABLE timer_state ADD COLUMN goal_id TEXT;"
            "ALTER TABLE timer_state ADD COLUMN goal_title TEXT;"
            "ALTER TABLE timer_state ADD COLUMN project_id TEXT;"
            "ALTER TABLE timer_state ADD COLUMN continuation_goal_id TEXT;"
            "ALTER TABLE timer_state ADD COLUMN continuation_project_id TEXT;"
            "ALTER TABLE sessions ADD COLUMN goal_id TEXT;"
            "ALTER TABLE sessions ADD COLUMN goal_title TEXT;"
            "ALTER TABLE sessions ADD COLUMN project_id TEXT;"
            "CREATE INDEX sessions_goal ON sessions(goal_id, status, phase);"
            "CREATE INDEX sessions_project_id ON sessions(project_id, started_at);"
            "PRAGMA user_version = 2;"};
    // Step 3 only creates empty tables. rank_state allows a single row, through the singleton_id
    // CHECK.
    case 3:
        return {"CREATE TABLE rank_state (singleton_id INTEGER PRIMARY KEY CHECK(singleton_id=1), "
                "payload TEXT NOT NULL);"
                "CREATE TABLE rank_processed_sessions (session_id TEXT PRIMARY KEY);"
                "CREATE TABLE weekly_target_records (week_start REAL PRIMARY KEY, time_zone TEXT NOT NULL, "
                "target_hours REAL NOT NULL, achieved_at REAL);"
                "PRAGMA user_version = 3;"};
    // display_order has no default, so existing goals read NULL until they are given an order.
    case 4:
        return {"ALTER TABLE goals ADD COLUMN display_order INTEGER;"
                "PRAGMA user_version = 4;"};
    // The seeded daily_goal_settings row takes the defaults: disabled, 2 sessions, time zone
    // 'UTC', onboarding not complete. With foreign keys on, deleting a session or a day deletes
    // its daily_goal_credits rows through ON DELETE CASCADE. The closing UPDATE clears
    // weekly_target_hours on the app_preferences row from step 2.
    case 5:
        return {"CREATE TABLE daily_goal_settings (singleton_id INTEGER PRIMARY KEY CHECK(singleton_id=1), "
                "enabled INTEGER NOT NULL DEFAULT 0 CHECK(enabled IN (0,1)), "
                "sessions INTEGER NOT NULL DEFAULT 2 CHECK(sessions BETWEEN 1 AND 99), observed_at REAL, "
                "time_zone TEXT NOT NULL DEFAULT 'UTC', onboarding_complete INTEGER NOT NULL DEFAULT 0);"
                "INSERT INTO daily_goal_settings(singleton_id) VALUES(1);"
                "CREATE TABLE daily_goal_changes (id INTEGER PRIMARY KEY, changed_at REAL NOT NULL, "
                "time_zone TEXT NOT NULL, enabled INTEGER NOT NULL, sessions INTEGER NOT NULL);"
                "CREATE TABLE daily_goal_days (day_key TEXT PRIMARY KEY, time_zone TEXT NOT NULL, "
                "starts_at REAL NOT NULL, ends_at REAL NOT NULL, "
                "target INTEGER NOT NULL CHECK(target BETWEEN 1 AND 99), active INTEGER NOT NULL, "
                "achieved_at REAL, trigger_session_id TEXT, feedback_consumed INTEGER NOT NULL DEFAULT 0);"
                "CREATE TABLE daily_goal_credits ("
                "session_id TEXT PRIMARY KEY REFERENCES sessions(id) ON DELETE CASCADE, "
                "day_key TEXT NOT NULL REFERENCES daily_goal_days(day_key) ON DELETE CASCADE);"
                "CREATE INDEX daily_goal_credit_day ON daily_goal_credits(day_key);"
                "UPDATE app_preferences SET weekly_target_hours=NULL;"
                "PRAGMA user_version = 5;"};
    // Step numbers outside 1 to 5, including 0 and negatives, yield no scripts.
    default:
        return {};
    }
}

} // namespace drevan::testing
