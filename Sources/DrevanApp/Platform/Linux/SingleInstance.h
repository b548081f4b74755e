#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace drevan {

// One app per user session: the first launch holds a lock file in the user's runtime folder and listens on
// a local socket beside it; a later launch finds the lock held, sends "reopen" to that socket and exits.
// The folder and the socket are the user's own (mode 0700 and owner-only), and the server reads nothing
// but that one word.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `unguarded`: no private folder could be made, so this launch runs without the check.
    enum class Role { primary, forwarded, failed, unguarded };

    // `folder`: where the lock and the socket live; empty: $XDG_RUNTIME_DIR/tarnwick, else (unset, missing
    // or not the user's to write) a folder named after the user in the temporary folder.
    explicit SingleInstance(QString folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and listens, or forwards "reopen" to the instance that holds it. A lock that no
    // running instance holds (left by a crash, or naming a process that is gone) is taken over. Blocks for
    // at most a few seconds, before any window exists, when the other instance is still starting.
    Role start();

    // The folder in use once start() has found one.
    QString folder() const { return folder_; }
    QString socketPath() const;

signals:
    // Another launch asked this instance to show itself.
    void reopenRequested();

private:
    QString lockPath() const;
    bool forwardReopen();
    bool removeLeftoverLock();
    void acceptConnections();

    QStringList candidates_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace drevan
