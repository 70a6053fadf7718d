// Draws the program's pictures: the application and toolbar icons and the frame's wallpaper.
// Run at build time: trev-artwork OUTPUT_FOLDER. Icons are Windows icon files holding a 16x16 and a
// 32x32 image, with the names the program's windows use; the wallpaper is a bitmap.
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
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

// Every picture is drawn on a 32-unit square. The 16-pixel image is the same drawing at half
// scale with wider strokes, so that its lines stay a whole pixel wide instead of fading.
qreal stroke = 1;

// Every outline width is multiplied by stroke. render sets stroke to 1.5 for images under 32
// pixels, so the default 1.4 becomes 2.1 units. At the 16-pixel scale of one half, that is about
// 1.05 pixels. Pens built directly with QPen skip this widening.
QPen outline(QColor c, qreal w = 1.4) { return QPen(c, w * stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The drawing order gives the layering. The ears go first, so the head's path covers their inner
// ends. The muzzle goes over the head, and each eye is a white disc with a smaller black disc set
// down and right inside it.
void cow(QPainter& p) {  // a beef animal's head
  const QColor hide(70, 45, 30), dark(40, 25, 15);
  p.setPen(outline(dark));
  p.setBrush(QColor(235, 230, 215));
  p.drawEllipse(QRectF(3, 7, 8, 5));  // ears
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
  // The nostrils and eyes are plain fills with no pen. A scaled outline around a 2.2-unit dot
  // would be as wide as the dot itself.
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

// Text is sized in pixels of the 32-unit space, so the painter's scale shrinks it with the rest.
// At 16 pixels the 13-unit font is 6.5 pixels tall. If DejaVu Sans is not installed, QFont picks a
// substitute.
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

// Two icons share this drawing and differ only in body colour; the outline is that colour
// darkened.
void calculator(QPainter& p, QColor body) {
  p.setPen(outline(body.darker(160)));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(5.5, 1.5, 21, 29), 3, 3);
  p.setBrush(QColor(200, 225, 190));
  p.drawRect(QRectF(8.5, 4.5, 15, 6));
  p.setPen(Qt::NoPen);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      // Only the bottom-right key (row 3, column 2) is orange.
      p.setBrush(r == 3 && c == 2 ? QColor(230, 120, 40) : QColor(245, 245, 245));
      // Keys step 5.2 units across and 4.3 down. The last column spans 18.9 to 22.9, inside the
      // display's right edge at 23.5. The last row spans 25.9 to 29.1, inside the body's bottom at
      // 30.5.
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

// Bar heights fall by 4.5 units: 24, 19.5, 15, 10.5 and 6. Every bar stands on y = 29, and the
// last one ends at x = 3 + 4 × 5.4 + 4.4 = 29.
void amortization(QPainter& p) {  // falling balance in bars
  p.setPen(Qt::NoPen);
  const QColor c(40, 130, 80);
  for (int i = 0; i < 5; ++i) {
    qreal h = 24 - i * 4.5;
    // Odd-numbered bars are a lighter shade so that neighbours stay distinct.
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
  // Grid lines fall at y = 9.5, 15.5, 21.5 and 27.5. The half-unit offset puts these one-unit
  // lines on pixel centres at 32 pixels.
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
  // Each coin is a stack of four ellipses drawn from the bottom (k = 3) up, each 2.5 units higher.
  // Every upper disc therefore covers the one below, and only the top disc gets the full colour.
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
  p.drawRect(QRectF(5.5, 13.5, 18, 7));  // bonnet and body
  p.drawRect(QRectF(15.5, 5.5, 9, 9));   // cab
  p.setBrush(QColor(190, 225, 245));
  p.drawRect(QRectF(17.5, 7.5, 5, 5));
  p.setPen(outline(dark, 2));
  p.drawLine(QPointF(8, 13), QPointF(8, 8));  // exhaust
  p.setPen(outline(dark));
  p.setBrush(QColor(60, 60, 60));
  p.drawEllipse(QRectF(15, 15, 14, 14));  // big back wheel
  p.drawEllipse(QRectF(2, 20, 9, 9));
  p.setBrush(QColor(230, 190, 40));
  p.drawEllipse(QRectF(19.5, 19.5, 5, 5));
  p.drawEllipse(QRectF(4.8, 22.8, 3.4, 3.4));
}

void gear(QPainter& p) {  // machine replacement
  QPainterPath g;
  const QPointF c(16, 16);
  const int teeth = 8;
  // There are 16 segments of π/8 each, alternating between tooth tip (radius 14, even i) and gap
  // (radius 10.5, odd i). Each segment is a chord at its own radius. The lineTo from the previous
  // end to this start forms the radial flank: for i = 1, it runs from radius 14 to radius 10.5 at
  // angle π/8.
  for (int i = 0; i < teeth * 2; ++i) {
    qreal a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
    qreal r = i % 2 ? 10.5 : 14;
    QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r), p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
    if (i == 0)
      g.moveTo(p0);
    else
      g.lineTo(p0);
    g.lineTo(p1);
  }
  // Closing joins the last point (radius 10.5 at 2π) back to the first (radius 14 at 0), forming
  // the final flank.
  g.closeSubpath();
  g.addEllipse(c, 4.5, 4.5);
  // The odd-even rule leaves the centre ellipse unfilled, so the axle shows as a hole.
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
  // The dial is a light disc with a dark disc over its middle.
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
  // The red arrow is three strokes: a shaft, then two head strokes that meet at (29.5, 16), just
  // past the shaft's end.
  p.setPen(outline(QColor(200, 40, 40), 2.6));
  p.drawLine(QPointF(19, 16), QPointF(29, 16));
  p.drawLine(QPointF(25, 11.5), QPointF(29.5, 16));
  p.drawLine(QPointF(25, 20.5), QPointF(29.5, 16));
}

void picker(QPainter& p) {  // the program: a leaf over a field
  // The gradient's centre sits up and to the left, so the square looks lit from there.
  QRadialGradient bg(QPointF(12, 10), 22);
  bg.setColorAt(0, QColor(120, 190, 90));
  bg.setColorAt(1, QColor(40, 110, 50));
  p.setPen(outline(QColor(30, 80, 35)));
  p.setBrush(bg);
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  p.setPen(QPen(QColor(230, 200, 90), 1.6));
  // The furrows use a plain QPen, so their width is not widened at 16 pixels. Each runs from the
  // bottom edge up to the right, the starts 6 units apart and the ends 5 apart.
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

// Shapes the newer icons share.

void tick(QPainter& p, QColor c, qreal w, QRectF r = QRectF(4, 6, 24, 20)) {
  QPainterPath t;
  // The tick's three points are fractions of r. With the default rectangle they are (4, 17),
  // (12.64, 26) and (28, 6).
  t.moveTo(r.left(), r.top() + r.height() * 0.55);
  t.lineTo(r.left() + r.width() * 0.36, r.bottom());
  t.lineTo(r.right(), r.top());
  p.setPen(outline(c, w));
  p.setBrush(Qt::NoBrush);
  p.drawPath(t);
}

// The cross is the two diagonals of r. Only the pen matters, since lines take no brush.
void cross(QPainter& p, QColor c, qreal w, QRectF r = QRectF(7, 7, 18, 18)) {
  p.setPen(outline(c, w));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

void arrow(QPainter& p, QPointF from, QPointF to, QColor c, qreal width, qreal head) {
  // The tip lies at to, and the head runs head units back along the shaft. from and to must
  // differ, because d is divided by its length.
  const QPointF d = to - from;
  const qreal len = std::hypot(d.x(), d.y());
  // u is the unit direction of the arrow and n is u turned a quarter turn. Widths are laid out
  // along n.
  const QPointF u = d / len, n(-u.y(), u.x());
  const QPointF base = to - u * head;
  p.setPen(outline(c.darker(140), 1));
  p.setBrush(c);
  QPainterPath a;
  a.moveTo(from + n * width / 2);
  a.lineTo(base + n * width / 2);
  // The head flares to head × 0.8 on each side. For backup, from (16, 1) to (16, 19) with width 5
  // and head 6.5: the base is at y = 12.5, the shaft spans x = 13.5 to 18.5, and the head spans
  // 10.8 to 21.2.
  a.lineTo(base + n * head * 0.8);
  a.lineTo(to);
  a.lineTo(base - n * head * 0.8);
  a.lineTo(base - n * width / 2);
  a.lineTo(from - n * width / 2);
  a.closeSubpath();
  p.drawPath(a);
}

// A sheet of paper with a folded corner.
void sheet(QPainter& p, QRectF r, QColor edge = QColor(105, 110, 120), QColor fill = Qt::white) {
  // The folded corner is 30 % of the shorter side. A 17 × 22 sheet folds 5.1 units.
  const qreal f = std::min(r.width(), r.height()) * 0.3;
  QPainterPath s;
  s.moveTo(r.topLeft());
  s.lineTo(r.right() - f, r.top());
  s.lineTo(r.right(), r.top() + f);
  s.lineTo(r.bottomRight());
  s.lineTo(r.bottomLeft());
  s.closeSubpath();
  p.setPen(outline(edge, 1.2));
  p.setBrush(fill);
  p.drawPath(s);
  // The fold is a grey triangle drawn over the cut corner, with the same pen as the sheet's
  // outline.
  QPainterPath fold;
  fold.moveTo(r.right() - f, r.top());
  fold.lineTo(r.right() - f, r.top() + f);
  fold.lineTo(r.right(), r.top() + f);
  fold.closeSubpath();
  p.setBrush(QColor(215, 218, 224));
  p.drawPath(fold);
}

void magnifier(QPainter& p, QPointF centre, qreal radius) {
  // u is the unit diagonal pointing down and right at 45°.
  const QPointF u(std::sqrt(0.5), std::sqrt(0.5));
  p.setPen(outline(QColor(90, 60, 30), 4.2));
  // The handle runs from just outside the rim to 9 units past it. It is drawn before the lens, so
  // the rim covers its start.
  p.drawLine(centre + u * (radius + 1), centre + u * (radius + 9));
  // The highlight sits up and to the left of the centre by 0.35 of the radius.
  QRadialGradient glass(centre - QPointF(radius, radius) * 0.35, radius * 1.3);
  glass.setColorAt(0, QColor(245, 250, 255));
  glass.setColorAt(1, QColor(170, 205, 235));
  p.setPen(outline(QColor(60, 70, 85), 2.2));
  p.setBrush(glass);
  p.drawEllipse(centre, radius, radius);
}

void printer(QPainter& p, QColor body) {
  p.setPen(outline(QColor(110, 110, 110), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9.5, 3.5, 13, 10));  // paper going in
  p.setPen(outline(body.darker(170)));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2.5, 11.5, 27, 12), 2.5, 2.5);
  p.setPen(outline(QColor(110, 110, 110), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.5, 19.5, 15, 10));  // the printed page
  p.setPen(outline(QColor(150, 150, 150), 1));
  p.drawLine(QPointF(11, 23), QPointF(21, 23));
  p.drawLine(QPointF(11, 26), QPointF(19, 26));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 200, 90));
  p.drawEllipse(QRectF(24, 14, 3, 3));  // power light
}

// An archive box seen from the front, for the backup tool.
void archiveBox(QPainter& p) {
  p.setPen(outline(QColor(110, 75, 35)));
  p.setBrush(QColor(205, 160, 95));
  p.drawRect(QRectF(4.5, 16.5, 23, 13));
  p.setBrush(QColor(225, 185, 120));
  // The lid is one unit wider on each side. It is drawn after the body, so it covers the body's
  // top edge between y = 16.5 and 17.5.
  p.drawRect(QRectF(3.5, 13.5, 25, 4));  // lid
  p.setBrush(QColor(245, 240, 225));
  p.drawRect(QRectF(12.5, 20.5, 7, 4));  // label
}

void backup(QPainter& p) {
  archiveBox(p);
  // The arrow is drawn after the box, so its head shows in front of the box below the lid.
  arrow(p, QPointF(16, 1), QPointF(16, 19), QColor(50, 160, 70), 5, 6.5);
}

void restore(QPainter& p) {
  archiveBox(p);
  // The arrow points the other way from backup's: it starts inside the box and ends at the top
  // edge.
  arrow(p, QPointF(16, 21), QPointF(16, 1), QColor(40, 110, 200), 5, 6.5);
}

void cancelMark(QPainter& p) {  // a red disc with a white cross
  p.setPen(outline(QColor(140, 20, 20)));
  p.setBrush(QColor(210, 45, 40));
  p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  cross(p, Qt::white, 3.6, QRectF(10.5, 10.5, 11, 11));
}

void okMark(QPainter& p) {  // a green disc with a white tick
  p.setPen(outline(QColor(20, 100, 35)));
  p.setBrush(QColor(50, 160, 70));
  p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  tick(p, Qt::white, 3.6, QRectF(9, 10, 14, 12));
}

// At 16 pixels, the 4.8 width becomes 7.2 units, which is 3.6 pixels.
void smallTick(QPainter& p) { tick(p, QColor(30, 150, 50), 4.8); }
void smallCross(QPainter& p) { cross(p, QColor(205, 35, 35), 4.8); }

void smallChange(QPainter& p) {  // loose coins seen from above
  // The shine's centre is shifted up and to the left by a fifth of the coin's size. Its radius is
  // 0.7 of the width. The inner ring is inset 3 units.
  auto coin = [&](QRectF r, QColor c) {
    p.setPen(outline(c.darker(170), 1.2));
    QRadialGradient g(r.center() - QPointF(r.width(), r.height()) * 0.2, r.width() * 0.7);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(c.darker(135), 1));
    p.drawEllipse(r.adjusted(3, 3, -3, -3));
  };
  // Coins are drawn back to front: silver, then gold, then copper covering parts of both.
  coin(QRectF(13.5, 1.5, 16, 16), QColor(190, 190, 198));
  coin(QRectF(1.5, 8.5, 17, 17), QColor(215, 170, 55));
  coin(QRectF(12.5, 14.5, 16, 16), QColor(190, 115, 60));
}

void openFolder(QPainter& p) {  // choose a file
  p.setPen(outline(QColor(150, 110, 20)));
  p.setBrush(QColor(230, 185, 70));
  QPainterPath back;
  back.moveTo(2.5, 26.5);
  back.lineTo(2.5, 6.5);
  back.lineTo(11.5, 6.5);
  back.lineTo(14.5, 9.5);
  back.lineTo(26.5, 9.5);
  back.lineTo(26.5, 26.5);
  back.closeSubpath();
  p.drawPath(back);
  // The front flap slants, and its top reaches x = 30.5, past the back's right edge at 26.5, so it
  // looks opened towards the viewer.
  p.setBrush(QColor(250, 215, 110));
  QPainterPath front;
  front.moveTo(2.5, 26.5);
  front.lineTo(7.5, 14.5);
  front.lineTo(30.5, 14.5);
  front.lineTo(26.5, 26.5);
  front.closeSubpath();
  p.drawPath(front);
}

void zoom(QPainter& p, bool in) {
  // Both icons draw the minus bar; only zoom-in adds the vertical bar that makes a plus.
  magnifier(p, QPointF(13, 13), 10);
  p.setPen(outline(QColor(30, 80, 150), 3));
  p.drawLine(QPointF(8, 13), QPointF(18, 13));
  if (in) p.drawLine(QPointF(13, 8), QPointF(13, 18));
}

void search(QPainter& p) {  // a page looked through a glass
  sheet(p, QRectF(2.5, 1.5, 19, 25));
  p.setPen(outline(QColor(150, 155, 165), 1.2));
  // Text lines sit at y = 7, 11, 15 and 19. The glass is drawn last, so it covers their right
  // ends.
  for (int y = 7; y <= 19; y += 4) p.drawLine(QPointF(5.5, y), QPointF(16.5, y));
  magnifier(p, QPointF(19, 18), 7);
}

// Pages laid out in columns and rows: the previewer's layouts.
void pageGrid(QPainter& p, int columns, int rows) {
  // One column keeps a page 18 units wide. Otherwise, columns share 28 units less the gaps. For 3
  // × 2: width = (28 − 4) / 3 = 8, height = (28 − 2) / 2 = 13, and left = top = 2.
  const qreal gap = 2, width = columns == 1 ? 18 : (28 - gap * (columns - 1)) / columns;
  // pages in one row keep an upright shape rather than stretching to the full height
  const qreal height = rows == 1 ? (columns == 1 ? 28 : 22) : (28 - gap * (rows - 1)) / rows;
  // The offsets centre the whole grid in the 32-unit square. For 2 × 1, the pages are 13 × 22, so
  // left = 2 and top = 5.
  const qreal left = (32 - columns * width - (columns - 1) * gap) / 2,
              top = (32 - rows * height - (rows - 1) * gap) / 2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Each page shrinks half a unit on every side. This keeps the outlines of neighbouring pages
      // apart and puts the edges on half units.
      const QRectF page =
          QRectF(left + c * (width + gap), top + r * (height + gap), width, height).adjusted(0.5, 0.5, -0.5, -0.5);
      p.setPen(outline(QColor(40, 80, 140), 1.2));
      p.setBrush(Qt::white);
      p.drawRect(page);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(90, 140, 205));
      // The header bar is at most 3 units tall, or a fifth of the page height if that is less. For
      // 3 × 2 the page is 12 tall, so the bar is 2.4.
      p.drawRect(QRectF(page.left() + 1.5, page.top() + 1.5, page.width() - 3, std::min(3.0, page.height() / 5)));
    }
}

void pageStack(QPainter& p) {  // the layout button: pages behind one another
  // Sheets are drawn back to front, each 4 units left and 4 down from the last. Only the front
  // sheet is pure white.
  sheet(p, QRectF(10.5, 1.5, 17, 22), QColor(40, 80, 140), QColor(225, 235, 248));
  sheet(p, QRectF(6.5, 5.5, 17, 22), QColor(40, 80, 140), QColor(238, 244, 252));
  sheet(p, QRectF(2.5, 9.5, 17, 21), QColor(40, 80, 140));
}

void selectPages(QPainter& p) {
  sheet(p, QRectF(8.5, 1.5, 17, 22));
  sheet(p, QRectF(3.5, 5.5, 17, 22));
  // The tick's rectangle reaches x = 29, past both sheets, so it reads as a mark laid over them.
  tick(p, QColor(30, 150, 50), 4.2, QRectF(10, 14, 19, 15));
}

void selectNoPages(QPainter& p) {
  sheet(p, QRectF(8.5, 1.5, 17, 22));
  sheet(p, QRectF(3.5, 5.5, 17, 22));
  cross(p, QColor(205, 35, 35), 4.2, QRectF(15, 16, 12, 12));
}

void selectPrinter(QPainter& p) {  // a printer with a list to choose from
  printer(p, QColor(150, 155, 165));
  p.setPen(outline(QColor(20, 60, 130)));
  p.setBrush(QColor(50, 110, 200));
  // The blue badge in the upper right holds three white list lines at y = 4.5, 7.5 and 10.5.
  p.drawEllipse(QRectF(17.5, 0.5, 14, 14));
  p.setPen(outline(Qt::white, 1.6));
  for (qreal y : {4.5, 7.5, 10.5}) p.drawLine(QPointF(21, y), QPointF(28, y));
}

void spreadsheet(QPainter& p) {
  sheet(p, QRectF(3.5, 1.5, 25, 29), QColor(30, 110, 60));
  p.setPen(outline(QColor(40, 140, 70), 1.2));
  p.setBrush(QColor(215, 240, 220));
  p.drawRect(QRectF(7.5, 11.5, 17, 15));
  for (qreal x : {13.5, 19.0}) p.drawLine(QPointF(x, 11.5), QPointF(x, 26.5));
  for (qreal y : {16.5, 21.5}) p.drawLine(QPointF(7.5, y), QPointF(24.5, y));
}

void document(QPainter& p) {
  sheet(p, QRectF(3.5, 1.5, 25, 29), QColor(30, 70, 150));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(45, 95, 185));
  p.drawRect(QRectF(7, 8, 12, 4));
  p.setPen(outline(QColor(70, 110, 190), 1.6));
  // Body lines fall at y = 16, 21 and 26, under the heading block.
  for (int y = 16; y <= 26; y += 5) p.drawLine(QPointF(7.5, y), QPointF(24.5, y));
}

void pdf(QPainter& p) {
  sheet(p, QRectF(3.5, 1.5, 25, 29), QColor(150, 30, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 35));
  // The red band starts at x = 1.5, sticking out past the sheet's left edge at 3.5, and the label
  // is centred on it.
  p.drawRect(QRectF(1.5, 14.5, 26, 11));
  QFont f("DejaVu Sans");
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(1.5, 14.5, 26, 11), Qt::AlignCenter, "PDF");
}

void dropDown(QPainter& p) {
  QPainterPath t;
  t.moveTo(7, 11);
  t.lineTo(25, 11);
  t.lineTo(16, 22);
  t.closeSubpath();
  p.setPen(outline(QColor(40, 40, 40)));
  p.setBrush(QColor(60, 60, 60));
  p.drawPath(t);
}

void envelope(QPainter& p) {
  p.setPen(outline(QColor(120, 100, 50)));
  p.setBrush(QColor(250, 240, 205));
  p.drawRect(QRectF(2.5, 7.5, 27, 18));
  p.setBrush(Qt::NoBrush);
  // The flap's two lines meet at (16, 18). The lower pair, from the bottom corners, stop short of
  // that point.
  p.drawLine(QPointF(2.5, 7.5), QPointF(16, 18));
  p.drawLine(QPointF(29.5, 7.5), QPointF(16, 18));
  p.drawLine(QPointF(2.5, 25.5), QPointF(12, 15));
  p.drawLine(QPointF(29.5, 25.5), QPointF(20, 15));
}

void closeWindow(QPainter& p) {  // a window with a red cross on it
  p.setPen(outline(QColor(50, 70, 100)));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 3.5, 27, 25));
  p.setBrush(QColor(60, 110, 180));
  p.drawRect(QRectF(2.5, 3.5, 27, 6));
  cross(p, QColor(205, 35, 35), 3.6, QRectF(10.5, 13.5, 11, 11));
}

// Its icon still gets written: both images are fully transparent, so every bit of the AND mask is
// set.
void blank(QPainter&) {}  // for buttons that should look like icon buttons without a picture

QImage render(int size, const std::function<void(QPainter&)>& draw) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Drawings use a 32-unit square; this scale maps it onto the requested size, 0.5 for 16 pixels.
  p.scale(size / 32.0, size / 32.0);
  // stroke is shared state that outline reads, so it is set only while draw runs and put back to 1
  // afterwards.
  stroke = size < 32 ? 1.5 : 1;
  draw(p);
  stroke = 1;
  // Painting is ended before the image is converted and read.
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

// An icon file's image: a bitmap of twice the height (colours, then the AND mask), rows bottom up.
QByteArray iconImage(const QImage& img) {
  // Mask rows are one bit per pixel, padded to whole 32-bit words. Both 16 and 32 pixels give 4
  // bytes per row. Colour rows at 4 bytes per pixel need no padding.
  const int w = img.width(), h = img.height(), maskStride = (w + 31) / 32 * 4;
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  // This is a 40-byte BITMAPINFOHEADER. Its height is doubled because the colour image and the
  // mask are stacked. Then come 1 plane, 32 bits per pixel and no compression. The byte count
  // follows: for 32 pixels, 32 × 32 × 4 + 4 × 32 = 4224. The resolution and palette fields are 0.
  s << quint32(40) << qint32(w) << qint32(h * 2) << quint16(1) << quint16(32) << quint32(0)
    << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
  // Rows go bottom up, each pixel written as blue, green, red, alpha.
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x)
      s << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x])) << quint8(qAlpha(line[x]));
  }
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    QByteArray mask(maskStride, '\0');
    for (int x = 0; x < w; ++x)
      if (qAlpha(line[x]) == 0) mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
    s.writeRawData(mask.constData(), mask.size());
  }
  return bytes;
}

bool icon(const QDir& out, const char* name, const std::function<void(QPainter&)>& draw) {
  const QList<QByteArray> images = {iconImage(render(16, draw)), iconImage(render(32, draw))};
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  // This is the icon file header: reserved 0, type 1 for an icon, then the image count.
  s << quint16(0) << quint16(1) << quint16(images.size());
  // Image data starts after the 6-byte header and one 16-byte entry per image: 38 for two images.
  // With a 1128-byte 16-pixel image, the 32-pixel image starts at 1166.
  quint32 offset = 6 + 16 * images.size();
  for (int i = 0; i < images.size(); ++i) {
    const int size = i == 0 ? 16 : 32;
    // Each entry records the width, height, 0 palette colours, reserved 0, 1 plane, 32 bits per
    // pixel, the image's byte count and its offset.
    s << quint8(size) << quint8(size) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
      << quint32(images[i].size()) << offset;
    offset += images[i].size();
  }
  for (const QByteArray& image : images) s.writeRawData(image.constData(), image.size());
  const QString file = out.filePath(name);
  QFile f(file);
  // A failure to open, a short write or a failed flush is reported. The call returns false, and
  // main carries on with the remaining pictures.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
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
  // The sky gradient spans the top 60 % of the height. Below that, the gradient's end colour is
  // padded down to the bottom.
  QLinearGradient sky(0, 0, 0, H * 0.6);
  sky.setColorAt(0, QColor(104, 150, 196));
  sky.setColorAt(0.7, QColor(190, 212, 226));
  sky.setColorAt(1, QColor(236, 226, 200));
  p.fillRect(img.rect(), sky);
  // The sun is a second fill over the whole image. Its alpha falls to 0 at radius 200, so it only
  // tints a disc around (1248, 260).
  QRadialGradient sun(QPointF(W * 0.78, H * 0.26), 200);
  sun.setColorAt(0, QColor(255, 248, 220, 230));
  sun.setColorAt(0.12, QColor(255, 240, 200, 160));
  sun.setColorAt(1, QColor(255, 240, 200, 0));
  p.fillRect(img.rect(), sun);
  // distant hills, then fields that come closer and warmer
  const QColor bands[] = {QColor(128, 150, 130), QColor(150, 170, 98), QColor(196, 178, 96),
                          QColor(122, 156, 72),  QColor(170, 150, 74), QColor(96, 134, 58)};
  for (int i = 0; i < 6; ++i) {
    // Band bases run from y = 500 to 925, 85 apart. Each band is painted over the ones before, so
    // nearer fields cover the lower parts of farther ones. The curve's control and end heights
    // vary with i % 2, i % 3 and i.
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
      // The clip is saved and restored, so it applies only to this band's rows and not to later
      // bands or the windmill.
      p.save();
      p.setClipPath(hill);
      p.setPen(QPen(bands[i].darker(108), 1.5));
      // The vanishing point moves right as i grows, from x = 960 for i = 2 to 1680 for i = 5, past
      // the right edge. Rows fan from it to points 45 apart along y = 1200, below the image.
      const QPointF far(W * (0.3 + 0.15 * i), H * 0.38);
      for (int k = -30; k <= 60; ++k) p.drawLine(far, QPointF(k * 45.0, H + 200));
      p.restore();
    }
  }
  // a windmill on the far ridge
  const QPointF mill(W * 0.22, H * 0.505);
  p.setPen(QPen(QColor(70, 70, 70), 3));
  // The two legs meet 110 units above the base at (352, 505). Cross braces at heights 30 and 70
  // narrow with the legs.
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
  // The image is converted to 24-bit RGB before saving, which stores the bitmap without an alpha
  // channel.
  if (!img.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) {
    std::fprintf(stderr, "trev-artwork: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is chosen before QGuiApplication exists, so no display is needed. The
  // application object is still required for fonts and text drawing.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // A wrong argument count exits with 2, apart from the 1 used for write failures.
  if (argc != 2) {
    std::fprintf(stderr, "usage: trev-artwork OUTPUT_FOLDER\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  // mkpath creates the folder and any parents. Its result is not checked, so a failure shows up as
  // write errors from icon and wallpaper.
  out.mkpath(".");
  bool ok = true;
  struct Picture {
    const char* name;
    std::function<void(QPainter&)> draw;
  };
  // Names as the window definitions spell them; the program finds them without regard to case.
  const Picture pictures[] = {
      {"picker.ico", picker},
      {"Angus.ico", cow},
      {"123.ico", digits},
      {"Tincalc.ico", [](QPainter& p) { calculator(p, QColor(80, 85, 95)); }},
      {"Calc.ico", [](QPainter& p) { calculator(p, QColor(50, 100, 160)); }},
      {"Diary.ico", diary},
      {"Patt06e.ico", amortization},
      {"Line01m.ico", loans},
      {"Betstaat.ico", coins},
      {"Tract00a.ico", tractor},
      {"Mech01b.ico", gear},
      {"Telefoon.ico", telephone},
      {"Exit03.ico", exitDoor},
      {"Blank.ico", blank},
      {"Backup.ico", backup},
      {"Restore.ico", restore},
      {"Cancel.ico", cancelMark},
      {"Ok.ico", okMark},
      {"Smalltik.ico", smallTick},
      {"Smcross.ico", smallCross},
      {"Kleingld.ico", smallChange},
      {"lookup.ico", openFolder},
      {"pvZoomin.ico", [](QPainter& p) { zoom(p, true); }},
      {"pvZoomout.ico", [](QPainter& p) { zoom(p, false); }},
      {"pvPages.ico", pageStack},
      {"pvselect.ico", selectPages},
      {"pvcancel.ico", selectNoPages},
      {"pvsearch.ico", search},
      {"pvselectprinter.ico", selectPrinter},
      {"pvprint.ico", [](QPainter& p) { printer(p, QColor(150, 155, 165)); }},
      {"pvexcel.ico", spreadsheet},
      {"pvword.ico", document},
      {"pvpdf.ico", pdf},
      {"pvdrop.ico", dropDown},
      {"pvemail.ico", envelope},
      {"pvClose.ico", closeWindow},
      {"pages1.ICO", [](QPainter& p) { pageGrid(p, 1, 1); }},
      {"pages2.ICO", [](QPainter& p) { pageGrid(p, 2, 1); }},
      {"pages3.ICO", [](QPainter& p) { pageGrid(p, 3, 1); }},
      {"pages4.ICO", [](QPainter& p) { pageGrid(p, 2, 2); }},
      {"pages6.ICO", [](QPainter& p) { pageGrid(p, 3, 2); }},
  };
  // ok &= keeps going after a failure, so every picture and the wallpaper are still attempted. Any
  // failure makes the exit code 1.
  for (const Picture& picture : pictures) ok &= icon(out, picture.name, picture.draw);
  ok &= wallpaper(out);
  return ok ? 0 : 1;
}
