/*
 * Runs a report's record loop in time slices. Open counts the view's records, then rewinds the
 * view. Each Step hands the records, one by one, to OnRecord until the slice ends, the view runs
 * out or OnRecord stops the run. Init must come first, because Open and Step use the view it
 * stores.
 */
#include "core/preview/ProcessManager.h"

#include "runtime/window/Events.h"

namespace trev {

std::string LongStep::valueText() const { return field_.isBound() ? field_.number().text() : std::string(); }

std::string StringStep::valueText() const { return field_.isBound() ? field_.text() : std::string(); }

void ProcessManager::Init(ViewManager& view, StepBase* step) {
  view_ = &view;
  step_ = step;
}

int ProcessManager::Open() {
  done_ = total_ = 0;
  finished_ = failed_ = false;
  if (int e = view_->Open(); e != 0) return e;
  // The count first, so that the percentage is of what the view holds, whatever its filter.
  view_->Reset();
  while (view_->Next() == 0) ++total_;
  view_->Reset();
  return 0;
}

// The time is checked only after a record, so every call reads at least one record even with a
// zero budget; once finished_ is set, calls return true at once.
bool ProcessManager::Step(std::chrono::microseconds budget) {
  if (finished_) return true;
  const auto until = std::chrono::steady_clock::now() + budget;
  do {
    if (view_->Next() != 0) {
      finished_ = true;
      return true;
    }
    ++done_;
    if (OnRecord() != level::Benign) {
      finished_ = failed_ = true;
      return true;
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

int ProcessManager::percent() const {
  // An empty view shows 0 until it finishes and then 100; for example 3 done of 7 gives 300 / 7 =
  // 42.
  if (total_ <= 0) return finished_ ? 100 : 0;
  long p = done_ * 100 / total_;
  return static_cast<int>(p > 100 ? 100 : p);
}

}  // namespace trev
