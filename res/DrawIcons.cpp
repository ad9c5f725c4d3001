// SPDX-License-Identifier: MIT
// Draws the program's three icons (plug on a cable; dark and bright green lamp) in the 16-colour
// palette and writes them as PNG, and as ICO for the Windows build; or the plug as the desktop
// icons, PNG at six sizes and SVG:
//   xq520_drawicons <folder>
//   xq520_drawicons --desktop <folder>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QVector>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The classic 16-colour palette, plus one transparent entry.
QVector<QRgb> Palette() {
    return {qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
            qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
            qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
            qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
            qRgb(255, 255, 255)};
}

const QColor kBlack(0, 0, 0), kGrey(128, 128, 128), kSilver(192, 192, 192), kWhite(255, 255, 255);

QImage Blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage Indexed(const QImage& image) {
    return image.convertToFormat(QImage::Format_Indexed8, Palette(),
                                 Qt::ThresholdDither | Qt::AvoidDither);
}

// A round lamp: black outline, grey rim, the lamp colour, a small white highlight; drawn for 16
// pixels and scaled from there, pixel by pixel.
QImage Lamp(const QColor& lamp, int size = 16) {
    QImage image = Blank(size);
    const double scale = size / 16.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / scale;
            if (d <= 5.0)
                image.setPixelColor(x, y, lamp);
            else if (d <= 6.3)
                image.setPixelColor(x, y, kSilver);
            else if (d <= 7.5)
                image.setPixelColor(x, y, kBlack);
        }
    }
    for (const auto& [hx, hy] : {std::pair{5, 5}, {6, 5}, {5, 6}})
        for (int y = int(hy * scale); y < int((hy + 1) * scale); ++y)
            for (int x = int(hx * scale); x < int((hx + 1) * scale); ++x)
                image.setPixelColor(x, y, kWhite);
    return image;
}

// The plug's drawing, in the units of its 32-pixel image. It is drawn two ways: pixel by pixel
// for that image (no antialiasing, the 16-colour palette), and as a vector image for the desktop
// icons, where a 1-unit line must cover the same pixels as the pixel-wise drawing does, so it is
// moved half a unit onto the pixels' centres.
struct Stroke {
    QColor colour;
    double width = 0; // 0: no outline
    Qt::PenCapStyle cap = Qt::SquareCap;
};

struct Shape {
    QPainterPath path;
    Stroke stroke;
    QColor fill; // invalid: not filled
};

QPainterPath RectPath(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

QPainterPath LinePath(double x1, double y1, double x2, double y2) {
    QPainterPath path;
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    return path;
}

// A grey plug, prongs up, on a cable that curves away to the lower left.
std::vector<Shape> PlugShapes() {
    QPainterPath cable;
    cable.moveTo(20.5, 23.5);
    cable.cubicTo(20.5, 30.5, 10.0, 31.0, 8.0, 25.5);
    cable.cubicTo(6.5, 21.0, 3.5, 19.5, 0.0, 21.5);
    const Stroke outline{kBlack, 1};
    return {
        {cable, {kBlack, 5, Qt::FlatCap}, {}},
        {cable, {kGrey, 3, Qt::FlatCap}, {}},
        // Prongs.
        {RectPath(15, 2, 3, 7), outline, kSilver},
        {RectPath(23, 2, 3, 7), outline, kSilver},
        // Neck, then body, drawn over the cable's end.
        {RectPath(17, 19, 7, 5), outline, kGrey},
        {RectPath(12, 9, 17, 11), outline, kGrey},
        {RectPath(13, 10, 3, 10), {}, kSilver},
        {LinePath(18, 13, 26, 13), outline, {}},
        {LinePath(18, 16, 26, 16), outline, {}},
        {LinePath(13, 10, 27, 10), {kWhite, 1}, {}},
    };
}

constexpr double kPlugUnits = 32;

// Where a vector drawing puts a shape: 1-unit outlines on the pixels' centres.
QPainterPath VectorPath(const Shape& shape) {
    return shape.stroke.width == 1 ? shape.path.translated(0.5, 0.5) : shape.path;
}

void Paint(QPainter& p, const std::vector<Shape>& shapes, bool vector) {
    for (const Shape& shape : shapes) {
        if (shape.stroke.width > 0) {
            QPen pen(shape.stroke.colour, shape.stroke.width, Qt::SolidLine, shape.stroke.cap);
            if (vector)
                pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
        } else {
            p.setPen(Qt::NoPen);
        }
        p.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
        p.drawPath(vector ? VectorPath(shape) : shape.path);
    }
}

// The plug as its 32-pixel image, drawn pixel by pixel.
QImage Plug() {
    QImage image = Blank(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    Paint(p, PlugShapes(), false);
    p.end();
    return image;
}

// The plug at any size, antialiased.
QImage PlugAt(int size) {
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / kPlugUnits, size / kPlugUnits);
    Paint(p, PlugShapes(), true);
    p.end();
    return image;
}

QString SvgNumber(double v) {
    return QString::number(v, 'g', 6);
}

QString SvgPathData(const QPainterPath& path) {
    QString d;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = SvgNumber(e.x) + " " + SvgNumber(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += (d.isEmpty() ? "M" : " M") + point;
            start = e;
            break;
        case QPainterPath::LineToElement:
            d += " L" + point;
            break;
        case QPainterPath::CurveToElement:
            d += " C" + point;
            break;
        case QPainterPath::CurveToDataElement:
            d += " " + point;
            break;
        }
        // A rectangle's outline comes back to its start: closed, its last corner is joined too.
        const bool subpathEnds = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
        if (subpathEnds && e.type == QPainterPath::LineToElement && QPointF(e) == start)
            d += " Z";
    }
    return d;
}

// The plug as a scalable image: the same shapes as the vector drawing.
QByteArray PlugSvg() {
    QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!-- xq520dbg's icon, written by res/DrawIcons.cpp -->\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                       "viewBox=\"0 0 32 32\">\n");
    for (const Shape& shape : PlugShapes()) {
        svg += "  <path d=\"" + SvgPathData(VectorPath(shape)) + "\" fill=\"" +
               (shape.fill.isValid() ? shape.fill.name() : QStringLiteral("none")) + "\"";
        if (shape.stroke.width > 0)
            svg += " stroke=\"" + shape.stroke.colour.name() + "\" stroke-width=\"" +
                   SvgNumber(shape.stroke.width) + "\" stroke-linecap=\"" +
                   (shape.stroke.cap == Qt::FlatCap ? "butt" : "square") + "\"";
        svg += "/>\n";
    }
    svg += "</svg>\n";
    return svg.toUtf8();
}

bool WriteFile(const QByteArray& data, const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool WritePng(const QImage& image, const QString& path) {
    return image.save(path, "PNG");
}

// An ICO file of PNG images, one a size (readable from Windows Vista on); Windows picks the size
// that the screen's DPI asks for.
bool WriteIco(const std::vector<QImage>& images, const QString& path) {
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        pngs.push_back(png);
    }
    QByteArray ico;
    auto u16 = [&ico](unsigned v) {
        ico.append(char(v & 0xFF));
        ico.append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(0); // reserved
    u16(1); // icon
    u16(unsigned(images.size()));
    unsigned offset = unsigned(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 is written as 0.
        ico.append(char(images[i].width() & 0xFF));
        ico.append(char(images[i].height() & 0xFF));
        ico.append(char(0)); // colour count: 0 for a true-colour image
        ico.append(char(0));
        u16(1);  // planes
        u16(32); // bits per pixel of the decoded image
        u32(unsigned(pngs[i].size()));
        u32(offset);
        offset += unsigned(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        ico.append(png);
    return WriteFile(ico, path);
}

// The desktop icons in the layout of an icon theme: <folder>/hicolor/NxN/apps/xq520dbg.png and
// <folder>/hicolor/scalable/apps/xq520dbg.svg. At 32 pixels the pixel-wise image is the sharpest.
bool WriteDesktopIcons(const QString& folder) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(dir) ||
            !WritePng(size == 32 ? Indexed(Plug()) : PlugAt(size), dir + "/xq520dbg.png"))
            return false;
    }
    const QString dir = folder + "/hicolor/scalable/apps";
    return QDir().mkpath(dir) && WriteFile(PlugSvg(), dir + "/xq520dbg.svg");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--desktop") == 0) {
        if (WriteDesktopIcons(QString::fromLocal8Bit(argv[2])))
            return 0;
        std::fprintf(stderr, "cannot write the desktop icons into %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder> | --desktop <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    // The program's icon at the sizes of 100 % to 200 % and the large views (the 32-pixel one
    // pixel by pixel); the lamp at the small icon's size from 100 % to 300 %.
    std::vector<QImage> plug;
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256})
        plug.push_back(size == 32 ? Indexed(Plug()) : PlugAt(size));
    std::vector<QImage> off, on;
    for (const int size : {16, 20, 24, 32, 40, 48}) {
        off.push_back(size == 16 ? Indexed(Lamp(QColor(0, 128, 0)))
                                 : Lamp(QColor(0, 128, 0), size));
        on.push_back(size == 16 ? Indexed(Lamp(QColor(0, 255, 0))) : Lamp(QColor(0, 255, 0), size));
    }
    const struct {
        const char* name;
        QImage image;
        const std::vector<QImage>& sizes;
    } icons[] = {
        {"xq520dbg", Indexed(Plug()), plug},
        {"led_off", Indexed(Lamp(QColor(0, 128, 0))), off},
        {"led_on", Indexed(Lamp(QColor(0, 255, 0))), on},
    };
    for (const auto& icon : icons) {
        const QString base = folder + icon.name;
        if (!WritePng(icon.image, base + ".png") || !WriteIco(icon.sizes, base + ".ico")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
            return 1;
        }
    }
    return 0;
}
