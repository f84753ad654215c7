#include "insertion/PasteboardSnapshot.h"

#include "support/InMemoryPasteboard.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

PasteboardItem itemOf(std::initializer_list<QPair<QString, QByteArray>> values)
{
    PasteboardItem item;
    for (const auto &v : values)
        item.set(v.first, v.second);
    return item;
}

} // namespace

TEST(PasteboardSnapshotTest, RestoresEveryItemAndType)
{
    test::InMemoryPasteboard pasteboard;
    pasteboard.otherApplicationWrites({ itemOf({ { PasteboardType::string, "hello" },
                                            { QStringLiteral("com.example.custom"), QByteArray("\x00\x01", 2) } }),
        itemOf({ { PasteboardType::png, QByteArray("\x89PNG", 4) } }) });
    const PasteboardSnapshot snapshot = savePasteboard(pasteboard);

    pasteboard.clearContents();
    pasteboard.writeItems({ itemOf({ { PasteboardType::string, "ours" }, { PasteboardType::concealed, {} } }) });
    restorePasteboard(snapshot, pasteboard);

    EXPECT_EQ(savePasteboard(pasteboard), snapshot);
    ASSERT_EQ(pasteboard.itemTypes().size(), 2);
    EXPECT_EQ(pasteboard.data(1, PasteboardType::png), QByteArray("\x89PNG", 4));
    EXPECT_EQ(pasteboard.data(0, QStringLiteral("com.example.custom")), QByteArray("\x00\x01", 2));
}

TEST(PasteboardSnapshotTest, ItemsWithoutReadableBytesAreDropped)
{
    test::InMemoryPasteboard pasteboard;
    pasteboard.otherApplicationWrites(
        { itemOf({ { QStringLiteral("broken"), "x" } }), itemOf({ { PasteboardType::string, "kept" } }) });
    pasteboard.makeUnreadable(QStringLiteral("broken"));
    const PasteboardSnapshot snapshot = savePasteboard(pasteboard);
    ASSERT_EQ(snapshot.size(), 1);
    EXPECT_EQ(snapshot[0].value(PasteboardType::string), QByteArray("kept"));
}

TEST(PasteboardSnapshotTest, SavingAsksLazyProviders)
{
    test::InMemoryPasteboard pasteboard;
    PasteboardItem lazy;
    lazy.lazyTypes = { PasteboardType::string };
    lazy.provider = [](const QString &, const PasteboardRead &) { return QByteArray("provided"); };
    pasteboard.otherApplicationWrites({ lazy });
    const PasteboardSnapshot snapshot = savePasteboard(pasteboard);
    EXPECT_EQ(pasteboard.providerCalls(), 1);
    ASSERT_EQ(snapshot.size(), 1);
    EXPECT_EQ(snapshot[0].value(PasteboardType::string), QByteArray("provided"));
}

TEST(PasteboardSnapshotTest, RestoringEmptySnapshotLeavesPasteboardEmpty)
{
    test::InMemoryPasteboard pasteboard;
    const PasteboardSnapshot empty = savePasteboard(pasteboard);
    pasteboard.writeItems({ itemOf({ { PasteboardType::string, "ours" } }) });
    const qint64 before = pasteboard.changeCount();
    restorePasteboard(empty, pasteboard);
    EXPECT_TRUE(pasteboard.itemTypes().isEmpty());
    EXPECT_GT(pasteboard.changeCount(), before);
}
