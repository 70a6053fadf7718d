#pragma once
// Test-only browse and form procedures over the amortizations and their entries, as the
// register's windows use the frame: an amortization browse with its form, and a browse of
// one amortization's entries (ranged on the parent's number) with its form.
#include <atomic>

#include "core/model/Dictionary.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/window/Thread.h"

namespace trev::browsetest {

// Set by the test before it starts a procedure.
struct Options {
  bool fileLoaded = false;
  int pageRows = 10;
  bool neverAsk = false;
  LONG parent = 1;               // the entries browse shows this amortization's entries
  bool entriesByNumber = false;  // entries in DAE:KeyNumber order (ties by position) instead of by date
  // The postal browse's locators: 'i' incremental, 'c' one character at a time, 'e' an entry control.
  char locator = 'i';
  bool totals = false;  // the amortization browse shows the total start debt of its whole view
};
Options& options();

// What a procedure started with a request left behind.
struct Outcome {
  std::atomic<int> response{-1};
  std::atomic<LONG> amortNumber{0};
  std::atomic<int> viewReads{0};           // whole-view reads of the totals browse
  std::atomic<bool> waitCursorSeen{true};  // every such read ran under the wait cursor
};
Outcome& outcome();

void AmortBrowse();
void AmortForm();
void EntriesBrowse();
void EntryForm();
// Postal codes by post office, code or place (one tab each; any other tab: by post office).
void PostBrowse();
// One amortization's entries (ranged on options().parent) edited in the list, with the
// in-place hooks: a new row's type is primed to 7; an amount of 0 is refused with a message;
// leaving the date with Tab goes straight on to the amount; every editor event is counted.
void EntriesInPlace();
struct InPlaceCounts {
  std::atomic<int> editorEvents{0};
  std::atomic<int> afterEvents{0};
};
InPlaceCounts& inPlaceCounts();
// Starts a procedure on a new thread with a request, recording its response and the
// amortization number in the buffer when it ends.
void startWith(void (*proc)(), int request);

}  // namespace trev::browsetest
