// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Makes the window's pictures: the hue strip above the panel and the window icon, at every size
// the desktop asks for, and the same sizes in one Windows icon file. Run as
// `mirval_resgen <folder> <size>...`; the build runs it with the sizes it installs and embeds
// what it makes, so the pictures always match this description of them.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

struct Rgb
{
    double r, g, b; // 0..255
};

// Full saturation and value.
Rgb hue(double degrees)
{
    const double h = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) / 60.0;
    const double x = 1.0 - std::abs(std::fmod(h, 2.0) - 1.0);
    Rgb c{};
    switch (int(h)) {
    case 0:
        c = {1, x, 0};
        break;
    case 1:
        c = {x, 1, 0};
        break;
    case 2:
        c = {0, 1, x};
        break;
    case 3:
        c = {0, x, 1};
        break;
    case 4:
        c = {x, 0, 1};
        break;
    default:
        c = {1, 0, x};
        break;
    }
    return {c.r * 255, c.g * 255, c.b * 255};
}

Rgb blend(Rgb from, Rgb to, double amount)
{
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
            from.b + (to.b - from.b) * amount};
}

QRgb pack(Rgb c)
{
    return qRgb(int(std::lround(c.r)), int(std::lround(c.g)), int(std::lround(c.b)));
}

constexpr Rgb white{255, 255, 255};
constexpr Rgb lightGrey{211, 211, 211};

// 475 x 64: every row a hue sweep, 360 * x / 474 degrees at column x, so red stands at both ends.
// The top row leans a quarter toward light grey, the four bottom rows fade toward white, and
// the first two columns and the last are lightened, which softens the strip's edges.
QImage hueStrip()
{
    constexpr int width = 475, height = 64;
    constexpr double bottomFade[] = {0.2, 0.45, 0.7, 0.9};
    QImage strip(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c = hue(360.0 * x / (width - 1));
            if (y == 0)
                c = blend(c, lightGrey, 0.25);
            if (y >= height - 4)
                c = blend(c, white, bottomFade[y - (height - 4)]);
            if (x == 0 || x == width - 1)
                c = blend(c, white, 0.5);
            else if (x == 1)
                c = blend(c, white, 0.25);
            strip.setPixel(x, y, pack(c));
        }
    }
    return strip;
}

// A conic hue sweep filling the square to its corners: red pointing right, the hue rising
// counter-clockwise, so green stands at the top, cyan to the left, blue and magenta below.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    const double centre = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double angle = std::atan2(centre - (y + 0.5), (x + 0.5) - centre);
            image.setPixel(x, y, pack(hue(angle * 180.0 / std::numbers::pi)));
        }
    }
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path)) {
        std::fprintf(stderr, "mirval_resgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A Windows icon file holding every size, each as a PNG (read by Windows since Vista): Qt's own
// writer puts one picture in a file, and Explorer picks the size it shows from several.
bool saveIco(const std::vector<QImage> &images, const QString &path)
{
    std::vector<QByteArray> pngs;
    for (const QImage &image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        pngs.push_back(png);
    }
    QByteArray ico;
    const auto put16 = [&](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto put32 = [&](qint64 v) { put16(int(v & 0xffff)), put16(int((v >> 16) & 0xffff)); };
    put16(0); // reserved
    put16(1); // an icon
    put16(int(images.size()));
    qint64 offset = 6 + 16 * qint64(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height of 256 are written as 0.
        ico.append(char(images[i].width() & 0xff)).append(char(images[i].height() & 0xff));
        ico.append(char(0)).append(char(0)); // no palette, reserved
        put16(1);                            // planes
        put16(32);                           // bits per pixel
        put32(pngs[i].size());
        put32(offset);
        offset += pngs[i].size();
    }
    for (const QByteArray &png : pngs)
        ico.append(png);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "mirval_resgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        bool number = false;
        const int size = QByteArray(argv[i]).toInt(&number);
        if (!number || size < 1 || size > 256) {
            sizes.clear();
            break;
        }
        sizes.push_back(size);
    }
    if (argc < 3 || sizes.empty()) {
        std::fprintf(stderr, "usage: mirval_resgen <folder> <size 1-256>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = save(hueStrip(), folder + QStringLiteral("/hue_strip.bmp"));
    ok = save(icon(48), folder + QStringLiteral("/mirval.png")) && ok;
    std::vector<QImage> icons;
    for (int size : sizes) {
        icons.push_back(icon(size));
        ok = save(icons.back(), folder + QStringLiteral("/icons/%1x%1/mirval.png").arg(size)) && ok;
    }
    ok = saveIco(icons, folder + QStringLiteral("/mirval.ico")) && ok;
    return ok ? 0 : 1;
}
