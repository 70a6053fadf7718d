/*
 * Moves records between an in-memory RecordQueue and a KeyedFile. WriteQueueToFile opens the file
 * with exclusive access (creating it, or dropping and recreating its table, when needed), starts a
 * transaction with LOGOUT, optionally empties the file, adds each entry converted by
 * copyByPosition and commits; any failure rolls back and reports. LoadFileToQueue reads records in
 * stored order, applies an optional filter and copies each accepted one into the queue through one
 * reused buffer. Both first require the queue's record to be at least as many bytes as the file's,
 * and both close the file only when they opened it themselves.
 */
#include "core/lang/QueueFile.h"

#include "core/lang/LanguageTables.h"
#include "core/lang/QueueViewer.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/values/Number.h"
#include "runtime/window/Events.h"

namespace trev {

namespace {

void say(const std::string& text, const std::string& caption = {}, const char* icon = icon::None) {
  if (auto& m = translatorUi().message) m(text, caption, icon, button::Ok);
}

bool sizeOk(const KeyedFile& file, const RecordQueue& q) {
  int need = file.decl().layout.bytes();
  // Compares whole-record byte sizes only; fields are matched later by position, not by size.
  if (q.layout().bytes() >= need) return true;
  say("FileQ Size less than " + std::to_string(need), file.path());
  return false;
}

}  // namespace

void copyByPosition(const RecordLayout& fl, const void* from, const RecordLayout& tl, void* to) {
  // The same layout object on both sides means a plain whole-record copy with no per-field
  // conversion.
  if (&fl == &tl) {
    tl.copy(to, from);
    return;
  }
  // Only the first min(from, to) fields are copied; any further target fields keep what the buffer
  // already held.
  std::size_t n = std::min(fl.fields.size(), tl.fields.size());
  for (std::size_t i = 0; i < n; ++i) {
    const FieldDesc& a = fl.fields[i];
    const FieldDesc& b = tl.fields[i];
    if (b.type == FieldType::Binary) {
      // A binary target takes raw bytes from a binary source and the source's text otherwise.
      b.setBytes(to, a.type == FieldType::Binary ? std::string(a.getBytes(from)) : fieldText(a, from));
    } else if (b.type == FieldType::String) {
      b.setText(to, fieldText(a, from));
    } else if (b.type == FieldType::Decimal) {
      b.setScaled(to, *Number::parse(fieldText(a, from)).scaledCut(b.places));
    } else {
      // Integer targets parse the source text with zero places; no value, or one outside b.type's
      // range, throws DecimalOverflow, which the callers report as a failed add.
      auto v = Number::parse(fieldText(a, from)).scaledCut(0);
      if (!v || !fitsInteger(b.type, static_cast<std::int64_t>(*v))) throw DecimalOverflow("does not fit");
      b.setInt(to, static_cast<std::int64_t>(*v));
    }
  }
}

int WriteQueueToFile(KeyedFile& file, RecordQueue& q, bool emptyFirst) {
  if (!sizeOk(file, q)) return 0;
  const std::string name = file.path();
  bool openedHere = false;
  // No other program or thread uses the file while it is written.
  constexpr int Mode = ReadWrite | DenyAll;
  // IsOpenErr means the caller already has the file open; it is used as it is and left open on
  // return.
  int e = ds_FileOpen(file, Mode);
  auto createAndOpen = [&] {
    if (file.create() != 0) {
      say("Create File:" + file.errorText(), name);
      return false;
    }
    if (ds_FileOpen(file, Mode) != 0) {
      say("Open File:" + file.errorText(), name);
      return false;
    }
    return true;
  };
  if (e == 0) {
    openedHere = true;
  } else if (e == NoFileErr) {
    if (!createAndOpen()) return 0;
    openedHere = true;
  } else if (e == InvalidRecordErr) {
    // Only this table goes: a file may hold others.
    if (file.dropTable() != 0) {
      say("Open File:" + file.errorText(), name);
      return 0;
    }
    if (!createAndOpen()) return 0;
    openedHere = true;
  } else if (e != IsOpenErr) {
    say("Open File:" + file.errorText(), name);
    return 0;
  }
  // Every exit after opening goes through done, so a file opened here is closed on success and on
  // failure alike.
  auto done = [&](int result) {
    if (openedHere) file.close();
    return result;
  };

  // Starts the transaction on this file, waiting up to kLanguageLockSeconds for the lock.
  if (LOGOUT(kLanguageLockSeconds, {&file}) != 0) {
    say("Logout:" + ERROR(), name);
    return done(0);
  }
  // Emptied inside the transaction: a failure below keeps the records there were.
  if (emptyFirst && file.empty() != 0) {
    // The error text is taken before ROLLBACK, which could replace it.
    std::string why = file.errorText();
    ROLLBACK();
    say("Empty File:" + why, name);
    return done(0);
  }
  for (int i = 1; i <= q.records(); ++i) {
    std::string why;
    try {
      // Cleared first so that target fields beyond the copied positions do not carry values from
      // the previous entry.
      file.clearBuffer();
      copyByPosition(q.layout(), q.entry(i), file.decl().layout, file.record());
      if (file.add() != 0) why = file.errorText();
    } catch (const std::exception& x) {
      why = x.what();
    }
    if (!why.empty()) {
      ROLLBACK();  // before the user looks at the entry: nothing stays locked meanwhile
      // Shows the failing entry field by field, captioned with its number, the file and the
      // reason.
      ViewGroup(q, i, true, false, "#" + std::to_string(i) + " Add File " + name + " - " + why);
      return done(0);
    }
  }
  if (COMMIT() != 0) {
    say("Logout:" + ERROR(), name);
    return done(0);
  }
  return done(1);
}

int LoadFileToQueue(KeyedFile& file, RecordQueue& q, bool keepEntries, bool noFilter,
                    const std::function<bool(const void*)>& filter, std::string_view expression) {
  if (!sizeOk(file, q)) return 0;
  if (!keepEntries) q.clear();
  const std::string name = file.path();
  bool openedHere = false;
  int e = ds_FileOpen(file, ReadOnly);
  // A missing file counts as a successful load of nothing; without keepEntries the queue has
  // already been emptied.
  if (e == NoFileErr) return 1;
  if (e == 0)
    openedHere = true;
  else if (e != IsOpenErr) {
    say("Open File:" + file.errorText(), name);
    return 0;
  }
  // The filter runs only when filtering is allowed, the expression is not blank and a function is
  // set.
  bool filtering = !noFilter && !clipText(expression).empty() && filter;
  int result = 1;
  // One buffer for every record: it is destroyed and rebuilt before each copy so no field keeps
  // the previous record's value, and q.add stores its own RecordCopy built from it.
  RecordCopy entry(q.layout(), nullptr);
  file.setPhysical();
  while (file.next() == 0) {
    if (filtering) {
      bool take = false;
      try {
        take = filter(file.record());
      } catch (const std::exception& x) {
        say(std::string(x.what()) + "|" + clipText(expression), "Evaluate Error", icon::Information);
        result = 0;
        // Records already added stay in the queue; the result is 0.
        break;
      }
      if (!take) continue;
    }
    try {
      q.layout().destroy(entry.data());
      q.layout().construct(entry.data());
      copyByPosition(file.decl().layout, file.record(), q.layout(), entry.data());
      q.add(entry.data());
    } catch (const std::exception& x) {
      say("Add FileQ:" + std::string(x.what()), name);
      result = 0;
      break;
    }
  }
  if (openedHere) file.close();
  return result;
}

}  // namespace trev
