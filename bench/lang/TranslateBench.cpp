// TranslateWindow on the application frame (every menu and toolbar control) with the shipped language
// file, per call: look-up, unpacking, collecting the window's texts and applying them.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/frame/AppFrameDef.h"
#include "core/lang/Translator.h"
#include "runtime/window/Window.h"

using namespace trev;
namespace fs = std::filesystem;

int main() {
  char tmpl[] = "/tmp/trev-bench-lang-XXXXXX";
  fs::path folder = mkdtemp(tmpl);
  // The shipped language file is copied into a fresh temporary folder, so the translator opens
  // that copy and the folder can be removed whole at the end.
  fs::copy_file(fs::path(TREV_BIN_DIR) / "TRVlan.tps", folder / "TRVlan.tps");
  // Any message the translator raises is printed to standard error rather than shown, so a run
  // never waits on a dialog.
  translatorUi().message = [](std::string_view t, std::string_view c, std::string_view, int) {
    std::fprintf(stderr, "message: %.*s (%.*s)\n", (int)t.size(), t.data(), (int)c.size(), c.data());
    return 1;
  };
  Translator& t = translator();
  t.InitTranslation(folder.string(), "TRV", mode::Translate, 2, 1, 1);
  std::vector<FrameAction> actions;
  Window frame(appFrameDef(actions), "Main");

  using clock = std::chrono::steady_clock;
  // Returns the mean microseconds per call: the elapsed time of n calls divided by n.
  auto run = [&](int language, int n) {
    auto start = clock::now();
    for (int i = 0; i < n; ++i)
      t.TranslateWindow(frame, "AppFrame", "Main", "Trev", frame.def().lastMenuField(), language);
    return std::chrono::duration<double, std::micro>(clock::now() - start).count() / n;
  };
  run(2, 50);  // warm the statements and the page cache
  const int n = 2000;
  double af = run(2, n), en = run(1, n);
  // The count is 1 minus the last menu field, so a last menu field of -120 prints 121.
  std::printf("TranslateWindow, frame (%d control numbers), %d calls each\n", 1 - frame.def().lastMenuField(), n);
  std::printf("  to Afrikaans: %8.1f us per call\n", af);
  std::printf("  to English:   %8.1f us per call\n", en);
  constexpr double kGoalUs = 1000;
  // Both averages must be under the goal, or main ends with status 1.
  const bool met = af < kGoalUs && en < kGoalUs;
  std::printf("  goal: each under %.0f us per call (a window's translation must not be felt) %s\n", kGoalUs,
              met ? "met" : "MISSED");
  // English ran last, so the caption shows the English text.
  std::printf("  caption now: %s\n", frame.caption().c_str());
  t.KillTranslation();
  fs::remove_all(folder);
  return met ? 0 : 1;
}
