// SPDX-License-Identifier: GPL-3.0-or-later
// make_background: draws the picture that stands behind the main menu and
// writes it as a baseline JPEG.
//
//   make_background OUTPUT.jpg
//
// The picture is a blue sky with soft white clouds, a warm lens flare in the
// top left corner with a few faint ghosts running towards the lower right, and
// the course title in bold black serif type across the upper third.  The bottom
// of the picture is kept calm because the menu's four buttons stand there.
//
// Everything is drawn with QPainter on a QImage and compressed with libjpeg
// directly, so the result does not depend on Qt's image format plugins.  All
// "random" choices come from a small generator with a fixed seed, so running
// the tool twice gives the same bytes.

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 550;
constexpr int kHeight = 450;
constexpr int kJpegQuality = 90;

// The title must end above this line; the first button's top edge is at 192.
constexpr int kTitleBottomLimit = 172;

// Where the bright flare sits.  The ghosts lie on the line from here through
// kGhostAxisEnd.
const QPointF kFlareCentre(38.0, 26.0);
const QPointF kGhostAxisEnd(540.0, 440.0);

constexpr double kPi = 3.14159265358979323846;

// A tiny xorshift generator.  The standard distributions are not required to
// give the same numbers on every library, this one does.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

    // A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_;
};

// Blurs a premultiplied ARGB image in place with three passes of a box blur
// in each direction, which comes close to a Gaussian of the same width.
void blurImage(QImage &image, int radius)
{
    if (radius < 1)
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(w, h)));
    std::vector<std::uint32_t> out(line.size());

    auto boxPass = [&](std::size_t n) {
        const int window = 2 * radius + 1;
        for (int channel = 0; channel < 4; ++channel) {
            const int shift = channel * 8;
            auto at = [&](long i) -> int {
                i = std::clamp<long>(i, 0, static_cast<long>(n) - 1);
                return static_cast<int>((line[static_cast<std::size_t>(i)] >> shift) & 0xFF);
            };
            long sum = 0;
            for (long i = -radius; i <= radius; ++i)
                sum += at(i);
            for (std::size_t i = 0; i < n; ++i) {
                const int value = static_cast<int>((sum + window / 2) / window);
                if (channel == 0)
                    out[i] = 0;
                out[i] |= static_cast<std::uint32_t>(value) << shift;
                sum += at(static_cast<long>(i) + radius + 1) - at(static_cast<long>(i) - radius);
            }
        }
        std::copy(out.begin(), out.begin() + static_cast<long>(n), line.begin());
    };

    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(image.scanLine(y));
        std::copy(row, row + w, line.begin());
        for (int pass = 0; pass < 3; ++pass)
            boxPass(static_cast<std::size_t>(w));
        std::copy(line.begin(), line.begin() + w, row);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[static_cast<std::size_t>(y)] = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y))[x];
        for (int pass = 0; pass < 3; ++pass)
            boxPass(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            reinterpret_cast<std::uint32_t *>(image.scanLine(y))[x] = line[static_cast<std::size_t>(y)];
    }
}

QImage transparentLayer()
{
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// The sky: deep blue at the top, fading to a pale, slightly warm blue near the
// horizon at the bottom edge.
void drawSky(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.00, QColor(28, 86, 170));
    sky.setColorAt(0.30, QColor(54, 124, 202));
    sky.setColorAt(0.62, QColor(108, 170, 226));
    sky.setColorAt(0.88, QColor(168, 208, 240));
    sky.setColorAt(1.00, QColor(196, 224, 246));
    p.fillRect(QRect(0, 0, kWidth, kHeight), sky);

    // A faint lighter haze on the right keeps the gradient from looking flat.
    QRadialGradient haze(QPointF(kWidth * 0.85, kHeight * 0.55), kWidth * 0.7);
    haze.setColorAt(0.0, QColor(255, 255, 255, 34));
    haze.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, kWidth, kHeight), haze);
}

// One soft round puff: dense in the middle, fading to nothing at the rim.
void drawPuff(QPainter &p, QPointF centre, double radius, QColor colour, double opacity)
{
    if (radius <= 0.5 || opacity <= 0.0)
        return;
    QRadialGradient g(centre, radius);
    QColor inner = colour;
    inner.setAlphaF(static_cast<float>(std::min(1.0, opacity)));
    QColor middle = colour;
    middle.setAlphaF(static_cast<float>(std::min(1.0, opacity) * 0.75));
    QColor outer = colour;
    outer.setAlpha(0);
    g.setColorAt(0.0, inner);
    g.setColorAt(0.5, middle);
    g.setColorAt(1.0, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

struct Cloud {
    QPointF base;    // middle of the cloud's flat base
    double width;    // how far the cloud spreads sideways
    double height;   // how high the heap rises above its base
    double density;  // overall opacity, 0..1
    int puffs;       // number of large blobs
};

// A cumulus cloud is a heap of overlapping puffs: a dome of large blobs, with
// small ones crowding along its upper edge for the cauliflower outline.  A
// bluish-grey shadow is drawn first, the white bodies over it and sunlit caps
// on top; then everything below the base line is faded out so the cloud ends
// in a soft flat bottom like a real one.
void drawCloud(QImage &target, const Cloud &c, Random &rng)
{
    struct Puff {
        QPointF pos;
        double r;
        double lift; // 0 at the base, 1 at the top of the dome
    };
    std::vector<Puff> puffs;
    for (int i = 0; i < c.puffs; ++i) {
        // Puffs crowd towards the middle, where the heap is highest.
        const double u = rng.range(-1.0, 1.0);
        const double s = u * (0.55 + 0.45 * std::abs(u));
        const double dome = std::pow(std::max(0.0, 1.0 - s * s), 0.6);
        const double r = c.height * rng.range(0.25, 0.42) * (0.55 + 0.45 * dome);
        const double rise = dome * rng.range(0.3, 1.0);
        const double y = c.base.y() - r * 0.6 - rise * c.height * 0.55;
        const double x = c.base.x() + s * c.width * 0.5;
        puffs.push_back({QPointF(x, y), r, rise});
    }
    // Small puffs along the upper rim of the larger ones.
    const std::size_t large = puffs.size();
    for (std::size_t i = 0; i < large; ++i) {
        const Puff f = puffs[i];
        const int n = 2 + static_cast<int>(rng.range(0, 3));
        for (int k = 0; k < n; ++k) {
            const double a = rng.range(-165.0, -15.0) * kPi / 180.0;
            const double d = f.r * rng.range(0.55, 0.8);
            const double r = f.r * rng.range(0.28, 0.45);
            puffs.push_back({f.pos + QPointF(std::cos(a) * d, std::sin(a) * d), r, std::min(1.0, f.lift + 0.2)});
        }
    }

    QImage layer = transparentLayer();
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // A broad flat body along the base joins the puffs into one cloud.
        {
            p.save();
            p.translate(c.base.x(), c.base.y() - c.height * 0.22);
            p.scale(c.width * 0.55, c.height * 0.3);
            QRadialGradient g(QPointF(0, 0), 1.0);
            g.setColorAt(0.0, QColor(206, 220, 238, static_cast<int>(230 * c.density)));
            g.setColorAt(0.6, QColor(214, 226, 242, static_cast<int>(170 * c.density)));
            g.setColorAt(1.0, QColor(220, 230, 245, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
            p.restore();
        }
        // Shadowed undersides, a little lower than the bodies.
        for (std::size_t i = 0; i < large; ++i) {
            const Puff &f = puffs[i];
            drawPuff(p, f.pos + QPointF(f.r * 0.08, f.r * 0.35), f.r * 1.02, QColor(168, 188, 216), c.density * 0.9);
        }
        // White bodies; higher puffs are lit more strongly.
        for (const Puff &f : puffs)
            drawPuff(p, f.pos, f.r, QColor(250, 252, 255), c.density * (0.45 + 0.5 * f.lift));
        // Sunlit caps, nudged up and towards the flare in the top left.
        for (const Puff &f : puffs) {
            if (f.lift < 0.4)
                continue;
            drawPuff(p, f.pos + QPointF(-f.r * 0.18, -f.r * 0.25), f.r * 0.55, QColor(255, 255, 253),
                     c.density * 0.7 * f.lift);
        }
        // Fade out everything below the base line.
        QLinearGradient bottom(0, c.base.y() - c.height * 0.15, 0, c.base.y() + c.height * 0.12);
        bottom.setColorAt(0.0, QColor(0, 0, 0, 255));
        bottom.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(layer.rect(), bottom);
    }
    QPainter out(&target);
    out.drawImage(0, 0, layer);
}

// Thin wisps of high cloud: long flat ellipses, blurred later with the rest.
void drawWisp(QPainter &p, QPointF centre, double length, double thickness, double angleDeg, double opacity,
              Random &rng)
{
    p.save();
    p.translate(centre);
    p.rotate(angleDeg);
    const int pieces = 12;
    for (int i = 0; i < pieces; ++i) {
        const double t = (i + 0.5) / pieces - 0.5;
        const double x = t * length + rng.range(-6, 6);
        const double y = rng.range(-thickness * 0.35, thickness * 0.35);
        const double rx = length / pieces * rng.range(1.2, 2.2);
        const double ry = thickness * rng.range(0.45, 1.0) * (1.0 - std::abs(t) * 1.3);
        if (ry <= 0.5)
            continue;
        QRadialGradient g(QPointF(0, 0), 1.0);
        g.setColorAt(0.0, QColor(255, 255, 255, static_cast<int>(255 * opacity)));
        g.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.save();
        p.translate(x, y);
        p.scale(rx, ry);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
        p.restore();
    }
    p.restore();
}

// The clouds are placed by hand around the places where the menu's buttons
// stand; only their shapes come from the generator.
void drawClouds(QPainter &target)
{
    Random rng(20240917);

    QImage layer = transparentLayer();
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // High, thin wisps in the upper sky.
        drawWisp(p, QPointF(300, 28), 320, 16, -3, 0.30, rng);
        drawWisp(p, QPointF(150, 165), 240, 14, 4, 0.28, rng);
        drawWisp(p, QPointF(430, 195), 230, 12, -5, 0.26, rng);
        drawWisp(p, QPointF(246, 344), 140, 10, -2, 0.18, rng);
    }

    const Cloud clouds[] = {
        {QPointF(468, 152), 160, 70, 0.85, 22}, // upper right, behind the end of the title
        {QPointF(76, 272), 130, 36, 0.75, 16},  // left, below the first button
        {QPointF(268, 246), 80, 18, 0.55, 8},   // small, between the first and second buttons
        {QPointF(458, 306), 130, 46, 0.75, 16}, // right, above the third button
        {QPointF(84, 382), 170, 50, 0.85, 20},  // lower left
        {QPointF(418, 450), 120, 50, 0.85, 14}, // lower right
        {QPointF(24, 474), 200, 74, 0.95, 22},  // horizon bank, left
        {QPointF(282, 494), 340, 48, 0.90, 30}, // horizon bank, middle, low under the last button
        {QPointF(556, 480), 150, 50, 0.95, 16}, // horizon bank, right
    };
    for (const Cloud &c : clouds)
        drawCloud(layer, c, rng);

    blurImage(layer, 2);
    target.drawImage(0, 0, layer);
}

// A regular hexagon, the shape the aperture blades leave in a lens ghost.
QPolygonF hexagon(QPointF centre, double radius, double rotationDeg)
{
    QPolygonF poly;
    for (int i = 0; i < 6; ++i) {
        const double a = (rotationDeg + 60.0 * i) * kPi / 180.0;
        poly << QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
    }
    return poly;
}

QPointF alongGhostAxis(double t)
{
    return kFlareCentre + (kGhostAxisEnd - kFlareCentre) * t;
}

// The bright flare itself: a wide warm glow, a hot core, a few thin rays and
// a horizontal streak.  Drawn with additive-looking "screen" blending so it
// brightens the sky without greying it.
void drawFlare(QPainter &p)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(Qt::NoPen);

    // Wide soft glow.
    {
        QRadialGradient g(kFlareCentre, 210);
        g.setColorAt(0.00, QColor(255, 246, 214, 200));
        g.setColorAt(0.18, QColor(255, 236, 190, 110));
        g.setColorAt(0.45, QColor(255, 226, 170, 38));
        g.setColorAt(1.00, QColor(255, 220, 160, 0));
        p.setBrush(g);
        p.drawEllipse(kFlareCentre, 210.0, 210.0);
    }

    // Rays: long thin wedges fanning out from the centre.
    {
        Random rng(7331);
        const int rays = 14;
        for (int i = 0; i < rays; ++i) {
            const double angle = 360.0 * i / rays + rng.range(-9, 9);
            const double length = rng.range(60, 135);
            const double halfWidth = rng.range(1.2, 2.6);
            p.save();
            p.translate(kFlareCentre);
            p.rotate(angle);
            QLinearGradient g(0, 0, length, 0);
            g.setColorAt(0.0, QColor(255, 250, 230, 150));
            g.setColorAt(1.0, QColor(255, 250, 230, 0));
            p.setBrush(g);
            QPolygonF wedge;
            wedge << QPointF(0, -halfWidth) << QPointF(length, 0) << QPointF(0, halfWidth);
            p.drawPolygon(wedge);
            p.restore();
        }
    }

    // A faint horizontal streak.
    {
        p.save();
        p.translate(kFlareCentre);
        p.scale(1.0, 0.035);
        QRadialGradient g(QPointF(0, 0), 230);
        g.setColorAt(0.0, QColor(255, 248, 225, 170));
        g.setColorAt(1.0, QColor(255, 248, 225, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), 230.0, 230.0);
        p.restore();
    }

    // The hot white core.
    {
        QRadialGradient g(kFlareCentre, 34);
        g.setColorAt(0.00, QColor(255, 255, 255, 255));
        g.setColorAt(0.30, QColor(255, 255, 246, 245));
        g.setColorAt(0.60, QColor(255, 244, 210, 120));
        g.setColorAt(1.00, QColor(255, 236, 190, 0));
        p.setBrush(g);
        p.drawEllipse(kFlareCentre, 34.0, 34.0);
    }

    // A thin halo ring around the flare.
    {
        QRadialGradient g(kFlareCentre, 96);
        g.setColorAt(0.80, QColor(255, 240, 210, 0));
        g.setColorAt(0.90, QColor(255, 240, 210, 34));
        g.setColorAt(1.00, QColor(255, 240, 210, 0));
        p.setBrush(g);
        p.drawEllipse(kFlareCentre, 96.0, 96.0);
    }
    p.restore();
}

// A ring ghost: a thin luminous band with a tinted edge.
void drawRingGhost(QPainter &p, QPointF centre, double radius, QColor tint, int alpha)
{
    QRadialGradient g(centre, radius);
    QColor c = tint;
    c.setAlpha(0);
    g.setColorAt(0.00, c);
    g.setColorAt(0.70, c);
    c.setAlpha(alpha / 3);
    g.setColorAt(0.84, c);
    c.setAlpha(alpha);
    g.setColorAt(0.94, c);
    c.setAlpha(0);
    g.setColorAt(1.00, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A hexagonal ghost: a faintly filled hexagon, slightly brighter at its rim.
void drawHexGhost(QPainter &p, QPointF centre, double radius, QColor tint, int alpha)
{
    QRadialGradient g(centre, radius);
    QColor c = tint;
    c.setAlpha(alpha / 2);
    g.setColorAt(0.0, c);
    c.setAlpha(alpha);
    g.setColorAt(1.0, c);
    p.setBrush(g);
    QColor edge = tint;
    edge.setAlpha(std::min(255, alpha * 2));
    p.setPen(QPen(edge, 1.0));
    p.drawPolygon(hexagon(centre, radius, 12.0));
}

// The ghosts the lens throws along the diagonal from the flare towards the
// lower right.  Those that fall near the buttons are kept very faint; the
// brighter ones lie in the empty lower right corner.
void drawGhosts(QPainter &target)
{
    QImage layer = transparentLayer();
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        drawHexGhost(p, alongGhostAxis(0.30), 6, QColor(255, 240, 200), 34);
        drawHexGhost(p, alongGhostAxis(0.40), 9, QColor(200, 255, 220), 28);
        drawRingGhost(p, alongGhostAxis(0.50), 13, QColor(190, 230, 255), 36);
        drawHexGhost(p, alongGhostAxis(0.66), 11, QColor(210, 200, 255), 26);
        drawHexGhost(p, alongGhostAxis(0.86), 16, QColor(255, 230, 200), 40);
        drawRingGhost(p, alongGhostAxis(0.95), 40, QColor(200, 255, 230), 70);
        drawRingGhost(p, alongGhostAxis(1.03), 72, QColor(230, 210, 255), 56);
    }
    // A touch of blur takes the hard digital edge off the ghosts.
    blurImage(layer, 1);
    target.save();
    target.setCompositionMode(QPainter::CompositionMode_Screen);
    target.drawImage(0, 0, layer);
    target.restore();
}

// Loads Liberation Serif Bold from the font file when it is there, so the
// title looks the same whatever fontconfig would pick, and falls back to the
// family name otherwise.
QFont titleFont(int pixelSize)
{
    static QString family;
    static bool looked = false;
    if (!looked) {
        looked = true;
        const char *candidates[] = {
            "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
        };
        for (const char *path : candidates) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id >= 0) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) {
                    family = families.first();
                    break;
                }
            }
        }
        if (family.isEmpty()) {
            std::fprintf(stderr, "make_background: warning: LiberationSerif-Bold.ttf not found, "
                                 "using the \"Liberation Serif\" family from the system\n");
            family = QStringLiteral("Liberation Serif");
        }
    }
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Draws the three title lines centred across the upper third.  A soft pale
// halo is laid under the letters first so the black type stands clear of the
// flare's rays and the clouds behind it.
bool drawTitle(QPainter &target)
{
    const QStringList lines = {
        QStringLiteral("Изучение циклических операторов языка Pascal"),
        QStringLiteral("для решения алгебратческих и трансцендентных"),
        QStringLiteral("уравнений"),
    };

    // The largest size from 28 px down at which the longest line leaves at
    // least 16 px free on each side.
    const int maxTextWidth = kWidth - 2 * 16;
    QFont font = titleFont(28);
    for (int size = 28; size >= 18; --size) {
        font = titleFont(size);
        const QFontMetrics fm(font);
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest <= maxTextWidth)
            break;
    }

    const QFontMetrics fm(font);
    const int lineStep = static_cast<int>(std::lround(fm.height() * 1.15));
    const int blockHeight = lineStep * (static_cast<int>(lines.size()) - 1) + fm.ascent() + fm.descent();
    const int top = 50;
    if (top + blockHeight > kTitleBottomLimit) {
        std::fprintf(stderr, "make_background: the title does not fit above y = %d\n", kTitleBottomLimit);
        return false;
    }

    QPainterPath path;
    for (int i = 0; i < lines.size(); ++i) {
        const int advance = fm.horizontalAdvance(lines[i]);
        const double x = (kWidth - advance) / 2.0;
        const double baseline = top + fm.ascent() + i * lineStep;
        path.addText(QPointF(x, baseline), font, lines[i]);
    }

    // The halo: the letters filled and stroked in white, then blurred.
    QImage halo = transparentLayer();
    {
        QPainter p(&halo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 200), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawPath(path);
    }
    blurImage(halo, 4);
    target.drawImage(0, 0, halo);

    // The letters themselves, drawn as text so the glyph renderer gives them
    // crisp antialiased edges.
    target.save();
    target.setRenderHint(QPainter::TextAntialiasing);
    target.setFont(font);
    target.setPen(QColor(0, 0, 0));
    for (int i = 0; i < lines.size(); ++i) {
        const int advance = fm.horizontalAdvance(lines[i]);
        const double x = (kWidth - advance) / 2.0;
        const double baseline = top + fm.ascent() + i * lineStep;
        target.drawText(QPointF(x, baseline), lines[i]);
    }
    target.restore();
    return true;
}

// libjpeg reports fatal errors through error_exit; this one jumps back to
// writeJpeg instead of ending the process.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Writes the image as a baseline JFIF JPEG with three YCbCr components.
bool writeJpeg(const QImage &source, const char *path)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);

    std::FILE *file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "make_background: cannot open %s for writing: %s\n", path, std::strerror(errno));
        return false;
    }

    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    if (setjmp(err.jump)) {
        std::fprintf(stderr, "make_background: libjpeg failed writing %s: %s\n", path, err.message);
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return false;
    }

    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults already give JFIF, YCbCr and a sequential (baseline) scan.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    cinfo.optimize_coding = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 72;
    cinfo.Y_density = 72;

    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "make_background: error closing %s: %s\n", path, std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argc > 0 ? argv[0] : "make_background");
        return 2;
    }
    const char *outputPath = argv[1];

    // Text needs a QGuiApplication; the offscreen platform lets the tool run
    // without a display, for example during a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawSky(p);
        drawClouds(p);
        drawFlare(p);
        drawGhosts(p);
        if (!drawTitle(p))
            return 1;
    }

    if (!writeJpeg(image, outputPath)) {
        std::remove(outputPath);
        return 1;
    }
    return 0;
}
