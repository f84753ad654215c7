#include "support/snapshot/ImageChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <cstdlib>

namespace lirwen::test {

namespace {

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b)) });
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

QColor composited(const QColor &over, const QColor &under)
{
    const float a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a), over.greenF() * a + under.greenF() * (1 - a),
        over.blueF() * a + under.blueF() * (1 - a), 1);
}

::testing::AssertionResult colorAt(const QImage &image, QPoint point, const QColor &expected, int tolerance)
{
    if (!image.rect().contains(point))
        return ::testing::AssertionFailure() << "(" << point.x() << ", " << point.y() << ") is outside the image";
    const QColor actual = image.pixelColor(point);
    if (channelDistance(actual.rgba(), expected.rgba()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << point.x() << ", " << point.y()
                                         << "): " << describe(actual).toStdString() << ", expected "
                                         << describe(expected).toStdString();
}

::testing::AssertionResult looksLike(
    const QImage &image, const QString &referencePath, double maxDifferentFraction, int tolerance)
{
    if (qEnvironmentVariable("PELKO_UPDATE_REFERENCES") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(referencePath).absolutePath());
        image.save(referencePath);
        return ::testing::AssertionSuccess();
    }
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull())
        return ::testing::AssertionFailure() << "no reference image " << referencePath.toStdString();
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    if (actual.size() != reference.size())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", reference "
                                             << reference.width() << "x" << reference.height();
    qint64 different = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x)
            different += channelDistance(a[x], r[x]) > tolerance;
    }
    const double fraction = double(different) / double(qint64(actual.width()) * actual.height());
    if (fraction <= maxDifferentFraction)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fraction * 100 << " % of the pixels differ from "
                                         << referencePath.toStdString();
}

::testing::AssertionResult caretInSight(const QQuickItem *field, const QQuickItem *scroller)
{
    if (!field || !scroller)
        return ::testing::AssertionFailure() << "no text area or no scroller";
    const QRectF caret = field->property("cursorRectangle").toRectF();
    const qreal top = scroller->property("contentY").toReal();
    if (!(scroller->height() < field->height()))
        return ::testing::AssertionFailure()
            << "the text (" << field->height() << ") is not taller than the scroller (" << scroller->height() << ")";
    if (!(top > 0))
        return ::testing::AssertionFailure() << "not scrolled";
    if (caret.top() < top || caret.bottom() > top + scroller->height())
        return ::testing::AssertionFailure() << "caret at " << caret.top() << "–" << caret.bottom() << ", shown " << top
                                             << "–" << top + scroller->height();
    return ::testing::AssertionSuccess();
}

} // namespace lirwen::test
