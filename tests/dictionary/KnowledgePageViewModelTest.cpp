#include "dictionary/KnowledgePageViewModel.h"

#include "dictionary/KnowledgeStore.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using Field = KnowledgePageViewModel::Field;

class KnowledgePageTest : public testing::Test {
protected:
    QString idAt(int row) const { return page.data(page.index(row), KnowledgePageViewModel::EntryIdRole).toString(); }
    QString field(int row, int role) const { return page.data(page.index(row), role).toString(); }
    QStringList names() const
    {
        QStringList list;
        for (int i = 0; i < page.rowCount(); ++i)
            list << field(i, KnowledgePageViewModel::NameRole);
        return list;
    }
    // What the user defaults hold now: the names in stored order.
    QStringList storedNames() const
    {
        QStringList list;
        const auto data = defaults.dataValue(KnowledgeStore::defaultsKey).value_or(QByteArray());
        for (const QJsonValue &entry : QJsonDocument::fromJson(data).array())
            list << entry.toObject().value("name").toString();
        return list;
    }

    UserDefaults defaults;
    KnowledgeStore store { defaults };
    KnowledgePageViewModel page { store };
    QSignalSpy resets { &page, &QAbstractItemModel::modelReset };
};

TEST_F(KnowledgePageTest, AddingTheFirstEntryLeavesTheEmptyState)
{
    EXPECT_TRUE(page.isEmpty());
    QSignalSpy empty(&page, &KnowledgePageViewModel::isEmptyChanged);
    QSignalSpy inserted(&page, &QAbstractItemModel::rowsInserted);
    page.addEntry();
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(page.rowCount(), 1);
    EXPECT_EQ(field(0, KnowledgePageViewModel::NameRole), "");
    EXPECT_EQ(field(0, KnowledgePageViewModel::DescriptionRole), "");
    EXPECT_EQ(field(0, KnowledgePageViewModel::ValueRole), "");
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(KnowledgePageTest, EachKeystrokeIsStoredAndChangesOneRow)
{
    for (int i = 0; i < 3; ++i)
        page.addEntry();
    const QString second = idAt(1);
    QSignalSpy changed(&page, &QAbstractItemModel::dataChanged);
    for (const QString &typed : QStringList { "e", "em", "ema" }) {
        page.setField(second, Field::Value, typed);
        EXPECT_EQ(store.entries().at(1).value, typed);
        EXPECT_EQ(field(1, KnowledgePageViewModel::ValueRole), typed);
    }
    page.setField(second, Field::Name, " email ");
    EXPECT_EQ(store.entries().at(1).name, " email ") << "kept exactly as typed";
    EXPECT_EQ(storedNames(), (QStringList { "", " email ", "" })) << "in the defaults before leaving the field";
    EXPECT_EQ(changed.count(), 4);
    for (const QList<QVariant> &args : changed) {
        EXPECT_EQ(args.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(args.at(1).toModelIndex().row(), 1);
    }
    EXPECT_EQ(resets.count(), 0) << "a reset would take the focus from the field";
    EXPECT_EQ(idAt(1), second);
    EXPECT_EQ(store.entries().at(0).value, "");
}

TEST_F(KnowledgePageTest, AnEditForADeletedEntryIsDropped)
{
    page.addEntry();
    const QString id = idAt(0);
    page.deleteEntry(id);
    EXPECT_TRUE(page.isEmpty());
    page.setField(id, Field::Name, "late");
    EXPECT_TRUE(store.entries().isEmpty());
    page.setField(QStringLiteral("not a uuid"), Field::Name, "x");
}

TEST_F(KnowledgePageTest, DeletingARowRemovesOnlyIt)
{
    for (const char *name : { "a", "b", "c" }) {
        page.addEntry();
        page.setField(idAt(page.rowCount() - 1), Field::Name, QString::fromLatin1(name));
    }
    QSignalSpy removed(&page, &QAbstractItemModel::rowsRemoved);
    page.deleteEntry(idAt(1));
    EXPECT_EQ(names(), (QStringList { "a", "c" }));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(KnowledgePageTest, DraggingTheLastRowToTheTopMovesIt)
{
    for (const char *name : { "a", "b", "c" }) {
        page.addEntry();
        page.setField(idAt(page.rowCount() - 1), Field::Name, QString::fromLatin1(name));
    }
    QSignalSpy moved(&page, &QAbstractItemModel::rowsMoved);
    page.moveEntries({ 2 }, 0);
    EXPECT_EQ(names(), (QStringList { "c", "a", "b" }));
    EXPECT_EQ(storedNames(), (QStringList { "c", "a", "b" }));
    EXPECT_EQ(moved.count(), 1);
    page.moveEntries({ 0 }, 3);
    EXPECT_EQ(names(), (QStringList { "a", "b", "c" }));
    page.moveEntries({ 0, 2 }, 2); // two rows at once
    EXPECT_EQ(names(), (QStringList { "b", "a", "c" }));
    EXPECT_EQ(storedNames(), names());
}

TEST_F(KnowledgePageTest, AWholeNewListIsTakenAtOnce)
{
    const QList<KnowledgeEntry> entries { { QUuid::createUuid(), "a", "", "" }, { QUuid::createUuid(), "b", "", "" },
        { QUuid::createUuid(), "c", "", "" } };
    store.setEntries(entries);
    EXPECT_EQ(names(), (QStringList { "a", "b", "c" }));
    store.setEntries({ entries.at(2) });
    EXPECT_EQ(names(), QStringList { "c" });
    store.setEntries({});
    EXPECT_TRUE(page.isEmpty());
}

} // namespace
} // namespace lirwen
