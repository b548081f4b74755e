/*
 * Tests the XSETTINGS and GTK settings-file readers behind GtkThemeName. xsettings builds a
 * well-formed _XSETTINGS_SETTINGS blob in either byte order. RawBlob writes one field at a time,
 * so a row can declare lengths and counts that the bytes do not bear out. In every case
 * xsettingsString must return the named string setting or nothing, and must never read past the
 * blob. gtkSettingsThemeName is fed settings.ini text, and the last test runs GtkThemeName with
 * DISPLAY unset, so only the file in XDG_CONFIG_HOME can name the theme.
 */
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
    // The layout is a 12-byte header of byte order, three pad bytes, serial and setting count.
    // Each setting then follows as its type, a pad byte, the name length, the name padded to 4, a
    // serial and its value.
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
    // Byte order 1 means MSB first and 0 means LSB first. The count covers the integer and colour
    // settings ahead of the strings.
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
    // Traced sizes: 0 is empty, and 11 is one byte short of the 12-byte header. The blob is 112
    // bytes, with "Adwaita-dark" starting at 100, so size - 3 leaves its declared length of 12
    // running 3 bytes past the end.
    for (const qsizetype size : {qsizetype(0), qsizetype(11), data.size() - 3})
        EXPECT_EQ(xsettingsString(data.left(size), "Net/ThemeName"), std::nullopt) << size;
    QByteArray unknownType = data;
    // Byte 12 is the first setting's type, right after the 12-byte header. 9 is no type XSETTINGS
    // defines, and the test expects no name even though the theme setting still follows.
    unknownType[12] = 9;
    EXPECT_EQ(xsettingsString(unknownType, "Net/ThemeName"), std::nullopt);
}

// A blob written field by field, little-endian, so that a test can state every length as it likes.
struct RawBlob {
    QByteArray data;
    RawBlob& byte(char value) {
        data.append(value);
        return *this;
    }
    RawBlob& u16(quint16 value) {
        char b[2];
        qToLittleEndian(value, b);
        data.append(b, 2);
        return *this;
    }
    RawBlob& u32(quint32 value) {
        char b[4];
        qToLittleEndian(value, b);
        data.append(b, 4);
        return *this;
    }
    RawBlob& text(const QByteArray& value) {
        data.append(value);
        return *this;
    }
    // Header: LSBFirst unless `order` says otherwise, serial 1, `count` settings.
    static RawBlob header(quint32 count, char order = 0) {
        RawBlob blob;
        blob.byte(order).text(QByteArray(3, '\0')).u32(1).u32(count);
        return blob;
    }
    // A string setting's type, name length (as given), name padded to 4 and serial.
    RawBlob& stringHead(const QByteArray& name, quint16 nameLength) {
        // Worked example: after header(1) the blob is 12 bytes. Type, pad and length bring it to
        // 16, "Net/ThemeName" to 29, padding to 32 and the serial to 36, where the string's length
        // follows.
        byte(1).byte(0).u16(nameLength).text(name);
        while (data.size() % 4)
            byte(0);
        return u32(0);
    }
};

// The X server hands over whatever a client wrote: no length in the blob may take the reading past its
// end, however large, and a blob broken before the name gives none.
TEST(GtkThemeNameTest, MalformedXSettingsGiveNoNameAndNeverReadPastTheEnd) {
    struct Row {
        const char* what;
        QByteArray data;
        std::optional<QString> name;
    };
    const QByteArray theme = "Net/ThemeName";
    // A count of 0xFFFFFFFF with one real setting still finds the name, so reading ends at the
    // blob's end, not at the count. In the 2^32 - 4 row, the first value's length starts at byte
    // 36 and would wrap past 2^32 when added in 32-bit arithmetic.
    const Row rows[] = {
        {"well formed", RawBlob::header(1).stringHead(theme, 13).u32(4).text("Dark").data,
         QStringLiteral("Dark")},
        {"the last string without its padding",
         RawBlob::header(1).stringHead(theme, 13).u32(3).text("Abc").data, QStringLiteral("Abc")},
        {"a count larger than the settings",
         RawBlob::header(0xFFFFFFFFu).stringHead(theme, 13).u32(4).text("Dark").data, QStringLiteral("Dark")},
        {"a count larger than the settings, the name absent",
         RawBlob::header(0xFFFFFFFFu).stringHead("Net/Other", 9).u32(4).text("Dark").data, std::nullopt},
        {"a byte order neither LSB nor MSB first",
         RawBlob::header(1, 'l').stringHead(theme, 13).u32(4).text("Dark").data, std::nullopt},
        {"a name length past the end", RawBlob::header(1).stringHead(theme, 0xFFFF).u32(4).text("Dark").data,
         std::nullopt},
        {"a string length of 2^32 - 1",
         RawBlob::header(1).stringHead(theme, 13).u32(0xFFFFFFFFu).text("Dark").data, std::nullopt},
        {"a string length of 2^31",
         RawBlob::header(1).stringHead(theme, 13).u32(0x80000000u).text("Dark").data, std::nullopt},
        {"a string length one past the end",
         RawBlob::header(1).stringHead(theme, 13).u32(5).text("Dark").data, std::nullopt},
        {"an earlier string of length 2^32 - 4",
         RawBlob::header(2)
             .stringHead("Net/Other", 9)
             .u32(0xFFFFFFFCu)
             .stringHead(theme, 13)
             .u32(4)
             .text("Dark")
             .data,
         std::nullopt},
        {"cut inside the serial", RawBlob::header(1).stringHead(theme, 13).data.chopped(2), std::nullopt},
        {"cut inside the string's length", RawBlob::header(1).stringHead(theme, 13).byte(4).data,
         std::nullopt},
        {"an integer cut short before the name",
         RawBlob::header(2).byte(0).byte(0).u16(1).text("I").text(QByteArray(3, '\0')).u32(0).u16(7).data,
         std::nullopt},
        {"a setting of an unknown type first",
         RawBlob::header(2)
             .byte(3)
             .byte(0)
             .u16(1)
             .text("C")
             .text(QByteArray(3, '\0'))
             .u32(0)
             .u32(0)
             .stringHead(theme, 13)
             .u32(4)
             .text("Dark")
             .data,
         std::nullopt},
        {"only a header", RawBlob::header(1).data, std::nullopt},
    };
    for (const Row& row : rows) {
        // A copy of its own, so that a read past the end meets no neighbouring bytes by luck.
        const QByteArray data(row.data.constData(), row.data.size());
        EXPECT_EQ(xsettingsString(data, theme), row.name) << row.what;
    }
}

TEST(GtkThemeNameTest, ReadsTheSettingsFileGroup) {
    struct Row {
        const char* text;
        std::optional<QString> name;
    };
    // The key is read only inside [Settings]. Spaces around key and value and surrounding double
    // quotes are dropped, and an empty value or empty text gives no name.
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
    // Both values are put back at the end, so later tests in the same process still find the
    // session's display and config folder. A value that was saved empty is unset again instead.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("DISPLAY");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    // Built before settings.ini exists and asked again after it is written, so the second answer
    // shows the file is read when asked rather than at construction.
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
