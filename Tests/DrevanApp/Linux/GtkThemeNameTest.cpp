#include "DrevanApp/Platform/Linux/GtkThemeName.h"

#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace drevan {
namespace {

// An _XSETTINGS_SETTINGS property in the byte order `bigEndian` with an integer, a colour and the string
// settings given, in that order.
QByteArray xsettings(bool bigEndian, const std::vector<std::pair<QByteArray, QByteArray>>& strings) {
    QByteArray data;
    const auto put16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        data.append(b, 2);
    };
    const auto put32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        data.append(b, 4);
    };
    const auto pad = [&] {
        while (data.size() % 4)
            data.append('\0');
    };
    const auto header = [&](char type, const QByteArray& name) {
        data.append(type);
        data.append('\0');
        put16(quint16(name.size()));
        data.append(name);
        pad();
        put32(0); // last change
    };
    data.append(bigEndian ? '\1' : '\0');
    data.append(3, '\0');
    put32(7);
    put32(quint32(2 + strings.size()));
    header(0, "Net/DoubleClickTime");
    put32(400);
    header(2, "Gtk/Colour");
    put16(1), put16(2), put16(3), put16(4);
    for (const auto& [name, value] : strings) {
        header(1, name);
        put32(quint32(value.size()));
        data.append(value);
        pad();
    }
    return data;
}

TEST(GtkThemeNameTest, ReadsTheThemeNameFromXSettingsInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        const QByteArray data =
            xsettings(bigEndian, {{"Net/IconThemeName", "elementary"}, {"Net/ThemeName", "Greybird-dark"}});
        EXPECT_EQ(xsettingsString(data, "Net/ThemeName"), QStringLiteral("Greybird-dark")) << bigEndian;
        EXPECT_EQ(xsettingsString(data, "Net/IconThemeName"), QStringLiteral("elementary"));
        EXPECT_EQ(xsettingsString(data, "Net/CursorThemeName"), std::nullopt);
        // An integer setting is no string.
        EXPECT_EQ(xsettingsString(data, "Net/DoubleClickTime"), std::nullopt);
    }
}

TEST(GtkThemeNameTest, CutOrBrokenXSettingsGiveNoName) {
    const QByteArray data = xsettings(false, {{"Net/ThemeName", "Adwaita-dark"}});
    for (const qsizetype size : {qsizetype(0), qsizetype(11), data.size() - 3})
        EXPECT_EQ(xsettingsString(data.left(size), "Net/ThemeName"), std::nullopt) << size;
    QByteArray unknownType = data;
    unknownType[12] = 9;
    EXPECT_EQ(xsettingsString(unknownType, "Net/ThemeName"), std::nullopt);
}

TEST(GtkThemeNameTest, ReadsTheSettingsFileGroup) {
    struct Row {
        const char* text;
        std::optional<QString> name;
    };
    const Row rows[] = {
        {"[Settings]\ngtk-theme-name=Adwaita-dark\n", QStringLiteral("Adwaita-dark")},
        {"[Settings]\ngtk-icon-theme-name = Papirus\n gtk-theme-name = \"Arc-Dark\" \n",
         QStringLiteral("Arc-Dark")},
        {"[Other]\ngtk-theme-name=Adwaita-dark\n[Settings]\n", std::nullopt},
        {"[Settings]\ngtk-theme-name=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(gtkSettingsThemeName(row.text), row.name) << row.text;
}

TEST(GtkThemeNameTest, WithoutAnXServerTheGtkSettingsFileNamesTheTheme) {
    testing::TemporaryFolder config;
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("DISPLAY");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    GtkThemeName theme;
    EXPECT_EQ(theme.themeName(), std::nullopt);
    const QString folder = QString::fromStdString(config.path().string()) + QStringLiteral("/gtk-4.0");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\ngtk-theme-name=Yaru-dark\n");
    file.close();
    EXPECT_EQ(theme.themeName(), QStringLiteral("Yaru-dark"));
    qputenv("DISPLAY", display);
    qputenv("XDG_CONFIG_HOME", configHome);
    if (display.isEmpty())
        qunsetenv("DISPLAY");
    if (configHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace drevan
