// Feeds arbitrary bytes to the settings file's reader, as the file a start loads. A value it
// reads is written back in its tagged form and reads back the same.
#include "platform/JsonFileUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The settings write on a thread of their own, whose event loop needs the application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonObject values = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant value = lirwen::JsonFileUserDefaults::decodeValue(it.value());
        if (value.isValid()
            && lirwen::JsonFileUserDefaults::decodeValue(lirwen::JsonFileUserDefaults::encodeValue(value)) != value)
            std::abort();
    }
    // The whole load, from a file, as a start reads it; in memory where there is a tmpfs, as a
    // load that keeps a file aside syncs it to disk.
    static QTemporaryDir folder(
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/pelko-fuzz-XXXXXX") : QString());
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.close();
        lirwen::JsonFileUserDefaults defaults(path);
        defaults.keys();
    }
    return 0;
}
