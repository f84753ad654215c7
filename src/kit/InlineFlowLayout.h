#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// Sets its children one after another like words in a paragraph, each at its implicit size,
// wrapping at its width (or never, while no width is set) with every row on one baseline.
// Its implicit size is the arrangement's.
class InlineFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        qreal horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing NOTIFY horizontalSpacingChanged)
    Q_PROPERTY(qreal verticalSpacing READ verticalSpacing WRITE setVerticalSpacing NOTIFY verticalSpacingChanged)
public:
    explicit InlineFlowLayout(QQuickItem *parent = nullptr);

    qreal horizontalSpacing() const { return m_horizontalSpacing; }
    void setHorizontalSpacing(qreal spacing);
    qreal verticalSpacing() const { return m_verticalSpacing; }
    void setVerticalSpacing(qreal spacing);

signals:
    void horizontalSpacingChanged();
    void verticalSpacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private:
    void watch(QQuickItem *child);

    qreal m_horizontalSpacing = 0;
    qreal m_verticalSpacing = 0;
};

} // namespace lirwen
