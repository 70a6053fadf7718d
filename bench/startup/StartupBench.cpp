// Start-up of trev: from starting the process to the login window, and from the login's OK to
// the frame shown, with the memory then in use. Each run is a fresh process on the Qt desktop
// (offscreen), in a data directory with one user. Not a test: prints figures.
//   cmake --build build --target trev_startup_bench && build/bin/trev_startup_bench [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/frame/ProgramMain.h"
#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"
#include "kits/login/SecurityStore.h"
#include "runtime/values/Ini.h"
#include "runtime/window/Thread.h"

extern char** environ;
using namespace trev;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "Bench-Mark-2025";

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// One start of the program; prints "login_ns ok_ns frame_ns rss_kb hwm_kb" (steady clock).
int once(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  long long loginShown = 0, okPressed = 0, frameShown = 0;
  long rss = 0, hwm = 0;
  QtDesktop desk;
  setDesktop(&desk);
  QObject::connect(&desk, &QtDesktop::requestShown, &app, [&desk](quint64 id) {
    QTimer::singleShot(0, [&desk, id] {
      if (QWidget* w = desk.requestWidget(id))
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
          b->click();
          break;
        }
    });
  });
  QObject::connect(&desk, &QtDesktop::windowOpened, &app, [&](quint64 id) {
    WindowView* v = desk.view(id);
    if (!v) return;
    if (v->def().type == WindowType::Frame) {
      // Shown once the GUI thread has drawn it.
      QTimer::singleShot(0, [&, id] {
        desk.host(id)->repaint();
        frameShown = nowNs();
        rss = statusKb("VmRSS:");
        hwm = statusKb("VmHWM:");
        UserInput close;
        close.kind = InputKind::CloseBox;
        ProgramPort::input(id, close);
      });
    } else if (v->def().number("?PASSWORD")) {
      loginShown = nowNs();
      auto type = [&](const char* equate, const char* text) {
        UserInput in;
        in.kind = InputKind::Text;
        in.control = v->def().number(equate);
        in.text = text;
        ProgramPort::input(id, in);
      };
      type("?USERNAME", kUser);
      type("?PASSWORD", kPassword);
      UserInput ok;
      ok.kind = InputKind::Press;
      ok.control = v->def().number("?OK");
      okPressed = nowNs();
      ProgramPort::input(id, ok);
    }
  });
  START(ProgramMain, 25000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (programThreads() == 0) app.quit();
  });
  poll.start(5);
  app.exec();
  joinAll(3000);
  setDesktop(nullptr);
  std::printf("%lld %lld %lld %ld %ld\n", loginShown, okPressed, frameShown, rss, hwm);
  return frameShown ? 0 : 1;
}

struct Run {
  double toLogin = 0, toFrame = 0;
  long rss = 0, hwm = 0;
};

bool spawnRun(const std::string& self, const fs::path& data, Run& r) {
  std::string out = (data / "bench.out").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string dataArg = data.string();
  char* args[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--once"), dataArg.data(), nullptr};
  pid_t pid = 0;
  long long start = nowNs();
  int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  long long login = 0, ok = 0, frame = 0;
  in >> login >> ok >> frame >> r.rss >> r.hwm;
  if (!frame) return false;
  r.toLogin = (login - start) / 1e6;
  r.toFrame = (frame - ok) / 1e6;
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--once") {
    fs::current_path(argv[2]);
    return once(argc, argv);
  }
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
  fs::path data = fs::temp_directory_path() / ("trev-startup-bench-" + std::to_string(getpid()));
  fs::create_directories(data);
  {
    SecurityStore store;
    if (!store.open((data / "TrevSec.db").string()) || !store.addUser(kUser, kPassword, true)) {
      std::fprintf(stderr, "cannot prepare the login tables\n");
      return 1;
    }
  }
  PUTINI("SPECS", "Version", "1.0b", (data / "Marov.ini").string());  // no data conversion on the way
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<double> login, frame, total;
  std::vector<Run> all;
  std::printf("run  start->login window  login OK->frame shown  sum (ms)  RSS at frame  peak RSS (MiB)\n");
  for (int i = 0; i < runs; ++i) {
    Run r;
    if (!spawnRun(self, data, r)) {
      std::fprintf(stderr, "run %d: the frame was not shown\n", i + 1);
      fs::remove_all(data);
      return 1;
    }
    std::printf("%3d  %20.1f  %21.1f  %8.1f  %12.1f  %14.1f\n", i + 1, r.toLogin, r.toFrame, r.toLogin + r.toFrame,
                r.rss / 1024.0, r.hwm / 1024.0);
    login.push_back(r.toLogin);
    frame.push_back(r.toFrame);
    total.push_back(r.toLogin + r.toFrame);
    all.push_back(r);
  }
  std::printf(
      "median: start->login %.1f ms, login->frame %.1f ms (includes the Argon2id check), sum %.1f ms "
      "(goal under 500 ms)\n",
      median(login), median(frame), median(total));
  long peak = 0;
  for (const auto& r : all) peak = std::max(peak, r.hwm);
  std::printf("memory: peak RSS %.1f MiB (the password check alone takes 64 MiB while it runs)\n", peak / 1024.0);
  fs::remove_all(data);
  return 0;
}
