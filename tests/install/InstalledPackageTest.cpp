#include "kit/LirwenIcon.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <array>
#include <gtest/gtest.h>

namespace lirwen::test {
namespace {

constexpr std::array iconSizes { PELKO_ICON_SIZES };

// The package as the install.package step left it: the .deb and its unpacked root.
class InstalledPackageTest : public ::testing::Test {
protected:
    static QString packageFile() { return QStringLiteral(PELKO_PACKAGE_DIR "/pelko_" PELKO_VERSION "_amd64.deb"); }
    static QString installed(const QString &path) { return QStringLiteral(PELKO_PACKAGE_DIR "/root/usr/") + path; }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString field(const char *name)
    {
        return QString::fromUtf8(
            runTool(QStringLiteral("dpkg-deb"), { QStringLiteral("--field"), packageFile(), QLatin1String(name) })
                .out.trimmed());
    }
};

TEST_F(InstalledPackageTest, TheDesktopEntryValidatesAndStartsTheProgramOnThePath)
{
    const QString entry = installed(QStringLiteral("share/applications/pelko.desktop"));
    const ToolRun validate = runTool(QStringLiteral("desktop-file-validate"), { entry });
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString();
    EXPECT_TRUE(validate.out.trimmed().isEmpty()) << validate.out.toStdString();

    const QStringList lines = QString::fromUtf8(read(entry)).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=pelko %u")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=" PELKO_ICON_NAME)));
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=x-scheme-handler/" PELKO_URL_SCHEME ";")));
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/pelko"))).isExecutable());
}

TEST_F(InstalledPackageTest, TheMetainfoValidatesAndNamesTheDesktopEntryAndThisRelease)
{
    const QString metainfo = installed(QStringLiteral("share/metainfo/" PELKO_BUNDLE_IDENTIFIER ".metainfo.xml"));
    const ToolRun validate
        = runTool(QStringLiteral("appstreamcli"), { QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo });
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();

    QString id, launchable, icon, release;
    const QByteArray text = read(metainfo);
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"id")
            id = xml.readElementText();
        else if (xml.name() == u"launchable")
            launchable = xml.readElementText();
        else if (xml.name() == u"icon")
            icon = xml.readElementText();
        else if (xml.name() == u"release" && release.isEmpty())
            release = xml.attributes().value(QLatin1String("version")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(id, QStringLiteral(PELKO_BUNDLE_IDENTIFIER));
    EXPECT_EQ(launchable, QStringLiteral("pelko.desktop"));
    EXPECT_EQ(icon, QStringLiteral(PELKO_ICON_NAME));
    EXPECT_EQ(release, QStringLiteral(PELKO_VERSION));
}

// Every size the theme is given, each the mark in white on the accent square.
TEST_F(InstalledPackageTest, TheIconIsInTheThemeAtEverySize)
{
    const QString theme = installed(QStringLiteral("share/icons/hicolor/"));
    for (const int size : iconSizes) {
        SCOPED_TRACE(size);
        const QImage icon(theme + QStringLiteral("%1x%1/apps/" PELKO_ICON_NAME ".png").arg(size));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the corner outside the rounded square";
        EXPECT_EQ(icon.pixelColor(size / 2, size * 2 / 5), QColor(Qt::white)) << "inside the mark";
        EXPECT_EQ(icon.pixelColor(size / 2, size * 7 / 8), QColor(0x00, 0x7a, 0xff)) << "below the mark";
    }
    EXPECT_EQ(
        read(theme + QStringLiteral("scalable/apps/" PELKO_ICON_NAME ".svg")), read(QStringLiteral(PELKO_ICON_SOURCE)));
}

// The scalable source draws the kit's own outline, point for point.
TEST_F(InstalledPackageTest, TheScalableIconDrawsTheKitsMark)
{
    QString expected
        = QStringLiteral("M%1 %2").arg(LirwenIcon::start().x(), 0, 'f', 5).arg(LirwenIcon::start().y(), 0, 'f', 5);
    for (const LirwenIcon::Segment &s : LirwenIcon::segments()) {
        expected += QStringLiteral(" C%1 %2 %3 %4 %5 %6")
                        .arg(s.control1.x(), 0, 'f', 5)
                        .arg(s.control1.y(), 0, 'f', 5)
                        .arg(s.control2.x(), 0, 'f', 5)
                        .arg(s.control2.y(), 0, 'f', 5)
                        .arg(s.end.x(), 0, 'f', 5)
                        .arg(s.end.y(), 0, 'f', 5);
    }
    expected += QStringLiteral(" Z");

    QString drawn;
    const QByteArray svg = read(QStringLiteral(PELKO_ICON_SOURCE));
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().value(QLatin1String("id")) == u"mark")
            drawn = xml.attributes().value(QLatin1String("d")).toString().simplified();
    }
    EXPECT_EQ(drawn, expected) << "the path of id \"mark\" in data/icons/pelko.svg, as the kit draws it";
}

TEST_F(InstalledPackageTest, ThePackageNamesWhatTheProgramLoadsAndHasNoMaintainerScripts)
{
    ASSERT_TRUE(QFileInfo::exists(packageFile()));
    EXPECT_EQ(field("Package"), QStringLiteral("pelko"));
    EXPECT_EQ(field("Version"), QStringLiteral(PELKO_VERSION));
    EXPECT_EQ(field("Architecture"), QStringLiteral("amd64"));
    QStringList depends;
    for (const QString &item : field("Depends").split(u',', Qt::SkipEmptyParts))
        depends << item.trimmed().section(u' ', 0, 0);
    // Linked (found by dpkg-shlibdeps), then loaded or started only at run time.
    for (const char *package : { "libqt6quick6", "libqt6keychain1", "libopus0", "libatspi2.0-0",
             "qml6-module-qtquick-controls", "qml6-module-qtquick-shapes", "libsecret-1-0", "at-spi2-core" })
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " in " << depends.join(u',').toStdString();
    // Every QML module the build's run list installs, so that a new import reaches the package.
    const QString runList = QString::fromUtf8(read(QStringLiteral(PELKO_SOURCE_DIR "/scripts/install-deps.sh")))
                                .section(QStringLiteral("packages=("), 1, 1)
                                .section(u')', 0, 0);
    const QStringList modules = runList.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                    .filter(QRegularExpression(QStringLiteral("^qml6-module-")));
    EXPECT_GE(modules.size(), 5);
    for (const QString &module : modules)
        EXPECT_TRUE(depends.contains(module)) << module.toStdString();

    const ToolRun control = runTool(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("dpkg-deb --ctrl-tarfile \"$0\" | tar -t"), packageFile() });
    ASSERT_EQ(control.exitCode, 0) << control.err.toStdString();
    QStringList members = QString::fromUtf8(control.out).split(u'\n', Qt::SkipEmptyParts);
    members.sort();
    EXPECT_EQ(members, QStringList({ QStringLiteral("./control"), QStringLiteral("./md5sums") }));
}

// Lintian's errors fail; its warnings are printed for the record.
TEST_F(InstalledPackageTest, LintianFindsNoError)
{
    const ToolRun lintian = runTool(QStringLiteral("lintian"),
        { QStringLiteral("--tag-display-limit"), QStringLiteral("0"), packageFile() },
        QProcessEnvironment::systemEnvironment(), 120'000);
    ASSERT_NE(lintian.exitCode, -1) << "lintian did not end";
    QStringList errors;
    for (const QString &line : QString::fromUtf8(lintian.out).split(u'\n', Qt::SkipEmptyParts)) {
        std::printf("%s\n", qPrintable(line));
        if (line.startsWith(QLatin1String("E: ")))
            errors << line;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString() << lintian.err.toStdString();
}

} // namespace
} // namespace lirwen::test
