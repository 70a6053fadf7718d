/*
 * Builds the restore window's work table from the archive list: fillMvSy01 turns each ArchiveEntry
 * into a record, appends the "Ext drive" record, numbers them all, and rewrites this thread's
 * table through a TypedFile created on first use. releaseMvSy01 closes and drops that instance.
 * The caller shows the returned vector, so a table that could not be opened does not change the
 * list.
 */
#include "maintenance/backup/MvSy01.h"

#include <memory>

namespace trev::back {

const FileDecl& mvSy01Declaration() {
  using R = MvSy01Record;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "MvSy01";
    f.prefix = "S01";
    f.physicalName = "MVSY01";
    f.version = 1;
    f.layout = makeLayout<R>({TREV_FIELD(R, BACKUPNUMBER), TREV_FIELD(R, BACKUPNAME), TREV_FIELD(R, BACKUPDATE),
                              TREV_FIELD(R, BACKUPTIME), TREV_FIELD(R, SIZE)});
    return f;
  }();
  return d;
}

namespace {
// One instance per thread, so each restore window's thread writes through its own handle; it stays
// null until the first fill.
thread_local std::unique_ptr<TypedFile<MvSy01Record>> table;
}

std::vector<MvSy01Record> fillMvSy01(const std::vector<backup::ArchiveEntry>& archives) {
  std::vector<MvSy01Record> rows;
  for (const backup::ArchiveEntry& a : archives) {
    MvSy01Record r{};
    r.BACKUPNAME = a.name;
    r.BACKUPDATE = static_cast<LONG>(a.date);
    r.BACKUPTIME = static_cast<LONG>(a.time);
    r.SIZE = Number(a.size);
    rows.push_back(r);
  }
  // The external row keeps date, time and size at 0; the window tells it apart by its zero date.
  MvSy01Record ext{};
  ext.BACKUPNAME = "Ext drive";
  rows.push_back(ext);
  // Numbering follows list order: two archives get 1 and 2, and "Ext drive" gets 3.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].BACKUPNUMBER = static_cast<USHORT>(i + 1);

  if (!table) table = std::make_unique<TypedFile<MvSy01Record>>(mvSy01Declaration());
  TypedFile<MvSy01Record>& f = *table;
  if (!f.isOpen()) {
    f.setLockWait(10000);
    // Only a missing file is created and then opened again; any other open error leaves the table
    // closed.
    if (f.open() == NoFileErr && f.create() == 0) f.open();
  }
  // The list shows the rows whether or not the table could be written.
  if (f.isOpen()) {
    // Every old record is deleted before the rows are added.
    f.empty();
    f.stream();
    for (const MvSy01Record& r : rows) {
      f.rec = r;
      f.add();
    }
    f.flush();
  }
  return rows;
}

void releaseMvSy01() {
  if (table) table->close();
  table.reset();
}

}  // namespace trev::back
