// Draws the program's pictures: the application and toolbar icons and the frame's wallpaper.
// Run at build time: trev-artwork OUTPUT_FOLDER. Icons are 32x32 Windows icon files with the
// names the program's windows use; the wallpaper is a bitmap.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int S = 32;

QPen outline(QColor c, qreal w = 1.4) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void cow(QPainter& p) {  // a beef animal's head
  const QColor hide(70, 45, 30), dark(40, 25, 15);
  p.setPen(outline(dark));
  p.setBrush(QColor(235, 230, 215));
  p.drawEllipse(QRectF(3, 7, 8, 5));   // ears
  p.drawEllipse(QRectF(21, 7, 8, 5));
  QPainterPath head;
  head.moveTo(9, 6);
  head.cubicTo(9, 2, 23, 2, 23, 6);
  head.lineTo(22, 20);
  head.cubicTo(22, 26, 10, 26, 10, 20);
  head.closeSubpath();
  p.setBrush(hide);
  p.drawPath(head);
  p.setBrush(QColor(215, 160, 140));
  p.drawRoundedRect(QRectF(10, 19, 12, 10), 4, 4);  // muzzle
  p.setBrush(dark);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(12.5, 22.5, 2.2, 2.2));
  p.drawEllipse(QRectF(17.3, 22.5, 2.2, 2.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(11.5, 11, 3, 3));
  p.drawEllipse(QRectF(17.5, 11, 3, 3));
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(12.3, 11.8, 1.6, 1.6));
  p.drawEllipse(QRectF(18.3, 11.8, 1.6, 1.6));
}

void digits(QPainter& p) {  // conversions
  p.setPen(outline(QColor(30, 80, 150)));
  p.setBrush(QColor(225, 238, 252));
  p.drawRoundedRect(QRectF(1.5, 5.5, 29, 21), 4, 4);
  QFont f("DejaVu Sans");
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(30, 80, 150));
  p.drawText(QRectF(1, 5, 30, 22), Qt::AlignCenter, "123");
}

void calculator(QPainter& p, QColor body) {
  p.setPen(outline(body.darker(160)));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(5.5, 1.5, 21, 29), 3, 3);
  p.setBrush(QColor(200, 225, 190));
  p.drawRect(QRectF(8.5, 4.5, 15, 6));
  p.setPen(Qt::NoPen);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      p.setBrush(r == 3 && c == 2 ? QColor(230, 120, 40) : QColor(245, 245, 245));
      p.drawRoundedRect(QRectF(8.5 + c * 5.2, 13 + r * 4.3, 4, 3.2), 0.8, 0.8);
    }
}

void diary(QPainter& p) {  // calendar
  p.setPen(outline(QColor(120, 30, 30)));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(3.5, 5.5, 25, 24), 3, 3);
  p.setBrush(QColor(200, 50, 45));
  p.drawRoundedRect(QRectF(3.5, 5.5, 25, 8), 3, 3);
  p.drawRect(QRectF(3.5, 9.5, 25, 4));
  p.setPen(outline(QColor(80, 80, 80), 2));
  p.drawLine(QPointF(10, 3), QPointF(10, 8));
  p.drawLine(QPointF(22, 3), QPointF(22, 8));
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(60, 60, 60));
  p.drawText(QRectF(3, 13, 26, 16), Qt::AlignCenter, "31");
}

void amortization(QPainter& p) {  // falling balance in bars
  p.setPen(Qt::NoPen);
  const QColor c(40, 130, 80);
  for (int i = 0; i < 5; ++i) {
    qreal h = 24 - i * 4.5;
    p.setBrush(i % 2 ? c.lighter(125) : c);
    p.drawRect(QRectF(3 + i * 5.4, 29 - h, 4.4, h));
  }
  p.setPen(outline(QColor(60, 60, 60), 1.2));
  p.drawLine(QPointF(2, 29.5), QPointF(30, 29.5));
}

void loans(QPainter& p) {  // a rising line on a chart
  p.setPen(outline(QColor(120, 120, 120), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 3.5, 27, 25));
  p.setPen(QPen(QColor(220, 220, 220), 1));
  for (int y = 9; y < 28; y += 6) p.drawLine(QPointF(3, y + 0.5), QPointF(29, y + 0.5));
  QPainterPath line;
  line.moveTo(5, 24);
  line.lineTo(11, 19);
  line.lineTo(16, 21);
  line.lineTo(21, 12);
  line.lineTo(27, 7);
  p.setPen(outline(QColor(210, 120, 20), 2.4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
}

void coins(QPainter& p) {
  auto coin = [&](qreal x, qreal y, QColor c) {
    p.setPen(outline(c.darker(170), 1.2));
    for (int k = 3; k >= 0; --k) {
      p.setBrush(k ? c.darker(115) : c);
      p.drawEllipse(QRectF(x, y + k * 2.5, 14, 6));
    }
  };
  coin(2, 14, QColor(205, 160, 50));
  coin(15, 10, QColor(190, 190, 195));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 150, 70));
  p.drawRect(QRectF(6, 2.5, 20, 9));  // a note behind
  p.setBrush(QColor(150, 200, 120));
  p.drawEllipse(QRectF(13, 4, 6, 6));
}

void tractor(QPainter& p) {
  const QColor body(40, 140, 60), dark(30, 30, 30);
  p.setPen(outline(body.darker(170)));
  p.setBrush(body);
  p.drawRect(QRectF(5.5, 13.5, 18, 7));      // bonnet and body
  p.drawRect(QRectF(15.5, 5.5, 9, 9));       // cab
  p.setBrush(QColor(190, 225, 245));
  p.drawRect(QRectF(17.5, 7.5, 5, 5));
  p.setPen(outline(dark, 2));
  p.drawLine(QPointF(8, 13), QPointF(8, 8));  // exhaust
  p.setPen(outline(dark));
  p.setBrush(QColor(60, 60, 60));
  p.drawEllipse(QRectF(15, 15, 14, 14));     // big back wheel
  p.drawEllipse(QRectF(2, 20, 9, 9));
  p.setBrush(QColor(230, 190, 40));
  p.drawEllipse(QRectF(19.5, 19.5, 5, 5));
  p.drawEllipse(QRectF(4.8, 22.8, 3.4, 3.4));
}

void gear(QPainter& p) {  // machine replacement
  QPainterPath g;
  const QPointF c(16, 16);
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    qreal a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
    qreal r = i % 2 ? 10.5 : 14;
    QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r), p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
    if (i == 0) g.moveTo(p0); else g.lineTo(p0);
    g.lineTo(p1);
  }
  g.closeSubpath();
  g.addEllipse(c, 4.5, 4.5);
  g.setFillRule(Qt::OddEvenFill);
  p.setPen(outline(QColor(60, 70, 85)));
  p.setBrush(QColor(140, 155, 175));
  p.drawPath(g);
}

void telephone(QPainter& p) {
  p.setPen(outline(QColor(40, 40, 40)));
  p.setBrush(QColor(60, 60, 65));
  QPainterPath base;
  base.moveTo(6, 28);
  base.lineTo(9, 16);
  base.lineTo(23, 16);
  base.lineTo(26, 28);
  base.closeSubpath();
  p.drawPath(base);
  p.drawRoundedRect(QRectF(2.5, 7.5, 27, 6), 3, 3);  // handset
  p.setBrush(QColor(230, 230, 230));
  p.drawEllipse(QRectF(11.5, 18.5, 9, 8));
  p.setBrush(QColor(60, 60, 65));
  p.drawEllipse(QRectF(14.5, 21, 3, 3));
}

void exitDoor(QPainter& p) {
  p.setPen(outline(QColor(90, 60, 30)));
  p.setBrush(QColor(170, 120, 70));
  p.drawRect(QRectF(5.5, 3.5, 14, 25));
  p.setBrush(QColor(240, 200, 80));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(15, 15, 2.6, 2.6));
  p.setPen(outline(QColor(200, 40, 40), 2.6));
  p.drawLine(QPointF(19, 16), QPointF(29, 16));
  p.drawLine(QPointF(25, 11.5), QPointF(29.5, 16));
  p.drawLine(QPointF(25, 20.5), QPointF(29.5, 16));
}

// The chosen and not-chosen marks of a list's rows (the coinage chooser's denominations).
void tick(QPainter& p) {
  p.setPen(outline(QColor(40, 140, 50), 4.2));
  p.drawLine(QPointF(6, 17), QPointF(13, 24));
  p.drawLine(QPointF(13, 24), QPointF(26, 8));
}
void cross(QPainter& p) {
  p.setPen(outline(QColor(200, 40, 40), 4.2));
  p.drawLine(QPointF(8, 8), QPointF(24, 24));
  p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void picker(QPainter& p) {  // the program: a leaf over a field
  QRadialGradient bg(QPointF(12, 10), 22);
  bg.setColorAt(0, QColor(120, 190, 90));
  bg.setColorAt(1, QColor(40, 110, 50));
  p.setPen(outline(QColor(30, 80, 35)));
  p.setBrush(bg);
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  p.setPen(QPen(QColor(230, 200, 90), 1.6));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(3 + i * 6, 29), QPointF(12 + i * 5, 21));
  QPainterPath leaf;
  leaf.moveTo(9, 20);
  leaf.cubicTo(8, 9, 18, 4, 26, 5);
  leaf.cubicTo(26, 14, 19, 21, 9, 20);
  p.setPen(outline(QColor(245, 250, 235), 1.2));
  p.setBrush(QColor(250, 252, 240));
  p.drawPath(leaf);
  p.setPen(outline(QColor(60, 130, 60), 1.2));
  p.drawLine(QPointF(10, 19), QPointF(22, 9));
}

bool icon(const QDir& out, const char* name, const std::function<void(QPainter&)>& draw) {
  QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  const QString file = out.filePath(name);
  if (!img.convertToFormat(QImage::Format_ARGB32).save(file, "ICO")) {
    std::fprintf(stderr, "trev-artwork: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

bool wallpaper(const QDir& out) {
  const int W = 1600, H = 1000;
  QImage img(W, H, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, H * 0.6);
  sky.setColorAt(0, QColor(104, 150, 196));
  sky.setColorAt(0.7, QColor(190, 212, 226));
  sky.setColorAt(1, QColor(236, 226, 200));
  p.fillRect(img.rect(), sky);
  QRadialGradient sun(QPointF(W * 0.78, H * 0.26), 200);
  sun.setColorAt(0, QColor(255, 248, 220, 230));
  sun.setColorAt(0.12, QColor(255, 240, 200, 160));
  sun.setColorAt(1, QColor(255, 240, 200, 0));
  p.fillRect(img.rect(), sun);
  // distant hills, then fields that come closer and warmer
  const QColor bands[] = {QColor(128, 150, 130), QColor(150, 170, 98), QColor(196, 178, 96), QColor(122, 156, 72),
                          QColor(170, 150, 74),  QColor(96, 134, 58)};
  for (int i = 0; i < 6; ++i) {
    const qreal base = H * (0.50 + i * 0.085);
    QPainterPath hill;
    hill.moveTo(0, base + 20);
    hill.cubicTo(W * 0.25, base - 60 + (i % 2) * 40, W * 0.6, base + 50 - (i % 3) * 20, W, base - 30 + i * 6);
    hill.lineTo(W, H);
    hill.lineTo(0, H);
    hill.closeSubpath();
    p.fillPath(hill, bands[i]);
    // rows on the nearer fields, running towards a point beyond the horizon
    if (i >= 2) {
      p.save();
      p.setClipPath(hill);
      p.setPen(QPen(bands[i].darker(108), 1.5));
      const QPointF far(W * (0.3 + 0.15 * i), H * 0.38);
      for (int k = -30; k <= 60; ++k) p.drawLine(far, QPointF(k * 45.0, H + 200));
      p.restore();
    }
  }
  // a windmill on the far ridge
  const QPointF mill(W * 0.22, H * 0.505);
  p.setPen(QPen(QColor(70, 70, 70), 3));
  p.drawLine(mill + QPointF(-14, 0), mill + QPointF(0, -110));
  p.drawLine(mill + QPointF(14, 0), mill + QPointF(0, -110));
  p.drawLine(mill + QPointF(-10, -30), mill + QPointF(10, -30));
  p.drawLine(mill + QPointF(-6, -70), mill + QPointF(6, -70));
  const QPointF hub = mill + QPointF(0, -112);
  p.setPen(QPen(QColor(80, 80, 80), 2));
  for (int b = 0; b < 12; ++b) {
    qreal a = b * M_PI / 6;
    p.drawLine(hub, hub + QPointF(std::cos(a) * 28, std::sin(a) * 28));
  }
  p.setBrush(QColor(90, 90, 90));
  p.drawEllipse(hub, 4, 4);
  p.end();
  const QString file = out.filePath("Trev.bmp");
  if (!img.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) {
    std::fprintf(stderr, "trev-artwork: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: trev-artwork OUTPUT_FOLDER\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(".");
  bool ok = true;
  ok &= icon(out, "picker.ico", picker);
  ok &= icon(out, "Angus.ico", cow);
  ok &= icon(out, "123.ico", digits);
  ok &= icon(out, "Tincalc.ico", [](QPainter& p) { calculator(p, QColor(80, 85, 95)); });
  ok &= icon(out, "Calc.ico", [](QPainter& p) { calculator(p, QColor(50, 100, 160)); });
  ok &= icon(out, "Diary.ico", diary);
  ok &= icon(out, "Patt06e.ico", amortization);
  ok &= icon(out, "Line01m.ico", loans);
  ok &= icon(out, "Betstaat.ico", coins);
  ok &= icon(out, "Kleingld.ico", coins);
  ok &= icon(out, "Smalltik.ico", tick);
  ok &= icon(out, "Smcross.ico", cross);
  ok &= icon(out, "Tract00a.ico", tractor);
  ok &= icon(out, "Mech01b.ico", gear);
  ok &= icon(out, "Telefoon.ico", telephone);
  ok &= icon(out, "Exit03.ico", exitDoor);
  ok &= wallpaper(out);
  return ok ? 0 : 1;
}
