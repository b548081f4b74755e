#pragma once

#include "DrevanApp/Platform/Notifier.h"

#include <utility>
#include <vector>

namespace drevan::testing {

// Records posts; answers status and permission requests at once, or holds them for the test to answer
// when `holdReplies` is set.
class FakeNotifier final : public Notifier {
public:
    void post(const NotificationRequest& request) override { posted.push_back(request); }
    void authorizationStatus(StatusReply reply) override {
        ++statusReads;
        if (holdReplies)
            pendingStatus.push_back(std::move(reply));
        else
            reply(status);
    }
    void requestAuthorization(PermissionReply reply) override {
        ++permissionRequests;
        if (grantOnRequest)
            status = NotificationAuthorization::authorized;
        if (holdReplies)
            pendingPermission.push_back(std::move(reply));
        else
            reply(grantOnRequest);
    }
    bool canOpenSettings() override { return settingsInstalled; }
    void openSettings() override { ++settingsOpened; }

    // Answers every held request, permission requests first.
    void answerHeld() {
        auto permissions = std::exchange(pendingPermission, {});
        for (auto& reply : permissions)
            reply(grantOnRequest);
        auto statuses = std::exchange(pendingStatus, {});
        for (auto& reply : statuses)
            reply(status);
    }

    std::vector<NotificationRequest> posted;
    NotificationAuthorization status = NotificationAuthorization::authorized;
    bool grantOnRequest = true;
    bool holdReplies = false;
    bool settingsInstalled = true;
    std::vector<StatusReply> pendingStatus;
    std::vector<PermissionReply> pendingPermission;
    int statusReads = 0;
    int permissionRequests = 0;
    int settingsOpened = 0;
};

} // namespace drevan::testing
