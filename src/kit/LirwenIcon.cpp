#include "kit/LirwenIcon.h"

#include <QPainter>

namespace lirwen {

QPointF LirwenIcon::start()
{
    return { 0.44454, 0.75029 };
}

const std::array<LirwenIcon::Segment, LirwenIcon::segmentCount> &LirwenIcon::segments()
{
    // Each row: end point, first control point, second control point.
    static const std::array<Segment, segmentCount> table { {
        { { 0.34967, 0.77697 }, { 0.41516, 0.76804 }, { 0.38360, 0.77774 } },
        { { 0.29434, 0.64588 }, { 0.35500, 0.75700 }, { 0.31800, 0.69000 } },
        { { 0.26451, 0.62077 }, { 0.28341, 0.63835 }, { 0.27347, 0.62998 } },
        { { 0.24062, 0.59059 }, { 0.25555, 0.61156 }, { 0.24758, 0.60151 } },
        { { 0.22274, 0.55511 }, { 0.23365, 0.57967 }, { 0.22768, 0.56788 } },
        { { 0.21100, 0.51341 }, { 0.21780, 0.54233 }, { 0.21388, 0.52860 } },
        { { 0.20546, 0.46132 }, { 0.20811, 0.49822 }, { 0.20627, 0.48218 } },
        { { 0.20619, 0.38507 }, { 0.20466, 0.44047 }, { 0.20490, 0.40373 } },
        { { 0.21316, 0.33631 }, { 0.20747, 0.36641 }, { 0.20980, 0.35084 } },
        { { 0.22633, 0.29621 }, { 0.21652, 0.32178 }, { 0.22091, 0.30853 } },
        { { 0.24560, 0.26199 }, { 0.23174, 0.28388 }, { 0.23817, 0.27251 } },
        { { 0.27087, 0.23299 }, { 0.25303, 0.25147 }, { 0.26146, 0.24181 } },
        { { 0.30206, 0.20904 }, { 0.28028, 0.22417 }, { 0.29068, 0.21618 } },
        { { 0.33923, 0.19019 }, { 0.31345, 0.20191 }, { 0.32582, 0.19562 } },
        { { 0.38279, 0.17651 }, { 0.35264, 0.18476 }, { 0.36709, 0.18020 } },
        { { 0.43437, 0.16810 }, { 0.39849, 0.17283 }, { 0.41537, 0.17002 } },
        { { 0.50437, 0.16502 }, { 0.45337, 0.16618 }, { 0.46894, 0.16515 } },
        { { 0.58669, 0.16728 }, { 0.53980, 0.16488 }, { 0.56692, 0.16563 } },
        { { 0.63987, 0.17488 }, { 0.60645, 0.16893 }, { 0.62377, 0.17146 } },
        { { 0.68450, 0.18775 }, { 0.65598, 0.17829 }, { 0.67076, 0.18259 } },
        { { 0.72261, 0.20581 }, { 0.69824, 0.19291 }, { 0.71092, 0.19894 } },
        { { 0.75471, 0.22898 }, { 0.73430, 0.21269 }, { 0.74500, 0.22041 } },
        { { 0.78090, 0.25720 }, { 0.76443, 0.23754 }, { 0.77316, 0.24694 } },
        { { 0.80110, 0.29059 }, { 0.78864, 0.26745 }, { 0.79538, 0.27856 } },
        { { 0.81522, 0.32969 }, { 0.80683, 0.30262 }, { 0.81154, 0.31556 } },
        { { 0.82315, 0.37669 }, { 0.81890, 0.34383 }, { 0.82154, 0.35901 } },
        { { 0.82483, 0.45115 }, { 0.82475, 0.39437 }, { 0.82531, 0.42766 } },
        { { 0.82026, 0.50629 }, { 0.82435, 0.47465 }, { 0.82283, 0.49061 } },
        { { 0.80947, 0.54914 }, { 0.81770, 0.52197 }, { 0.81409, 0.53605 } },
        { { 0.79253, 0.58548 }, { 0.80484, 0.56223 }, { 0.79919, 0.57429 } },
        { { 0.76955, 0.61646 }, { 0.78587, 0.59667 }, { 0.77821, 0.60699 } },
        { { 0.74063, 0.64234 }, { 0.76090, 0.62593 }, { 0.75126, 0.63456 } },
        { { 0.70579, 0.66316 }, { 0.73001, 0.65013 }, { 0.71840, 0.65708 } },
        { { 0.66478, 0.67884 }, { 0.69317, 0.66925 }, { 0.67955, 0.67448 } },
        { { 0.61664, 0.68929 }, { 0.65001, 0.68320 }, { 0.63414, 0.68669 } },
        { { 0.55715, 0.69443 }, { 0.59915, 0.69189 }, { 0.58053, 0.69361 } },
        { { 0.46755, 0.69422 }, { 0.53378, 0.69525 }, { 0.49009, 0.69518 } },
        { { 0.44454, 0.75029 }, { 0.46888, 0.73334 }, { 0.45728, 0.74227 } },
    } };
    return table;
}

QPainterPath LirwenIcon::path(const QRectF &rect)
{
    const auto scaled = [&](QPointF p) { return QPointF(p.x() * rect.width(), p.y() * rect.height()); };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(scaled(start()));
    for (const Segment &s : segments())
        path.cubicTo(scaled(s.control1), scaled(s.control2), scaled(s.end));
    path.closeSubpath();
    return path;
}

QImage LirwenIcon::templateImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(QRectF(0, 0, size, size)), Qt::black);
    return image;
}

QImage LirwenIcon::applicationImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // data/icons/pelko.svg in the same unit square: the square inset 1/16, its corners 3/16.
    QPainterPath square;
    square.addRoundedRect(
        QRectF(0.0625 * size, 0.0625 * size, 0.875 * size, 0.875 * size), 0.1875 * size, 0.1875 * size);
    painter.fillPath(square, QColor(0x00, 0x7a, 0xff));
    painter.fillPath(path(QRectF(0, 0, size, size)), Qt::white);
    return image;
}

QIcon LirwenIcon::templateIcon(int size)
{
    QIcon icon(QPixmap::fromImage(templateImage(size)));
    icon.setIsMask(true);
    return icon;
}

} // namespace lirwen
