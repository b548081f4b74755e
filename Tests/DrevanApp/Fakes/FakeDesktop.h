#pragma once

#include "DrevanApp/Platform/Desktop.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace drevan::testing {

// A clipboard, a save dialog that gives the answer the test set, and records of opened links and files.
class FakeDesktop final : public Desktop {
public:
    void setClipboardText(const QString& text) override {
        clipboard = text;
        ++clipboardWrites;
    }
    std::optional<QString> askSaveFileName(const QString& title, const QString& proposedName) override {
        saveTitles.append(title);
        proposedNames.append(proposedName);
        return saveAnswer;
    }
    void openUrl(const QUrl& url) override { openedUrls.push_back(url); }
    void revealFile(const QString& path) override { revealed.append(path); }

    std::optional<QString> clipboard;
    int clipboardWrites = 0;
    std::optional<QString> saveAnswer; // nullopt: the user cancels
    QStringList saveTitles;
    QStringList proposedNames;
    std::vector<QUrl> openedUrls;
    QStringList revealed;
};

} // namespace drevan::testing
