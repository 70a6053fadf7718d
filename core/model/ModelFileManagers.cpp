/*
 * Gives four files defaults for new records. It also checks that a child entry's parent number
 * names a stored parent, looking it up in the parent's record buffer without disturbing that
 * buffer.
 */
#include "core/model/ModelFileManagers.h"

#include "core/model/Dictionary.h"

namespace trev {

void DbBeefGroupsFileManager::PrimeNewRecord() { DbBeefGroups().rec.IndexType = 5; }
void DbMachineFileManager::PrimeNewRecord() { DbMachine().rec.DeprMethod = deprMethod::None; }
void DbAmortFileManager::PrimeNewRecord() { DbAmort().rec.Frequency = 12; }
void DbAEntriesFileManager::PrimeNewRecord() { DbAEntries().rec.Type = amortEntry::Payment; }

namespace {
// The link field of a child must name a stored parent (0 is not looked up). The parent's
// buffer is kept as it was.
template <class ParentFile, class SetKey>
int checkParent(FileManager& child, std::string_view fieldName, LONG value, ParentFile& parent,
                FileManager& parentManager, int parentKey, SetKey setKey, bool report, int level) {
  // Set first so that any message below is reported against this field.
  child.errors().setField(fieldName);
  if (value == 0) return level;
  // The fetch overwrites parent.rec, which a form may be showing, so the buffer is saved here and
  // put back after.
  RecordCopy saved = parent.saveBuffer();
  setKey(parent.rec, value);
  // From here on, the result is the fetch's level (or throwMessage's when reported) in place of
  // the level passed in.
  level = parentManager.TryFetch(parentKey);
  if (level != LevelBenign && report)
    level = child.errors().throwMessage(Msg::FieldNotInFile, parentManager.FILENAMEVALUE);
  parent.restoreBuffer(saved);
  return level;
}
}  // namespace

int DbAEntriesFileManager::CheckField(int field, bool report) {
  int level = FileManager::CheckField(field, report);
  auto& r = DbAEntries().rec;
  // Field 1 is the first field, the AmortNumber link.
  if (field == 1)
    return checkParent(
        *this, "DAE:AmortNumber", r.AmortNumber, DbAmort(), AccessDbAmort(), DbAmortFile::KeyNumber,
        [](DbAmortRecord& p, LONG v) { p.AmortNumber = v; }, report, level);
  if (field == 5) {
    errors().setField("DAE:InterestRate");
    Number rate = r.InterestRate;
    // Both bounds are inclusive: 99.99 passes, while 100 or -0.01 gives LevelNotify.
    if (rate < Number(0) || rate > Number::parse("99.99")) level = LevelNotify;
    // Raised for any non-benign level, including one the base check returned, always with the
    // range text.
    if (level != LevelBenign && report) level = errors().throwMessage(Msg::FieldOutOfRange, "0 .. 99.99");
  }
  return level;
}

int DbBeefEntriesFileManager::CheckField(int field, bool report) {
  int level = FileManager::CheckField(field, report);
  if (field != 1) return level;
  return checkParent(
      *this, "DBE:GroupNumber", DbBeefEntries().rec.GroupNumber, DbBeefGroups(), AccessDbBeefGroups(),
      DbBeefGroupsFile::KeyGroupNumber, [](DbBeefGroupsRecord& p, LONG v) { p.GroupNumber = static_cast<SHORT>(v); },
      report, level);
}

int DbMEntriesFileManager::CheckField(int field, bool report) {
  int level = FileManager::CheckField(field, report);
  if (field != 1) return level;
  return checkParent(
      *this, "DME:MachNumber", DbMEntries().rec.MachNumber, DbMachine(), AccessDbMachine(),
      DbMachineFile::KeyMachNumber, [](DbMachineRecord& p, LONG v) { p.MachNumber = v; }, report, level);
}

}  // namespace trev
