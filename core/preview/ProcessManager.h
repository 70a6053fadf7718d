#pragma once
// The record loop of a report: steps through a view a slice of time at a time (the progress
// window's timer drives it), calling OnRecord for each record, and tells how far it got.
//
//   ProcessManager p;
//   p.Init(view, &step);      // the step object names the value field shown while it runs
//   p.Open();                 // opens the view and counts its records
//   while (!p.Step(20ms)) ... p.percent() ...
#include <chrono>
#include <string>

#include "runtime/browse/ViewManager.h"
#include "runtime/values/Var.h"

namespace trev {

// What a progress bar follows besides the count: the value field of the record just done.
class StepBase {
 public:
  explicit StepBase(Var field) : field_(field) {}
  virtual ~StepBase() = default;
  // The field's value now, as the step reads it.
  virtual std::string valueText() const = 0;
  Var field() const { return field_; }

 protected:
  Var field_;
};

// A numeric value field (an entry's number).
class LongStep : public StepBase {
 public:
  using StepBase::StepBase;
  std::string valueText() const override;
};

// A text value field (a name): its text without trailing blanks.
class StringStep : public StepBase {
 public:
  using StepBase::StepBase;
  std::string valueText() const override;
};

class ProcessManager {
 public:
  virtual ~ProcessManager() = default;

  void Init(ViewManager& view, StepBase* step = nullptr);
  ViewManager& view() { return *view_; }
  StepBase* step() const { return step_; }

  // Opens the view and counts its records; non-zero when the view will not open.
  virtual int Open();
  // Works through records for at most `budget` (at least one record); true once every record
  // is done or OnRecord stopped the run (failed() then says so).
  bool Step(std::chrono::microseconds budget);
  // Per record, with the record in the buffer: level::Benign goes on, anything else stops.
  virtual int OnRecord() { return 0; }

  long done() const { return done_; }
  long total() const { return total_; }
  int percent() const;  // records done of the records in the view
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }

 private:
  ViewManager* view_ = nullptr;
  StepBase* step_ = nullptr;
  long done_ = 0, total_ = 0;
  bool finished_ = false, failed_ = false;
};

}  // namespace trev
