// make_resources OUTDIR
// Draws the program's own pictures and writes its sounds: the seven round
// flags of the language window, the program and tray icons, the no-photo and
// photo-error pictures, and three short tones. The files are kept in
// resources/; run this again only to change them:
//   g++ -std=c++20 -fPIC make_resources.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_resources
//   QT_QPA_PLATFORM=offscreen ./make_resources ..

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// Output directory, set once in main from argv[1] before any drawing; save and wave both resolve
// their file names against it.
QString g_out;

// A null format lets QImage pick the type from the file suffix, and quality -1 keeps the writer's
// default.
void save(const QImage &image, const QString &name, const char *format = nullptr, int quality = -1)
{
    const QString path = QDir(g_out).filePath(name);
    // Any failed write aborts through qFatal, so a run either writes every file or stops at the
    // first one it cannot write.
    if (!image.save(path, format, quality))
        qFatal("cannot write %s", qPrintable(path));
}

// --- flags: drawn on a square, clipped to a circle with a thin rim ---

using Painter = std::function<void(QPainter &, qreal)>;

// Each flag is drawn at four times its final size (128 px) and smoothly scaled down to 32 px,
// which softens the circle's edge.
QImage roundFlag(const Painter &draw)
{
    constexpr int size = 32;
    QImage image(size * 4, size * 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = image.width();
        QPainterPath circle;
        // The circle is inset by 2 px because the 4 px rim pen is centred on this outline: half
        // its width reaches exactly to the image edge at 0 and 128.
        circle.addEllipse(QRectF(2, 2, s - 4, s - 4));
        p.setClipPath(circle);
        draw(p, s);
        // Clipping is turned off before the rim is drawn; otherwise the clip circle would cut away
        // the outer half of the pen.
        p.setClipping(false);
        p.setPen(QPen(QColor(90, 90, 90, 160), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
    }
    // After the 4:1 reduction the 4 px rim is about 1 px wide.
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Each colour takes the next weight, so the two lists are read in step, and it fills a share of s
// proportional to that weight.
void stripes(QPainter &p, qreal s, Qt::Orientation orientation, std::initializer_list<QColor> colours,
             std::initializer_list<qreal> weights)
{
    qreal total = 0;
    for (qreal w : weights)
        total += w;
    qreal at = 0;
    auto weight = weights.begin();
    for (const QColor &colour : colours) {
        // With weights {2, 3} and s = 128, total is 5, so the first band is 51.2 wide and the
        // second is 76.8 wide, starting at 51.2.
        const qreal length = s * *weight++ / total;
        const QRectF band =
            orientation == Qt::Vertical ? QRectF(at, 0, length + 0.5, s) : QRectF(0, at, s, length + 0.5);
        p.fillRect(band, colour);
        at += length;
    }
}

void flags()
{
    const QColor red(200, 16, 46), blue(0, 36, 125), white(Qt::white), yellow(255, 205, 0);

    save(roundFlag([&](QPainter &p, qreal s) {
             stripes(p, s, Qt::Vertical, {QColor(0, 102, 0), QColor(218, 41, 28)}, {2, 3});
             // A plain disc where the coat of arms sits.
             p.setPen(QPen(QColor(255, 204, 0), s / 24));
             p.setBrush(QColor(255, 255, 255));
             // The disc sits at 0.4 of the width, and its pen is s/24 wide.
             p.drawEllipse(QPointF(s * 0.4, s / 2), s / 6, s / 6);
         }),
         QStringLiteral("flags/pt.png"));

    save(roundFlag([&](QPainter &p, qreal s) {
             p.fillRect(QRectF(0, 0, s, s), QColor(0, 151, 57));
             QPolygonF diamond({QPointF(s * 0.06, s / 2), QPointF(s / 2, s * 0.2), QPointF(s * 0.94, s / 2),
                                QPointF(s / 2, s * 0.8)});
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(254, 221, 0));
             p.drawPolygon(diamond);
             p.setBrush(QColor(1, 33, 105));
             p.drawEllipse(QPointF(s / 2, s / 2), s * 0.19, s * 0.19);
             p.setPen(QPen(white, s / 28));
             // Arc angles are in sixteenths of a degree: the arc starts at 30° and spans 120°.
             p.drawArc(QRectF(s * 0.28, s * 0.42, s * 0.5, s * 0.4), 30 * 16, 120 * 16);
         }),
         QStringLiteral("flags/br.png"));

    // Painting order matters here: wide white diagonals, then narrow red ones over them, then a
    // white cross 0.2 wide, and finally a red cross 0.12 wide centred on it. This leaves a white
    // edge 0.04 wide on each side of the red.
    save(roundFlag([&](QPainter &p, qreal s) {
             p.fillRect(QRectF(0, 0, s, s), blue);
             p.setPen(QPen(white, s * 0.2));
             p.drawLine(QPointF(0, 0), QPointF(s, s));
             p.drawLine(QPointF(s, 0), QPointF(0, s));
             p.setPen(QPen(red, s * 0.07));
             p.drawLine(QPointF(0, 0), QPointF(s, s));
             p.drawLine(QPointF(s, 0), QPointF(0, s));
             p.fillRect(QRectF(s * 0.4, 0, s * 0.2, s), white);
             p.fillRect(QRectF(0, s * 0.4, s, s * 0.2), white);
             p.fillRect(QRectF(s * 0.44, 0, s * 0.12, s), red);
             p.fillRect(QRectF(0, s * 0.44, s, s * 0.12), red);
         }),
         QStringLiteral("flags/uk.png"));

    save(roundFlag([&](QPainter &p, qreal s) {
             stripes(p, s, Qt::Vertical, {QColor(0, 35, 149), white, QColor(237, 41, 57)}, {1, 1, 1});
         }),
         QStringLiteral("flags/fr.png"));

    save(roundFlag([&](QPainter &p, qreal s) {
             stripes(p, s, Qt::Horizontal, {QColor(20, 20, 20), QColor(221, 0, 0), yellow}, {1, 1, 1});
         }),
         QStringLiteral("flags/de.png"));

    save(roundFlag([&](QPainter &p, qreal s) {
             // Weights {1, 2, 1} make the middle band twice as tall; at s = 128 the bands are 32,
             // 64 and 32 px.
             stripes(p, s, Qt::Horizontal, {QColor(170, 21, 27), QColor(241, 191, 0), QColor(170, 21, 27)},
                     {1, 2, 1});
         }),
         QStringLiteral("flags/es.png"));

    save(roundFlag([&](QPainter &p, qreal s) {
             stripes(p, s, Qt::Vertical, {QColor(0, 146, 70), white, QColor(206, 43, 55)}, {1, 1, 1});
         }),
         QStringLiteral("flags/it.png"));
}

// --- program and tray icons: an address card; the locked one with a padlock ---

QImage card(int size, bool locked)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(20, 60, 120), s / 24));
    p.setBrush(QColor(60, 130, 210));
    // The card and its outline are drawn straight at the requested size, unlike the flags, which
    // are drawn large and scaled down.
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.14, s * 0.88, s * 0.72), s * 0.1, s * 0.1);
    // A person on the card.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s * 0.32, s * 0.4), s * 0.1, s * 0.1);
    // A pie from 0° spanning 180° is the upper half of the ellipse, which forms the person's
    // shoulders.
    p.drawPie(QRectF(s * 0.16, s * 0.52, s * 0.32, s * 0.34), 0, 180 * 16);
    // Lines of text.
    p.setBrush(QColor(220, 235, 250));
    // Three bars with their tops at 0.32, 0.46 and 0.60 of the size.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(s * 0.52, s * (0.32 + 0.14 * i), s * 0.32, s * 0.07), s * 0.03, s * 0.03);
    if (locked) {
        p.setPen(QPen(QColor(60, 60, 60), s / 14));
        p.setBrush(Qt::NoBrush);
        // The shackle arc is drawn first and its midline (0.59) falls just below the body's top
        // (0.58), so the body covers the arc's ends.
        p.drawArc(QRectF(s * 0.56, s * 0.42, s * 0.3, s * 0.34), 0, 180 * 16);
        p.setPen(QPen(QColor(60, 60, 60), s / 32));
        p.setBrush(QColor(240, 190, 40));
        p.drawRoundedRect(QRectF(s * 0.5, s * 0.58, s * 0.42, s * 0.36), s * 0.05, s * 0.05);
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QPointF(s * 0.71, s * 0.74), s * 0.04, s * 0.04);
    }
    return image;
}

// --- no-photo and photo-error pictures ---

QImage silhouette(int width, int height)
{
    // RGB32 is an opaque format, since these pictures are saved as JPEG, which has no alpha
    // channel.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 241));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(178, 184, 193));
    const qreal w = width, h = height;
    // Both radii come from the width, so the head stays round even though the picture is not
    // square.
    p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.17, w * 0.17);
    // The pie's box reaches 1.32 of the height, so the image's bottom edge cuts off the shoulders;
    // at 161×155 the box starts at y 96.1 and is 108.5 tall.
    p.drawPie(QRectF(w * 0.2, h * 0.62, w * 0.6, h * 0.7), 0, 180 * 16);
    return image;
}

QImage brokenPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(244, 240, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width, h = height;
    // A framed landscape torn in two.
    const QRectF frame(w * 0.2, h * 0.28, w * 0.6, h * 0.44);
    // qMax keeps a visible frame on the small picture: at width 64, w/80 is 0.8 and becomes 1,
    // while at width 161 it is about 2.
    p.setPen(QPen(QColor(150, 150, 150), qMax(1.0, w / 80)));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 200, 170));
    p.drawPolygon(
        QPolygonF({QPointF(frame.left(), frame.bottom()),
                   QPointF(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.45),
                   QPointF(frame.left() + frame.width() * 0.6, frame.bottom())}));
    p.setBrush(QColor(230, 200, 120));
    p.drawEllipse(QPointF(frame.right() - frame.width() * 0.2, frame.top() + frame.height() * 0.25), w * 0.04,
                  w * 0.04);
    // The tear.
    p.setPen(QPen(QColor(244, 240, 236), qMax(2.0, w / 30)));
    p.drawPolyline(QPolygonF({QPointF(w * 0.55, h * 0.24), QPointF(w * 0.48, h * 0.4),
                              QPointF(w * 0.56, h * 0.52), QPointF(w * 0.47, h * 0.76)}));
    // A red cross in the corner.
    p.setPen(QPen(QColor(200, 40, 40), qMax(2.0, w / 36), Qt::SolidLine, Qt::RoundCap));
    // The cross is centred on the frame's bottom-right corner, and each arm reaches r both ways; r
    // is about 9.7 px at width 161.
    const QPointF c(frame.right(), frame.bottom());
    const qreal r = w * 0.06;
    p.drawLine(c - QPointF(r, r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    return image;
}

// --- sounds: 16-bit mono PCM ---

void wave(const QString &name, const std::vector<std::pair<double, double>> &notes)
{
    // Samples per second; the same value goes into the header's rate fields.
    constexpr int rate = 22050;
    std::vector<qint16> samples;
    for (const auto &[frequency, seconds] : notes) {
        // Truncated toward zero: 0.18 s gives 3969 samples. t restarts at zero for each note.
        const int count = int(rate * seconds);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            // A soft attack and a decay, so the tone does not click.
            const double envelope = std::min(1.0, t * 200) * std::exp(-3.0 * t / seconds);
            const double value =
                std::sin(2 * M_PI * frequency * t) * 0.6 + std::sin(4 * M_PI * frequency * t) * 0.15;
            samples.push_back(qint16(value * envelope * 12000));
        }
    }
    QFile file(QDir(g_out).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", plus 24 for the fmt
    // chunk with its header, plus 8 for the data chunk header, which makes 36, plus the samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk: size 16, format 1 (PCM), one channel, sample rate, byte rate (rate × 2), block
    // align 2, and 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    // Samples are written little-endian because of the byte order set above. The file is closed
    // when QFile goes out of scope.
    for (qint16 sample : samples)
        out << sample;
}

} // namespace

int main(int argc, char *argv[])
{
    // Created before any painting; the offscreen platform in the build note lets it start without
    // a display.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        qFatal("usage: make_resources OUTDIR");
    g_out = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates OUTDIR itself. Its result is not checked; a missing folder shows up
    // later as a fatal save error.
    QDir(g_out).mkpath(QStringLiteral("flags"));
    QDir(g_out).mkpath(QStringLiteral("icons"));

    flags();
    // The program icon is 64 px; both tray icons are 32 px and differ only by the padlock.
    save(card(64, false), QStringLiteral("icons/zembra.png"));
    save(card(32, false), QStringLiteral("icons/tray.png"));
    save(card(32, true), QStringLiteral("icons/tray_locked.png"));

    // Big: the thumbnail box (2415 x 2325 twips); small: the birthday list's photo.
    save(silhouette(161, 155), QStringLiteral("semfoto_big.jpg"), "JPG", 90);
    save(silhouette(64, 62), QStringLiteral("semfoto_small.jpg"), "JPG", 90);
    save(brokenPicture(161, 155), QStringLiteral("fotoerro_big.jpg"), "JPG", 90);
    save(brokenPicture(64, 62), QStringLiteral("fotoerro_small.jpg"), "JPG", 90);

    // Each pair is a frequency in Hz and a duration in seconds, played one after another: here 880
    // Hz for 0.18 s, then 660 Hz for 0.3 s.
    wave(QStringLiteral("tarefa.wav"), {{880, 0.18}, {660, 0.3}});
    wave(QStringLiteral("newemail.wav"), {{523, 0.12}, {659, 0.12}, {784, 0.25}});
    wave(QStringLiteral("memo.wav"), {{1046, 0.12}});
    return 0;
}
