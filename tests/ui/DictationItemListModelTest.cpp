#include "ui/DictationItemListModel.h"

#include "../snapshots/HistoryViewsFixture.h"
#include "support/QtWarnings.h"
#include "support/TestCase.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// Rows written as words: the letter is the id, each prime a different record under that id
// ("A" and "A'" share an id, as in a history restored or edited by hand).
struct RowsCase {
    const char *name;
    const char *before;
    const char *after;
    int keptRows; // rows whose record stays and whose index follows it (the delegate stays)
};

const RowsCase rowsCases[] = {
    { "aRepeatedIdAppended", "A B", "A B A'", 2 },
    { "aRepeatedIdPrepended", "A B", "A' A B", 2 },
    { "theOlderOfTwoRemoved", "A B A'", "A'", 1 },
    { "bothOfAnIdRemoved", "A B A'", "B", 1 },
    { "theRepeatedPairMovedDown", "A A' B", "B A A'", 3 },
    { "thePairSwapped", "A A'", "A' A", 2 },
    { "theNewerMovedAcross", "A' A B", "A B A'", 3 },
    { "anEqualRepeatAdded", "A", "A A", 1 },
    { "anEqualRepeatRemoved", "A A", "A", 1 },
    { "anEqualRepeatMoved", "A B A", "B A A", 3 },
    { "aThirdKeptAndOneReplaced", "A A' A''", "A'' A", 2 },
    { "oneOfThePairChanged", "A A' B", "A'' A' B", 2 },
    { "aMoveAndARemovalAroundTheRepeat", "A B A' C", "C A' B", 3 },
    { "everyRecordChanged", "A B", "A' B'", 0 },
    { "aRepeatFromNothing", "", "A A'", 0 },
    { "aRepeatToNothing", "A A'", "", 0 },
};

// Replays the model's row signals on the labels it showed before, as a view does: at the end
// they must read as the model's rows.
class FollowingView {
public:
    explicit FollowingView(DictationItemListModel &model)
        : m_model(model)
        , m_labels(labelsOf(model))
    {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &m_context, [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_labels.insert(row, m_model.rows().value(row).enhancedText.toString());
            });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
            [this](const QModelIndex &, int first, int last) { m_labels.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                const QStringList moving = m_labels.mid(first, last - first + 1);
                m_labels.remove(first, moving.size());
                const int at = destination > last ? destination - int(moving.size()) : destination;
                for (qsizetype i = 0; i < moving.size(); ++i)
                    m_labels.insert(at + i, moving.at(i));
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { m_labels = labelsOf(m_model); });
    }

    const QStringList &labels() const { return m_labels; }

    static QStringList labelsOf(const DictationItemListModel &model)
    {
        QStringList labels;
        for (const DictationItem &item : model.rows())
            labels << item.enhancedText.toString();
        return labels;
    }

private:
    DictationItemListModel &m_model;
    QObject m_context;
    QStringList m_labels;
};

class RepeatedIdRows : public ::testing::TestWithParam<RowsCase> {
protected:
    DictationItemList rows(const char *words)
    {
        DictationItemList list;
        for (const QString &word : QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            DictationItem item;
            item.id = QUuid::createUuidV5(QUuid(), word.left(1));
            item.enhancedText = word;
            item.timestamp = clock.now();
            list << item;
        }
        return list;
    }

    ManualClock clock;
    HistoryViewsFixture fixture { clock };
};

TEST_P(RepeatedIdRows, FollowTheNewListWithConsistentSignals)
{
    const RowsCase &step = GetParam();
    DictationItemListModel model(fixture.services);
    model.resetRows(rows(step.before));
    QtWarnings warnings;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    FollowingView view(model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QList<std::pair<QPersistentModelIndex, QString>> shown;
    for (int row = 0; row < model.count(); ++row)
        shown.append({ QPersistentModelIndex(model.index(row)), model.rows().at(row).enhancedText.toString() });

    const DictationItemList next = rows(step.after);
    model.setRows(next);

    EXPECT_EQ(
        FollowingView::labelsOf(model), QString::fromLatin1(step.after).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    ASSERT_EQ(model.rows().size(), next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        EXPECT_TRUE(model.rows().entryEquals(i, next, i)) << "row " << i;
    EXPECT_EQ(view.labels(), FollowingView::labelsOf(model));
    EXPECT_EQ(model.rowCount(), next.size());
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(warnings.seen(), QStringList());
    int kept = 0;
    for (const auto &[index, label] : shown) {
        if (!index.isValid())
            continue;
        ++kept;
        EXPECT_EQ(model.rows().at(index.row()).enhancedText.toString(), label);
    }
    EXPECT_EQ(kept, step.keptRows);
}

INSTANTIATE_TEST_SUITE_P(Transitions, RepeatedIdRows, ::testing::ValuesIn(rowsCases), CaseName());

} // namespace
