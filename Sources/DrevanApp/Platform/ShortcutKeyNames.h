#pragma once

#include "DrevanApp/Platform/PlatformTexts.h"

#include <QTranslator>

#include <cstring>

namespace drevan {

// Qt names the modifier keys of every shortcut text it shows (the recorder, menus) through its
// translations, so giving a key this platform's name here renames it everywhere at once. Installed once at
// start-up, before the first widget.
class ShortcutKeyNames final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (context && sourceText && std::strcmp(context, "QShortcut") == 0 &&
            std::strcmp(sourceText, "Meta") == 0)
            return PlatformText::metaKey;
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace drevan
