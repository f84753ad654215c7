#include "dictionary/DictionaryImportAlert.h"

#include "dictionary/DictionaryStore.h"
#include "platform/ComponentError.h"

namespace lirwen {

QString importSummary(int addedTerms, int addedRules, int duplicates, int notImported)
{
    if (addedTerms == 0 && addedRules == 0)
        return QStringLiteral("Nothing new was added (empty export or everything was already in your dictionary).");
    QString text = QStringLiteral("Added %1 %2 and %3 %4.")
                       .arg(addedTerms)
                       .arg(addedTerms == 1 ? QStringLiteral("vocabulary term") : QStringLiteral("vocabulary terms"))
                       .arg(addedRules)
                       .arg(addedRules == 1 ? QStringLiteral("replacement rule") : QStringLiteral("replacement rules"));
    if (duplicates > 0)
        text += QStringLiteral(" %1 duplicate %2 skipped.")
                    .arg(duplicates)
                    .arg(duplicates == 1 ? QStringLiteral("term") : QStringLiteral("terms"));
    if (notImported > 0)
        text += QStringLiteral(" %1 %2 not imported (single import limit of %3).")
                    .arg(notImported)
                    .arg(notImported == 1 ? QStringLiteral("term") : QStringLiteral("terms"))
                    .arg(DictionaryStore::importBudget);
    return text;
}

QString importFailureMessage(const std::exception &error)
{
    if (const auto *component = dynamic_cast<const ComponentError *>(&error))
        return component->message();
    return QString::fromUtf8(error.what());
}

} // namespace lirwen
