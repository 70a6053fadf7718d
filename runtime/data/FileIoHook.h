#pragma once
#include <functional>
#include <string_view>

namespace trev::file_io {

// What the data layer does to files on disk, as a test sees it step by step.
enum class Event {
  JournalCreate,  // a rollback journal or a transaction's super-journal is created
  Write,          // any write to a data file or a journal
  Sync,
  Truncate,
  Delete,  // SQLite deletes a journal (the point where a commit becomes final)
  Rename,  // the layer's own renames and removals (backup, create)
  Remove,
  Create,  // a file or folder the layer or a maintenance program makes outside SQLite
};

using Hook = std::function<void(Event, std::string_view path)>;

// For tests only: a counting layer over SQLite's own file system, made the default for every
// connection opened from now on, calls hook before each of the events above; nullptr takes the
// plain file system back for new connections. A test kills its process from the hook to stop
// a commit at an exact step.
void setHook(Hook hook);

// The layer's own creations, renames and removals outside SQLite report here (nothing when no hook is set).
void note(Event e, std::string_view path);

}  // namespace trev::file_io
