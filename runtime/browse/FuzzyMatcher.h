#pragma once
// The class library's text matcher: how alike two texts are, as a score from 0 (nothing in
// common) to 100 (the same). Process-wide; set up at start-up and ended at shutdown.
//
// The score is twice the longest common subsequence over the two lengths, counted in
// characters, or with option 2 in whole words (runs of letters and digits, anything else
// separates them). Option 1 compares without regard to case.
#include <string>
#include <string_view>
#include <vector>

namespace trev {

class FuzzyMatcher {
 public:
  enum Option { IgnoreCase = 1, WholeWords = 2 };

  void Init();                          // both options off
  void SetOption(int option, bool on);  // unknown options are kept and do nothing
  bool option(int option) const;
  // 0..100; 0 before Init, after Kill, and when either text is empty.
  int Match(std::string_view a, std::string_view b) const;
  void Kill();
  bool active() const { return active_; }

 private:
  std::vector<std::u32string> units(std::string_view s) const;
  bool active_ = false;
  bool ignoreCase_ = false, wholeWords_ = false;
};

FuzzyMatcher& fuzzyMatcher();  // the process's

}  // namespace trev
