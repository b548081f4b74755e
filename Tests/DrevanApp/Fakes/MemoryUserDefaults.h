#pragma once

#include "DrevanApp/Platform/UserDefaults.h"

#include <QMap>

namespace drevan::testing {

// User defaults kept in memory; `writes` counts every change.
class MemoryUserDefaults final : public UserDefaults {
public:
    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        values.insert(key, value);
        ++writes;
    }
    void remove(const QString& key) override {
        values.remove(key);
        ++writes;
    }

    QMap<QString, QVariant> values;
    int writes = 0;
};

} // namespace drevan::testing
