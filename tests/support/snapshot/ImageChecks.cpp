#include "support/snapshot/ImageChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <algorithm>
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

ImageDifference compareImages(const QImage &actualImage, const QImage &referenceImage, const ReferenceBounds &bounds)
{
    ImageDifference result;
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = referenceImage.convertToFormat(QImage::Format_ARGB32);
    result.sameSize = actual.size() == reference.size();
    if (!result.sameSize)
        return result;
    const int tile = std::max(1, bounds.tile);
    const int columns = (actual.width() + tile - 1) / tile;
    QList<int> perTile(columns * ((actual.height() + tile - 1) / tile), 0);
    result.difference = QImage(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(result.difference.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (channelDistance(a[x], r[x]) > bounds.tolerance) {
                ++result.differentPixels;
                ++perTile[(y / tile) * columns + x / tile];
                d[x] = qRgb(255, 0, 0);
            } else {
                const int grey = 255 - (255 - qGray(r[x])) / 4;
                d[x] = qRgb(grey, grey, grey);
            }
        }
    }
    result.changedTiles = int(std::count_if(
        perTile.cbegin(), perTile.cend(), [&bounds](int different) { return different > bounds.speckles; }));
    return result;
}

::testing::AssertionResult looksLike(
    const QImage &image, const QString &referencePath, const ReferenceBounds &bounds, const QString &failureDirectory)
{
    if (qEnvironmentVariable("PELKO_UPDATE_REFERENCES") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(referencePath).absolutePath());
        image.save(referencePath);
        return ::testing::AssertionSuccess();
    }
    const QImage reference(referencePath);
    if (reference.isNull())
        return ::testing::AssertionFailure() << "no reference image " << referencePath.toStdString();
    const ImageDifference difference = compareImages(image, reference, bounds);
    if (difference.sameSize && difference.changedTiles <= bounds.changedTiles)
        return ::testing::AssertionSuccess();
    const QDir out(failureDirectory.isEmpty() ? QDir::currentPath() : failureDirectory);
    out.mkpath(QStringLiteral("."));
    const QString name = QFileInfo(referencePath).completeBaseName();
    const QString actualPath = out.absoluteFilePath(name + QStringLiteral(".actual.png"));
    image.save(actualPath);
    auto failure = ::testing::AssertionFailure();
    if (!difference.sameSize) {
        failure << "size " << image.width() << "x" << image.height() << ", reference " << reference.width() << "x"
                << reference.height() << " (" << referencePath.toStdString() << "); actual image "
                << actualPath.toStdString();
        return failure;
    }
    const QString differencePath = out.absoluteFilePath(name + QStringLiteral(".diff.png"));
    difference.difference.save(differencePath);
    failure << difference.differentPixels << " pixels in " << difference.changedTiles << " tiles of " << bounds.tile
            << " px differ from " << referencePath.toStdString() << " (at most " << bounds.changedTiles
            << " tiles may); actual image " << actualPath.toStdString() << ", difference "
            << differencePath.toStdString();
    return failure;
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
