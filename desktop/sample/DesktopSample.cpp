// A sample of the Qt desktop: a frame with menus, toolbar, status zones and wallpaper, a
// tool window with every control kind, and a second tool waiting on its own message box.
// The windows are real runtime windows on program threads. With --screenshot FILE the
// program saves a picture of the screen (or of the frame, without a display server) and ends.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "desktop/FrameWindow.h"
#include "desktop/ImageFinder.h"
#include "desktop/QtDesktop.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"

using namespace trev;

namespace {

// Paints a 1600×1000 picture. The sky gradient spans the top 560 pixels, and below that the fill
// keeps the end colour. Four hills are then filled back to front, each starting 110 pixels lower
// than the last, so nearer hills cover farther ones.
void drawWallpaper(const QString& path) {
  QImage img(1600, 1000, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 560);
  sky.setColorAt(0, QColor(120, 170, 220));
  sky.setColorAt(1, QColor(215, 230, 240));
  p.fillRect(img.rect(), sky);
  const QColor fields[] = {QColor(150, 180, 90), QColor(120, 160, 70), QColor(190, 170, 90), QColor(100, 140, 60)};
  for (int i = 0; i < 4; ++i) {
    QPainterPath hill;
    const int base = 520 + i * 110;
    hill.moveTo(0, base);
    hill.cubicTo(400, base - 90 + i * 20, 1000, base + 60, 1600, base - 40);
    hill.lineTo(1600, 1000);
    hill.lineTo(0, 1000);
    p.fillPath(hill, fields[i]);
  }
  p.end();
  img.save(path);
}

// Makes a 32×32 icon on a transparent ground: a rounded square in the colour, an edge 40% darker,
// and the glyph centred in bold white 15-pixel text.
void drawIcon(const QString& path, QColor color, const QString& glyph) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(color.darker(140));
  p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(15);
  p.setFont(f);
  p.drawText(img.rect(), Qt::AlignCenter, glyph);
  p.end();
  img.save(path);
}

struct Tool {
  const char* icon;
  const char* tip;
  QColor color;
  const char* glyph;
};
// main writes each icon file under these names into the temporary folder, and frame's toolbar asks
// for them by the same names. The icon and glyph strings must therefore stay in step across both.
const Tool tools[] = {
    {"Angus.png", "Indexes", QColor(140, 70, 40), "In"},       {"123.png", "Conversions", QColor(40, 110, 170), "12"},
    {"Tincalc.png", "Calculator", QColor(90, 90, 100), "+-"},  {"Diary.png", "Calendar", QColor(190, 60, 60), "31"},
    {"Patt06e.png", "Amortization", QColor(60, 140, 80), "%"}, {"Line01m.png", "Loans", QColor(200, 140, 30), "R"}};

// The sample tool: every control kind in one form.
void sampleTool() {
  WindowDef d("Sample of every control");
  d.resizable = true;
  d.statusWidths = {-1, 80};
  d.prompt("&Amount:");
  d.entry("LOC:AMOUNT", Var(), "@n-14.2").tip("The amount borrowed");
  d.prompt("&Interest rate (%):");
  d.entry("LOC:RATE", Var(), "@n7.3");
  d.prompt("&Start date:");
  d.entry("LOC:START", Var(), "@d6");
  d.prompt("Pa&yment:");
  d.string("LOC:PAYMENT", Var(), "@n-14.2").fontColor(color::Blue);
  d.prompt("&Years:");
  d.spin("LOC:YEARS", Var(), "@n3", 1, 40);
  d.prompt("&Method:");
  d.dropList("LOC:METHOD", Var(), "@s20").items({"Straight line", "Reducing balance", "Sum of years"});
  d.prompt("&Currency:");
  d.combo("LOC:CURRENCY", Var(), "@s10").items({"Rand", "Dollar", "Euro"});
  // Each radio carries its own value into LOC:FREQUENCY, so the value 12 set after opening matches
  // "&Monthly".
  d.option("Payment frequency", "LOC:FREQUENCY").at(7, 0, 1, 1);
  d.radio("&Monthly", 12);
  d.radio("&Quarterly", 4);
  d.radio("&Half-yearly", 2);
  d.radio("&Yearly", 1);
  d.end();
  d.group("Options").at(7, 1, 1, 2);
  d.check("&Round to cents", "LOC:ROUND");
  d.check("&Print schedule", "LOC:PRINT");
  d.line();
  d.prompt("Progress:");
  d.progress(0, 100);
  d.end();
  // Each tab is closed by its own end(), and the final end() closes the sheet itself.
  d.sheet("?SHEET");
  d.tab("&Schedule");
  // Gives each column a header aligned like its data.
  auto column = [](const char* header, int width, char align) {
    ColumnDef c(header, width, align);
    c.headerAlign = align;
    return c;
  };
  d.list("?LIST")
      .column(column("Period", 30, 'R'))
      .column(column("Date", 50, 'L'))
      .column(column("Payment", 60, 'R'))
      .column(column("Balance", 60, 'R'));
  d.end();
  d.tab("&Notes");
  d.text("LOC:NOTES", Var());
  d.end();
  d.tab("&Pictures");
  d.image("Diary.png").at(0, 0);
  d.panel().at(0, 1);
  d.box().at(0, 2);
  d.region().at(0, 3);
  d.end();
  d.end();
  d.button("&Calculate").equate("?CALCULATE");
  d.button("C&lear").equate("?CLEAR");
  d.button("E&xit").equate("?EXIT").standard("close");

  Window w(d, "Sample");
  w.open();
  // Control numbers are looked up by equate after the window is open and then used for every
  // setter below.
  const int list = w.number("?LIST");
  std::vector<std::vector<std::string>> rows;
  double balance = 150000;
  // For example, the first month's interest is 150000 × 0.105 / 12 = 1312.50. The balance
  // therefore drops by 1990.71 − 1312.50 = 678.21, to 149321.79.
  for (int i = 1; i <= 12; ++i) {
    const double interest = balance * 0.105 / 12, pay = 1990.71;
    balance -= pay - interest;
    char date[16], p[32], b[32];
    // Only the month number changes between rows; the day and year are fixed.
    std::snprintf(date, sizeof date, "%02d/01/2025", i);
    std::snprintf(p, sizeof p, "%.2f", pay);
    std::snprintf(b, sizeof b, "%.2f", balance);
    rows.push_back({std::to_string(i), date, p, b});
  }
  w.setRows(list, rows);
  // These texts are the same figures the schedule above was computed from.
  w.setText(w.number("?LOC:AMOUNT"), "150,000.00");
  w.setText(w.number("?LOC:RATE"), "10.500");
  w.setText(w.number("?LOC:START"), "01/01/2025");
  w.setText(w.number("?LOC:PAYMENT"), "1,990.71");
  w.setProp(w.number("?LOC:FREQUENCY"), prop::Value, 12L);
  w.setProp(w.number("?LOC:ROUND"), prop::Value, 1L);
  w.setProp(w.number("?LOC:METHOD"), prop::Value, 2L);
  w.setProp(w.number("?LOC:YEARS"), prop::Value, 10L);
  // The progress bar has no equate, so it is found by kind among fields 1 to lastField. Each
  // progress control is set to 60.
  for (int n = 1; n <= w.lastField(); ++n)
    if (w.def().find(n)->kind == ControlKind::Progress) w.setProp(n, prop::Value, 60L);
  w.setStatus(1, "Enter the loan's figures and press Calculate");
  w.setStatus(2, "Row 1 / 12");
  w.select(w.number("?LOC:RATE"));
  // Any event other than Exit is ignored. The loop also ends when accept returns false.
  while (w.accept()) {
    if (w.accepted() == w.number("?EXIT")) break;
  }
}

// A second tool with a question open: only its own window is blocked.
void questionTool() {
  WindowDef d("Coinage");
  d.width = 230;
  d.height = 150;
  d.prompt("&Amount:");
  d.entry("LOC:TOTAL", Var(), "@n12.2");
  d.button("&Split").equate("?SPLIT");
  d.button("&Close").equate("?CLOSE");
  Window w(d, "Change");
  w.open();
  WindowGeometry g;
  g.x = 330;  // beside the sample, so both show
  g.y = 20;
  w.setGeometry(g);
  w.setText(w.number("?LOC:TOTAL"), "1,234.50");
  w.accept();
  // The answer is not used. Once the box is closed, the loop below only keeps the window open
  // until accept returns false.
  message("Delete the chosen denominations?||They are added again when the window opens.", "Coinage", icon::Question,
          button::Yes | button::No, button::No);
  while (w.accept()) {
  }
}

// Builds the frame. Its menus and toolbar are each closed by end(), and a last end() closes the
// menu bar. The toolbar buttons come from the tools table.
void frame() {
  WindowDef d("Trevalo v1.0");
  d.type = WindowType::Frame;
  d.wallpaper = "Trev.png";
  d.icon = "Angus.png";
  d.statusWidths = {-1, -1, 120, 80};
  d.menubar();
  d.menu("&File");
  d.item("P&rint Setup...").msg("Setup Printer");
  d.item();
  d.item("E&xit").msg("Exit this application").equate("?EXIT");
  d.end();
  d.menu("&Calculations");
  d.item("Movement");
  d.item("Conversions");
  d.end();
  d.menu("F&inancial");
  d.item("Amortization");
  d.item("Loans");
  d.end();
  d.menu("&Help");
  d.item("&Contents");
  d.end();
  d.end();
  d.toolbar();
  for (const Tool& t : tools) d.toolButton().icon(t.icon).tip(t.tip);
  d.end();
  Window w(d, "Main");
  w.open();
  w.setStatus(3, "Friday, March 14, 2025");
  w.setStatus(4, "10:42AM");
  // Each tool runs on a thread of its own, so the frame's loop below keeps running while the tools
  // wait.
  START(sampleTool);
  START(questionTool);
  // The loop ends on the Exit menu item or on closing the frame. The thread then ends, and main's
  // poll sees no program threads left.
  while (w.accept()) {
    if (w.accepted() == w.number("?EXIT") || w.event() == ev::CloseWindow) break;
  }
  w.close();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trevalo");
  QCommandLineParser args;
  args.addOption({"screenshot", "Save a picture to FILE and end.", "FILE"});
  args.addHelpOption();
  args.process(app);

  // The pictures are written and their folder is handed to ImageFinder before the desktop starts.
  // QTemporaryDir removes the folder when main returns.
  QTemporaryDir pictures;
  drawWallpaper(pictures.filePath("Trev.png"));
  for (const Tool& t : tools) drawIcon(pictures.filePath(t.icon), t.color, t.glyph);
  ImageFinder::setFolders({pictures.path()});

  QtDesktop desk;
  setDesktop(&desk);
  START(frame);

  if (args.isSet("screenshot")) {
    const QString file = args.value("screenshot");
    // After 2.5 seconds the whole screen is grabbed on X11 (xcb); on other platforms only the
    // frame widget is grabbed. The program is then closed down and exits 500 ms later with 0 if
    // the picture was saved, 1 if not.
    QTimer::singleShot(2500, &app, [&app, &desk, file] {
      QPixmap shot;
      if (QGuiApplication::platformName() == "xcb")
        shot = QGuiApplication::primaryScreen()->grabWindow(0);
      else if (desk.frame())
        shot = desk.frame()->grab();
      const bool ok = !shot.isNull() && shot.save(file);

      std::fprintf(stderr, ok ? "saved %s\n" : "could not save %s\n", qPrintable(file));
      ProgramPort::closeDown();
      QTimer::singleShot(500, &app, [&app, ok] { app.exit(ok ? 0 : 1); });
    });
  }
  // The program ends when the frame's thread ends.
  QTimer poll;
  // Checked every 200 ms, so the program quits shortly after its last program thread ends.
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (programThreads() == 0) app.quit();
  });
  poll.start(200);
  const int rc = app.exec();
  // The program threads are closed down and joined before the desktop is unset.
  ProgramPort::closeDown();
  joinAll(3000);
  setDesktop(nullptr);
  return rc;
}
