#include "support/snapshot/SnapshotCatalog.h"
#include "updates/SoftwareUpdateWindowModel.h"

namespace lirwen::test {

namespace {

SnapshotCase updateCase(const char *name, std::function<void(SoftwareUpdateWindowModel &)> state)
{
    return { QString::fromLatin1(name), [state](SnapshotCaseContext &context) {
                auto *model = new SoftwareUpdateWindowModel(QStringLiteral("0.1.0"), context.owner);
                state(*model);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(model) } };
            } };
}

} // namespace

void registerShellCases(SnapshotCatalog &catalog)
{
    catalog.add({
        QStringLiteral("shell.softwareUpdate"),
        QStringLiteral("Lirwen.Updates"),
        QStringLiteral("SoftwareUpdateView"),
        QSize(480, 300),
        { Appearance::Light },
        {
            updateCase("checking", [](SoftwareUpdateWindowModel &m) { m.showChecking(); }),
            updateCase("upToDate", [](SoftwareUpdateWindowModel &m) { m.showUpToDate(); }),
            updateCase("available",
                [](SoftwareUpdateWindowModel &m) {
                    m.showAvailable(QStringLiteral("0.2.0"),
                        QStringLiteral("What's new in 0.2.0\n\n- Dictation starts faster after waking the "
                                       "machine.\n- The recording panel follows the focused screen.\n- <b>Markup "
                                       "shows as text</b>, never as formatting."),
                        QStringLiteral("/home/user/.cache/Pelko/Updates/Pelko-0.2.0.tar.gz"));
                }),
            updateCase("error",
                [](SoftwareUpdateWindowModel &m) {
                    m.showError(QStringLiteral("The update's signature does not match; it was deleted."));
                }),
        },
    });
}

} // namespace lirwen::test
