#include "../snapshots/HistoryViewsFixture.h"
#include "support/snapshot/ViewSnapshot.h"
#include "ui/DictationRowState.h"
#include "ui/HistoryListModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

using namespace lirwen;
using namespace lirwen::test;

namespace {

QString plainRuns(const HistoryText &runs)
{
    QString text;
    for (const HistoryTextSpan &run : runs)
        text += run.text;
    return text;
}

// The list re-binds its delegates as it scrolls: every card shows the row at its delegate's
// index, styled text included, and a delegate keeps only the row state of the row it shows.
TEST(HistoryListViewTest, ScrolledCardsShowTheirOwnRowsAndLetTheOldRowStatesGo)
{
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
    HistoryViewsFixture fixture(view.clock(), view.owner());
    DictationItemList items = HistoryViewsFixture::sampleHistory(view.clock().now(), 120);
    // Every fifth one joined a text already in its field.
    for (int i = 0; i < items.size(); i += 5)
        items.mutableAt(i).connectedPrecedingText = QStringLiteral("Earlier words %1, ").arg(i);
    fixture.setItems(items);
    QCoreApplication::processEvents();
    auto *model = new HistoryListModel(fixture.services, fixture.defaults, view.owner());
    ASSERT_GE(model->rows().size(), 100);
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("HistoryListScrollStage"),
        { { QStringLiteral("model"), QVariant::fromValue(model) } }))
        << view.problemText().toStdString();
    view.advance(100);
    QQuickItem *list = view.item(QStringLiteral("historyList"));
    ASSERT_TRUE(list);

    int styledCardsSeen = 0;
    for (int step = 0; step < 12; ++step) {
        list->setProperty("contentY", list->property("contentY").toDouble() + list->height());
        view.advance(16);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *content = list->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(content);
        for (QQuickItem *delegate : content->childItems()) {
            if (!delegate->isVisible() || !delegate->property("row").isValid())
                continue; // pooled, or the list's header
            const int index = delegate->property("index").toInt();
            auto *row = delegate->property("row").value<DictationRowState *>();
            ASSERT_TRUE(row) << "index " << index;
            EXPECT_EQ(delegate->findChildren<DictationRowState *>(Qt::FindDirectChildrenOnly).size(), 1)
                << "index " << index;
            const std::unique_ptr<DictationRowState> expected(model->makeRow(index, nullptr));
            ASSERT_TRUE(expected);
            EXPECT_EQ(row->dateText(), expected->dateText()) << "index " << index;
            EXPECT_EQ(row->laidOutText(), expected->laidOutText()) << "index " << index;
            if (!expected->hasConnectedContext())
                continue;
            QQuickItem *styled = nullptr;
            for (auto *item : delegate->findChildren<QQuickItem *>())
                if (item->objectName() == u"styledText")
                    styled = item;
            ASSERT_TRUE(styled);
            if (!styled->isVisible())
                continue; // a card with no speech or a message shows no text
            auto *document = styled->property("textDocument").value<QQuickTextDocument *>();
            ASSERT_TRUE(document);
            EXPECT_EQ(document->textDocument()->toPlainText(), plainRuns(expected->styledRuns())) << "index " << index;
            ++styledCardsSeen;
        }
    }
    EXPECT_GT(styledCardsSeen, 0) << "no card with connected context was scrolled past";
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

} // namespace
