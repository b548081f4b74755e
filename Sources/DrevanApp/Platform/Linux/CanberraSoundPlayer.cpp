#include "DrevanApp/Platform/Linux/CanberraSoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <canberra.h>

#include <cmath>

namespace drevan {

namespace {

// Lives on the player's thread and owns the canberra context there.
class ContextOwner final : public QObject {
public:
    // The context is left to the end of the process on purpose: destroying it while one of its sounds
    // still plays races with the sound's own thread inside canberra's ALSA driver and can crash.
    ~ContextOwner() override = default;

    void play(const QByteArray& eventID, const QByteArray& path, double decibels) {
        if (!open())
            return;
        const QByteArray gain = QByteArray::number(decibels, 'f', 2);
        ca_proplist* properties = nullptr;
        if (ca_proplist_create(&properties) < 0)
            return;
        ca_proplist_sets(properties, CA_PROP_EVENT_ID, eventID.constData());
        if (!path.isEmpty()) {
            ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, path.constData());
            ca_proplist_sets(properties, CA_PROP_CANBERRA_VOLUME, gain.constData());
            // Sound servers that cache samples keep ours for the life of the process: decoded once.
            ca_proplist_sets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent");
        }
        ca_context_play_full(context_, 1, properties, nullptr, nullptr);
        ca_proplist_destroy(properties);
    }

private:
    bool open() {
        if (context_)
            return true;
        if (ca_context_create(&context_) < 0) {
            context_ = nullptr;
            return false;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "tarnwick", CA_PROP_APPLICATION_ID,
                                "dev.tarnwick.app", nullptr);
        // A context that cannot reach any audio output stays usable: its plays fail quietly.
        ca_context_open(context_);
        return true;
    }

    ca_context* context_ = nullptr;
};

} // namespace

struct CanberraSoundPlayer::Worker {
    QThread thread;
    ContextOwner* owner = new ContextOwner;

    Worker() {
        owner->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, owner, &QObject::deleteLater);
        thread.setObjectName("tarnwick sounds");
        thread.start();
    }
    ~Worker() {
        thread.quit();
        thread.wait();
    }
    void post(QByteArray eventID, QByteArray path, double decibels) {
        QMetaObject::invokeMethod(
            owner, [o = owner, eventID, path, decibels] { o->play(eventID, path, decibels); },
            Qt::QueuedConnection);
    }
};

CanberraSoundPlayer::CanberraSoundPlayer(const QString& soundFolder)
    : folder_(soundFolder), worker_(std::make_unique<Worker>()) {
    const auto files = QDir(soundFolder).entryInfoList({"*.wav"}, QDir::Files | QDir::Readable);
    for (const QFileInfo& file : files)
        names_.append(file.completeBaseName());
}

CanberraSoundPlayer::~CanberraSoundPlayer() = default;

QString CanberraSoundPlayer::installedSoundFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tarnwick/sounds");
}

double CanberraSoundPlayer::decibels(double volume) {
    return 20.0 * std::log10(volume);
}

bool CanberraSoundPlayer::play(const QString& name, double volume) {
    if (!names_.contains(name))
        return false;
    if (!(volume > 0))
        return true;
    const QString path = folder_ + '/' + name + ".wav";
    worker_->post("tarnwick-" + name.toLower().toUtf8(), QFile::encodeName(path),
                  decibels(std::fmin(volume, 1.0)));
    return true;
}

void CanberraSoundPlayer::beep() {
    worker_->post("bell", {}, 0);
}

} // namespace drevan
