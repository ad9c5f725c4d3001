// Draws the program's three icons (plug on a cable; dark and bright green lamp) in the 16-colour
// palette and writes them as PNG, and as ICO for the Windows build:
//   xq520_drawicons <folder>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QVector>

#include <cmath>
#include <cstdio>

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

// A round lamp: black outline, grey rim, the lamp colour, a small white highlight.
QImage Lamp(const QColor& lamp) {
    QImage image = Blank(16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0);
            if (d <= 5.0)
                image.setPixelColor(x, y, lamp);
            else if (d <= 6.3)
                image.setPixelColor(x, y, kSilver);
            else if (d <= 7.5)
                image.setPixelColor(x, y, kBlack);
        }
    }
    for (const auto& [x, y] : {std::pair{5, 5}, {6, 5}, {5, 6}})
        image.setPixelColor(x, y, kWhite);
    return image;
}

// A grey plug, prongs up, on a cable that curves away to the lower left.
QImage Plug() {
    QImage image = Blank(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    QPainterPath cable;
    cable.moveTo(20.5, 23.5);
    cable.cubicTo(20.5, 30.5, 10.0, 31.0, 8.0, 25.5);
    cable.cubicTo(6.5, 21.0, 3.5, 19.5, 0.0, 21.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlack, 5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(cable);
    p.setPen(QPen(kGrey, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(cable);

    p.setPen(kBlack);
    // Prongs.
    p.setBrush(kSilver);
    p.drawRect(15, 2, 3, 7);
    p.drawRect(23, 2, 3, 7);
    // Neck, then body, drawn over the cable's end.
    p.setBrush(kGrey);
    p.drawRect(17, 19, 7, 5);
    p.drawRect(12, 9, 17, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(kSilver);
    p.drawRect(13, 10, 3, 10);
    p.setPen(kBlack);
    p.drawLine(18, 13, 26, 13);
    p.drawLine(18, 16, 26, 16);
    p.setPen(kWhite);
    p.drawLine(13, 10, 27, 10);
    p.end();
    return image;
}

bool WritePng(const QImage& image, const QString& path) {
    return image.save(path, "PNG");
}

// An ICO file holding one PNG image (readable on every Windows version that runs the build).
bool WriteIco(const QImage& image, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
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
    u16(1); // one image
    ico.append(char(image.width()));
    ico.append(char(image.height()));
    ico.append(char(0)); // colour count: 0 for a true-colour image
    ico.append(char(0));
    u16(1);  // planes
    u16(32); // bits per pixel of the decoded image
    u32(unsigned(png.size()));
    u32(6 + 16); // offset of the image data
    ico.append(png);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    const struct {
        const char* name;
        QImage image;
    } icons[] = {
        {"xq520dbg", Indexed(Plug())},
        {"led_off", Indexed(Lamp(QColor(0, 128, 0)))},
        {"led_on", Indexed(Lamp(QColor(0, 255, 0)))},
    };
    for (const auto& icon : icons) {
        const QString base = folder + icon.name;
        if (!WritePng(icon.image, base + ".png") || !WriteIco(icon.image, base + ".ico")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
            return 1;
        }
    }
    return 0;
}
