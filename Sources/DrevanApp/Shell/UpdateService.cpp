#include "DrevanApp/Shell/UpdateService.h"

#include <utility>

namespace drevan {

UpdateService::UpdateService(const Bundle& bundle, QObject* parent) : QObject(parent), bundle_(bundle) {}

UpdateService::~UpdateService() = default;

bool UpdateService::isBusy(Stage stage) noexcept {
    switch (stage) {
    case Stage::checking:
    case Stage::downloading:
    case Stage::preparing:
    case Stage::installing:
        return true;
    case Stage::idle:
    case Stage::available:
    case Stage::failed:
        return false;
    }
    return false;
}

bool UpdateService::canCancel() const noexcept {
    // No engine hands over a cancellation yet; preparing can always be cancelled.
    return stage_ == Stage::preparing && !cancelRequested_ && stage_ != Stage::installing;
}

void UpdateService::configure(std::shared_ptr<SQLiteStore> store,
                              const QMap<QString, QString>& requestHeaders) {
    if (updaterStarted_) {
        store_ = std::move(store);
        return;
    }
    if (!bundle_.updatePublicKey() || !bundle_.updateFeedAddress())
        return;
    store_ = std::move(store);
    requestHeaders_ = requestHeaders;
    // The update engine plugs in here; until it does, updates stay off.
}

} // namespace drevan
