// A form opened on its own thread, filled, accepted and closed N times headless: the time of
// one round trip and the memory, which must not grow with the rounds: from the middle of the
// run to its end it may take at most 64 KiB (the allocator's own slack), whatever N is. Ends
// with status 1 when it grows more.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/values/Decimal.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/Thread.h"
#include "runtime/window/WindowManager.h"

using namespace trev;

namespace {

void Form() {
  Dec<17, 6> AMOUNT, RESULT;
  Dec<9, 2> RATE;
  SHORT FREQ = 12;
  WindowDef d("Bench");
  d.prompt("Amount:");
  d.entry("AMOUNT", AMOUNT, "@N14.2B");
  d.prompt("Rate:");
  d.entry("RATE", RATE, "@N5.2B");
  d.option("Frequency", "FREQ", FREQ);
  d.radio("Yearly", 1);
  d.radio("Monthly", 12);
  d.end();
  d.string("RESULT", RESULT, "@N12.2B");
  d.button("Calculate").equate("?OK");
  d.button("Exit").equate("?CANCEL");
  Window w(d, "Bench");
  struct M : WindowManager {
    Dec<17, 6>& a;
    Dec<9, 2>& r;
    SHORT& f;
    Dec<17, 6>& res;
    M(Window& w, Dec<17, 6>& a, Dec<9, 2>& r, SHORT& f, Dec<17, 6>& res)
        : WindowManager(w, {.procedure = "Bench",
                            .label = "FormWindow",
                            .kind = skin::Form,
                            .okControl = w.number("?OK"),
                            .cancelControl = w.number("?CANCEL")}),
          a(a),
          r(r),
          f(f),
          res(res) {}
    int OnAccepted(int c) override {
      int l = WindowManager::OnAccepted(c);
      if (l == level::Benign && c == OKCONTROL) {
        res = Number(a) * r / 100 / f;
        window.display();
      }
      return l;
    }
  } m(w, AMOUNT, RATE, FREQ, RESULT);
  ThreadResponse = static_cast<BYTE>(m.Run());
}

// A line of /proc/self/status in KiB: VmRSS now, VmHWM the peak (one source for both, so the
// peak is never below a figure printed beside it).
long statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}
long residentKiB() { return statusKiB("VmRSS"); }

void send(HeadlessDesktop& desk, UserInput in) {
  ProgramPort::input(desk.newest()->snap.id, in);
  if (!settle(10000)) {
    std::fprintf(stderr, "did not come to rest\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  HeadlessDesktop desk;
  setDesktop(&desk);
  long rss100 = 0, rssHalf = 0;
  auto t0 = std::chrono::steady_clock::now();
  auto t100 = t0;
  for (int i = 1; i <= rounds; ++i) {
    START(Form, 25000);
    settle(10000);
    auto w = desk.newest();
    if (!w) return 1;
    UserInput text;
    text.kind = InputKind::Text;
    text.code = key::Tab;
    text.control = w->number("?AMOUNT");
    text.text = std::to_string(1000 + i);
    send(desk, text);
    text.control = w->number("?RATE");
    text.text = "12.5";
    send(desk, text);
    UserInput press;
    press.kind = InputKind::Press;
    press.control = w->number("?OK");
    send(desk, press);
    if (desk.newest()->control(w->number("?RESULT"))->text.find_first_not_of(' ') == std::string::npos) return 1;
    press.control = w->number("?CANCEL");
    send(desk, press);
    if (!joinAll(10000) || !desk.windows().empty()) return 1;
    if (i == 100) {
      rss100 = residentKiB();
      t100 = std::chrono::steady_clock::now();
    }
    if (i == rounds / 2) rssHalf = residentKiB();
  }
  auto t1 = std::chrono::steady_clock::now();
  double all = std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
  double late = std::chrono::duration<double, std::micro>(t1 - t100).count() / std::max(1, rounds - 100);
  long rssEnd = residentKiB();
  std::printf("rounds: %d\n", rounds);
  std::printf(
      "round trip (start thread, open, 2 entries, Calculate, Exit): %.1f us mean, %.1f us after the first 100\n", all,
      late);
  std::printf("resident memory: %ld KiB after 100 rounds, %ld KiB after %d, %ld KiB after %d (growth %ld KiB)\n",
              rss100, rssHalf, rounds / 2, rssEnd, rounds, rssEnd - rss100);
  std::printf("peak resident memory: %ld KiB\n", statusKiB("VmHWM"));
  constexpr long kGoalKiB = 64;
  const bool met = rssEnd - rssHalf <= kGoalKiB;
  std::printf("growth over the second half: %ld KiB (goal: at most %ld KiB) %s\n", rssEnd - rssHalf, kGoalKiB,
              met ? "met" : "MISSED");
  setDesktop(nullptr);
  return met ? 0 : 1;
}
