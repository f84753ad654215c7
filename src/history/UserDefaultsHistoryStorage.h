#pragma once

#include "history/DictationHistoryListStorage.h"

namespace lirwen {

class UserDefaults;

// The histories as data values of a UserDefaults; a copy kept aside goes under the key
// followed by StoredFile::asideSuffix() of the data.
class UserDefaultsHistoryStorage final : public DictationHistoryListStorage {
public:
    explicit UserDefaultsHistoryStorage(UserDefaults &defaults)
        : m_defaults(defaults)
    {
    }

    Read read(const QString &key) override;
    bool write(const QString &key, const QByteArray &data, QString *error) override;
    void remove(const QString &key) override;
    QString keepAside(const QString &key, const QByteArray &data) override;

private:
    UserDefaults &m_defaults;
};

} // namespace lirwen
