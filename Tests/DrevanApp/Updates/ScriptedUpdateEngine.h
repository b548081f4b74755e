/*
 * Test doubles for code that creates update engines through a factory and reads update entries
 * from a bundle. ScriptedUpdateEngine keeps all its state in a shared Script: a test holds the
 * Script, passes factory() to the code under test, then reads what was called and plays delegate
 * or driver callbacks by hand through the stored pointers. StaticBundle answers with a fixed feed
 * address and key, either of which may be absent.
 */
#pragma once

#include "DrevanApp/Platform/Bundle.h"
#include "DrevanApp/Platform/UpdateEngine.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace drevan::testing {

// An update engine whose callbacks the test plays by hand, in any order a real engine could.
class ScriptedUpdateEngine final : public UpdateEngine {
public:
    struct Script {
        std::optional<UpdateError> startError;
        bool automaticChecks = true;
        bool sessionInProgress = false;
        int checks = 0;
        // Stays empty until the setter is called, which tells "never set" apart from "set to the
        // default".
        std::optional<bool> automaticChecksSet;
        QHash<QString, QString> headers;
        // Both pointers are set by the constructor and stay pointing at the last engine's delegate
        // and driver after it is destroyed; alive shows whether that engine still exists.
        UpdateEngineDelegate* delegate = nullptr;
        UpdateUserDriver* driver = nullptr;
        // True from construction until destruction; with several engines on one Script, destroying
        // any of them clears it.
        bool alive = false;
    };

    ScriptedUpdateEngine(std::shared_ptr<Script> script, UpdateEngineDelegate& delegate,
                         UpdateUserDriver& driver)
        : script_(std::move(script)) {
        script_->delegate = &delegate;
        script_->driver = &driver;
        script_->alive = true;
    }
    ~ScriptedUpdateEngine() override { script_->alive = false; }

    // The lambda holds a copy of the shared pointer, so the Script lives as long as the factory or
    // any engine it made.
    static UpdateEngineFactory factory(std::shared_ptr<Script> script) {
        return [script](UpdateEngineDelegate& delegate, UpdateUserDriver& driver) {
            return std::make_unique<ScriptedUpdateEngine>(script, delegate, driver);
        };
    }

    void setHttpHeaders(const QHash<QString, QString>& headers) override { script_->headers = headers; }
    std::optional<UpdateError> start() override { return script_->startError; }
    bool automaticallyChecksForUpdates() const override { return script_->automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool on) override {
        script_->automaticChecks = on;
        script_->automaticChecksSet = on;
    }
    bool sessionInProgress() const override { return script_->sessionInProgress; }
    // Only counts; no callback fires until the test plays one.
    void checkForUpdates() override { ++script_->checks; }

private:
    std::shared_ptr<Script> script_;
};

// A bundle with or without the two update entries.
class StaticBundle final : public Bundle {
public:
    // Passing nullopt for either entry plays a bundle that lacks it.
    StaticBundle(std::optional<QString> feed, std::optional<QString> key)
        : feed_(std::move(feed)), key_(std::move(key)) {}
    std::optional<QString> mcpExecutablePath() const override { return std::nullopt; }
    std::optional<QString> updateFeedAddress() const override { return feed_; }
    std::optional<QString> updatePublicKey() const override { return key_; }
    std::optional<QString> feedbackAddress() const override { return std::nullopt; }

private:
    std::optional<QString> feed_;
    std::optional<QString> key_;
};

} // namespace drevan::testing
