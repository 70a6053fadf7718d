// Start-up of trev: from starting the process to the login window first painted, against a
// bare Qt main window from process start to its first paint (trev_startup_bare, same flags),
// runs alternating and paired; then from the login's OK to the frame shown without the password
// check (the time the process spent in password hashes between the two, taken off),
// against a second bare main window with a menu bar, a tool bar and a status bar made and
// painted in the running reference; the memory then in use; then the login's timing: an unknown name against a known
// name with a wrong password. Each run is a fresh process on the Qt desktop (offscreen), in a data directory with one
// user. Not a test: prints figures, and ends with status 1 when a goal is missed.
//   cmake --build build --target trev_startup_bench trev_startup_bare && build/bin/trev_startup_bench [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FirstPaint.h"
#include "core/frame/ProgramMain.h"
#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"
#include "kits/login/PasswordHash.h"
#include "kits/login/SecurityStore.h"
#include "program/Startup.h"
#include "runtime/values/Ini.h"
#include "runtime/window/Thread.h"

extern char** environ;
using namespace trev;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "Bench-Mark-2025";

constexpr double kStartGoal = 2.0;   // login window painted, against the bare window
constexpr double kFrameGoal = 3.0;   // frame shown without the hash, against the second bare window
constexpr double kLoginGoal = 0.10;  // unknown name against wrong password, medians

long long nowNs() { return steadyNs(); }

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// One start of the program, set up as program/RunProgram.cpp sets it up; prints
// "login_painted_ns ok_ns frame_ns rss_kb hwm_kb main_ns hash_ns" (steady clock; the last is the
// time spent in password hashes from the OK to the frame shown).
int once(int argc, char** argv) {
  const long long mainAt = nowNs();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  FirstPaintApp app(argc, argv);
  // From here as program/RunProgram.cpp, step for step: the font database read while the rest is set up,
  // then the program's own start-up of its desktop.
  std::thread fonts([] { QFontDatabase::families(); });
  QtDesktop desk;
  setDesktop(&desk);
  startDesktop(desk, mainProgramStartup());
  long long loginPainted = 0, okPressed = 0, frameShown = 0, hashAtOk = 0, hash = 0;
  long rss = 0, hwm = 0;
  QObject::connect(&desk, &QtDesktop::requestShown, &app, [&desk](quint64 id) {
    QTimer::singleShot(0, [&desk, id] {
      if (QWidget* w = desk.requestWidget(id))
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
          b->click();
          break;
        }
    });
  });
  // Typed into once it has been painted: name, password, OK.
  QWindow* loginWindow = nullptr;
  WindowId loginId = 0;
  auto login = [&](long long at) {
    loginPainted = at;
    WindowView* v = desk.view(loginId);
    if (!v) return;
    auto type = [&](const char* equate, const char* text) {
      UserInput in;
      in.kind = InputKind::Text;
      in.control = v->def().number(equate);
      in.text = text;
      ProgramPort::input(loginId, in);
    };
    type("?USERNAME", kUser);
    type("?PASSWORD", kPassword);
    UserInput ok;
    ok.kind = InputKind::Press;
    ok.control = v->def().number("?OK");
    hashAtOk = PasswordHash::timeSpentNs();
    okPressed = nowNs();
    ProgramPort::input(loginId, ok);
  };
  app.painted = [&](QWindow* w, long long at) {
    if (w == loginWindow && !loginPainted) login(at);
  };
  QObject::connect(&desk, &QtDesktop::windowOpened, &app, [&](quint64 id) {
    WindowView* v = desk.view(id);
    if (!v) return;
    if (v->def().type == WindowType::Frame) {
      // Shown once the GUI thread has drawn it.
      QTimer::singleShot(0, [&, id] {
        desk.host(id)->repaint();
        frameShown = nowNs();
        hash = PasswordHash::timeSpentNs() - hashAtOk;
        rss = statusKb("VmRSS:");
        hwm = statusKb("VmHWM:");
        UserInput close;
        close.kind = InputKind::CloseBox;
        ProgramPort::input(id, close);
      });
    } else if (v->def().number("?PASSWORD") && !loginWindow) {
      loginId = id;
      loginWindow = desk.host(id)->windowHandle();
      if (long long at = app.paintedAt(loginWindow)) login(at);
    }
  });
  START(ProgramMain, 25000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (programThreads() == 0) app.quit();
  });
  poll.start(5);
  app.exec();
  fonts.join();
  ProgramPort::closeDown();
  joinAll(3000);
  setDesktop(nullptr);
  std::printf("%lld %lld %lld %ld %ld %lld %lld\n", loginPainted, okPressed, frameShown, rss, hwm, mainAt, hash);
  return frameShown && hash ? 0 : 1;
}

struct Run {
  double toLogin = 0, toFrame = 0, bare = 0, bareText = 0;  // bareText: the bare window drawing a line of text
  double hash = 0, bareFrame = 0;     // one password check; the second bare window made to painted
  double toMain = 0, bareToMain = 0;  // process start to main()
  long rss = 0, hwm = 0;
};

// Starts program with args, its output to out; the steady clock at the start (0 on failure).
long long spawnTo(const std::string& program, std::vector<std::string> args, const std::string& out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const long long start = nowNs();
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return 0;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? start : 0;
}

bool spawnRun(const std::string& self, const fs::path& data, Run& r) {
  const std::string out = (data / "bench.out").string();
  const long long start = spawnTo(self, {"--once", data.string()}, out);
  std::ifstream in(out);
  long long login = 0, ok = 0, frame = 0, mainAt = 0, hash = 0;
  in >> login >> ok >> frame >> r.rss >> r.hwm >> mainAt >> hash;
  r.toMain = (mainAt - start) / 1e6;
  if (!start || !login || !frame || !hash) return false;
  r.toLogin = (login - start) / 1e6;
  r.hash = hash / 1e6;
  r.toFrame = (frame - ok - hash) / 1e6;
  return true;
}

bool spawnBareText(const std::string& bare, const fs::path& data, Run& r) {
  const std::string out = (data / "bare-text.out").string();
  const long long start = spawnTo(bare, {"--text"}, out);
  std::ifstream in(out);
  long long painted = 0, mainAt = 0, second = 0;
  in >> painted >> mainAt >> second;
  if (!start || !painted) return false;
  r.bareText = (painted - start) / 1e6;
  return true;
}

bool spawnBare(const std::string& bare, const fs::path& data, Run& r) {
  const std::string out = (data / "bare.out").string();
  const long long start = spawnTo(bare, {}, out);
  std::ifstream in(out);
  long long painted = 0, mainAt = 0, second = 0;
  in >> painted >> mainAt >> second;
  r.bareToMain = (mainAt - start) / 1e6;
  if (!start || !painted || second <= 0) return false;
  r.bare = (painted - start) / 1e6;
  r.bareFrame = second / 1e6;
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The login's answer must not tell which names exist: 20 tries each, alternating, of an
// unknown name and of a known name with a wrong password, as the login window checks them.
bool loginTiming(const fs::path& data) {
  SecurityStore store;
  if (!store.open((data / "TrevSec.db").string())) return false;
  std::vector<double> unknown, wrong;
  for (int i = 0; i < 20; ++i) {
    long long t = nowNs();
    const bool a = store.verify("nobody-" + std::to_string(i), kPassword).has_value();
    unknown.push_back((nowNs() - t) / 1e6);
    t = nowNs();
    const bool b = store.verify(kUser, "wrong-" + std::to_string(i)).has_value();
    wrong.push_back((nowNs() - t) / 1e6);
    if (a || b) return false;
  }
  const double u = median(unknown), w = median(wrong);
  const double gap = std::abs(u - w) / w;
  std::printf(
      "login, 20 tries each: unknown name %.1f ms, known name with a wrong password %.1f ms (medians): "
      "%.1f %% apart (goal within %.0f %%) %s\n",
      u, w, gap * 100, kLoginGoal * 100, gap <= kLoginGoal ? "met" : "MISSED");
  return gap <= kLoginGoal;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--once") {
    fs::current_path(argv[2]);
    return once(argc, argv);
  }
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
  char tmpl[] = "/tmp/trev-startup-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path data = tmpl;
  {
    SecurityStore store;
    if (!store.open((data / "TrevSec.db").string()) || !store.addUser(kUser, kPassword, true)) {
      std::fprintf(stderr, "cannot prepare the login tables\n");
      fs::remove_all(data);
      return 1;
    }
  }
  PUTINI("SPECS", "Version", "1.0b", (data / "Marov.ini").string());  // no data conversion on the way
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string bare = (self.parent_path() / "trev_startup_bare").string();
  std::vector<double> login, bareTimes, ratio, textTimes, textRatio, frame, toMain, bareToMain, bareFrame, frameRatio,
      hash;
  std::vector<Run> all;
  std::printf(
      "run  bare Qt painted  with text  start->login painted  ratio  to text  OK->frame shown, no hash  bare 2nd "
      "window  ratio  hash  RSS at frame  peak RSS (MiB)\n");
  // One start untimed: the first start in a data directory copies the shipped reference tables
  // into it and writes its settings; every later start finds them.
  {
    Run warm;
    if (!spawnRun(self.string(), data, warm)) {
      std::fprintf(stderr, "the first start did not show the frame\n");
      fs::remove_all(data);
      return 1;
    }
  }
  for (int i = 0; i < runs; ++i) {
    Run r;
    // In turn, the order rotated each run, so that a loaded machine weighs on all alike.
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) switch ((i + k) % 3) {
        case 0: ok = spawnBare(bare, data, r); break;
        case 1: ok = spawnRun(self.string(), data, r); break;
        default: ok = spawnBareText(bare, data, r);
      }
    if (!ok) {
      std::fprintf(stderr, "run %d: a window was not painted (is %s built?)\n", i + 1, bare.c_str());
      fs::remove_all(data);
      return 1;
    }
    std::printf("%3d  %15.1f  %9.1f  %20.1f  %5.2f  %7.2f  %24.1f  %15.1f  %5.2f  %4.0f  %12.1f  %14.1f\n", i + 1,
                r.bare, r.bareText, r.toLogin, r.toLogin / r.bare, r.toLogin / r.bareText, r.toFrame, r.bareFrame,
                r.toFrame / r.bareFrame, r.hash, r.rss / 1024.0, r.hwm / 1024.0);
    login.push_back(r.toLogin);
    textTimes.push_back(r.bareText);
    textRatio.push_back(r.toLogin / r.bareText);
    bareTimes.push_back(r.bare);
    ratio.push_back(r.toLogin / r.bare);
    frame.push_back(r.toFrame);
    bareFrame.push_back(r.bareFrame);
    frameRatio.push_back(r.toFrame / r.bareFrame);
    hash.push_back(r.hash);
    toMain.push_back(r.toMain);
    bareToMain.push_back(r.bareToMain);
    all.push_back(r);
  }
  const double startRatio = median(ratio);
  std::printf(
      "median: start->login painted %.1f ms against bare Qt %.1f ms: ratio %.2f (median of pairs; goal at "
      "most %.1f) %s\n",
      median(login), median(bareTimes), startRatio, kStartGoal, startRatio <= kStartGoal ? "met" : "MISSED");
  std::printf(
      "median: beside it, a bare window drawing a line of text painted at %.1f ms: login painted %.2f of it (median "
      "of pairs)\n",
      median(textTimes), median(textRatio));
  std::printf("median: process start to main() %.1f ms (loading and static set-up), bare Qt %.1f ms\n", median(toMain),
              median(bareToMain));
  const double frameRatioMedian = median(frameRatio);
  std::printf(
      "median: login OK->frame shown without the password check (%.1f ms, taken off) %.1f ms against a second bare "
      "window with menu, tool and status bars %.1f ms: ratio %.2f (median of pairs; goal at most %.1f) %s\n",
      median(hash), median(frame), median(bareFrame), frameRatioMedian, kFrameGoal,
      frameRatioMedian <= kFrameGoal ? "met" : "MISSED");
  long peak = 0;
  for (const auto& r : all) peak = std::max(peak, r.hwm);
  std::printf("memory: peak RSS %.1f MiB (the password check alone takes 64 MiB while it runs)\n", peak / 1024.0);
  const bool timingMet = loginTiming(data);
  fs::remove_all(data);
  return startRatio <= kStartGoal && frameRatioMedian <= kFrameGoal && timingMet ? 0 : 1;
}
