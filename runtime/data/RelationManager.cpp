/*
 * Carries a parent record's update or deletion through the relations each manager declares, inside
 * one transaction over every file reached. Update and Delete check the current record, then hand a
 * body to run, which gathers the managers with collect, opens their files, begins a transaction
 * when none is active, runs the body and commits, or rolls back and turns the error code into a
 * message level. cascadeUpdate and cascadeDelete walk each child relation with forEachChild, which
 * starts the child key from the parent's link values and stops at the first child whose links no
 * longer match. Both recurse into the child's own manager, so a change flows down the whole tree.
 */
#include "runtime/data/RelationManager.h"

#include <algorithm>
#include <functional>

#include "runtime/data/FileTransaction.h"

namespace trev {

namespace {
bool sameValue(const FieldDesc& fa, const void* a, const FieldDesc& fb, const void* b) {
  // Strings compare as clipped text and decimals by scaled value only when both have the same
  // places; a string or decimal paired with a field lacking that accessor counts as different.
  if (fa.type == FieldType::String || fb.type == FieldType::String)
    return fa.getText && fb.getText && fa.getText(a) == fb.getText(b);
  if (fa.type == FieldType::Decimal || fb.type == FieldType::Decimal)
    return fa.getScaled && fb.getScaled && fa.places == fb.places && fa.getScaled(a) == fb.getScaled(b);
  return fa.getInt(a) == fb.getInt(b);
}

// Copies a value between fields of one kind (the link fields of a relation).
void copyValue(const FieldDesc& to, void* toRec, const FieldDesc& from, const void* fromRec) {
  // The kind is chosen by the destination's type and the source is read with the matching
  // accessor.
  if (to.type == FieldType::String)
    to.setText(toRec, from.getText(fromRec));
  else if (to.type == FieldType::Decimal)
    to.setScaled(toRec, from.getScaled(fromRec));
  else
    to.setInt(toRec, from.getInt(fromRec));
}

void clearValue(const FieldDesc& f, void* rec) {
  // A link field's empty value: "" for strings, 0 for decimals and integers, day 0 for dates.
  if (f.type == FieldType::String)
    f.setText(rec, "");
  else if (f.type == FieldType::Decimal)
    f.setScaled(rec, 0);
  else
    f.setInt(rec, 0);
}
}  // namespace

RelationManager::RelationManager(FileManager& me) : Me(me) {}
RelationManager::~RelationManager() = default;

void RelationManager::AddRelation(RelationManager& child, int updateRule, int deleteRule, int childKey) {
  Relation r;
  r.other = &child;
  // Marks this side as the parent; rules, key and links are read only on such relations.
  r.toChild = true;
  r.updateRule = updateRule;
  r.deleteRule = deleteRule;
  r.childKey = childKey;
  relations_.push_back(r);
}

void RelationManager::AddRelationLink(int parentField, int childField) {
  // Attaches to the relation added last, so it must follow the AddRelation for that child; (1,2)
  // is stored 0-based as (0,1).
  relations_.back().links.emplace_back(parentField - 1, childField - 1);
}

void RelationManager::AddRelation(RelationManager& parent) {
  Relation r;
  r.other = &parent;
  relations_.push_back(r);
}

int RelationManager::Open() {
  if (int l = Me.Open()) return l;
  // relatedOpen_ keeps a second Open from opening the related files again.
  if (forceRelated_ && !relatedOpen_) {
    relatedOpen_ = true;
    for (Relation& r : relations_)
      if (int l = r.other->Me.Open()) return l;
  }
  return LevelBenign;
}

int RelationManager::Close() {
  // The related files are closed only on the last close of this file, matching the single open
  // done for them in Open.
  if (relatedOpen_ && Me.openCount() == 1) {
    relatedOpen_ = false;
    for (Relation& r : relations_) r.other->Me.Close();
  }
  return Me.Close();
}

void RelationManager::collect(std::vector<RelationManager*>& out, bool forDelete) {
  // A manager already listed is skipped, so a cycle of relations ends and each file appears once.
  if (std::find(out.begin(), out.end(), this) != out.end()) return;
  out.push_back(this);
  for (Relation& r : relations_) {
    int rule = forDelete ? r.deleteRule : r.updateRule;
    // Only children whose rule for this action is not RuleNone are reached; parent entries are
    // never followed.
    if (r.toChild && rule != RuleNone) r.other->collect(out, forDelete);
  }
}

bool RelationManager::linksDiffer(const Relation& r, const void* a, const void* b) const {
  const auto& fields = Me.file().decl().layout.fields;
  for (auto [p, c] : r.links)
    if (!sameValue(fields[p], a, fields[p], b)) return true;
  return false;
}

// Calls fn for each child of the parent record in the child key, the child's buffer holding it.
template <class Fn>
int RelationManager::forEachChild(Relation& r, const void* parentRec, Fn fn) {
  KeyedFile& child = r.other->Me.file();
  const auto& pf = Me.file().decl().layout.fields;
  const auto& cf = child.decl().layout.fields;
  // The blanked buffer with the links copied in is the start from which the child key is
  // positioned.
  child.clearBuffer();
  for (auto [p, c] : r.links) copyValue(cf[c], child.record(), pf[p], parentRec);
  child.setFromBuffer(r.childKey);
  while (true) {
    int e = child.next();
    // Running off the end of the file means there are no more children, not an error.
    if (e == RecordNotAvailErr) return 0;
    if (e) return e;
    for (auto [p, c] : r.links)
      if (!sameValue(cf[c], child.record(), pf[p], parentRec)) return 0;
    // A nonzero result from fn stops the walk and is returned.
    if (int f = fn(child)) return f;
  }
}

int RelationManager::cascadeUpdate(const void* oldRec, const void* newRec) {
  for (Relation& r : relations_) {
    // A relation is skipped when its link fields did not change, so an update that leaves them
    // alone never touches that child file.
    if (!r.toChild || r.updateRule == RuleNone || !linksDiffer(r, oldRec, newRec)) continue;
    const auto& pf = Me.file().decl().layout.fields;
    int e = forEachChild(r, oldRec, [&](KeyedFile& child) -> int {
      // Restrict refuses as soon as one child exists, by returning RecordNotAvailErr.
      if (r.updateRule == RuleRestrict) return RecordNotAvailErr;
      // Before and after images let the child's own children follow the change of its links.
      RecordCopy before = child.saveBuffer();
      const auto& cf = child.decl().layout.fields;
      for (auto [p, c] : r.links) {
        if (r.updateRule == RuleCascade)
          copyValue(cf[c], child.record(), pf[p], newRec);
        else
          clearValue(cf[c], child.record());
      }
      RecordCopy after = child.saveBuffer();
      if (int w = child.put()) return w;
      // The child's change is carried on by its own manager, with its own rules.
      return r.other->cascadeUpdate(before.data(), after.data());
    });
    if (e) return e;
  }
  return 0;
}

int RelationManager::cascadeDelete(const void* parentRec) {
  for (Relation& r : relations_) {
    if (!r.toChild || r.deleteRule == RuleNone) continue;
    int e = forEachChild(r, parentRec, [&](KeyedFile& child) -> int {
      // As for update, a single existing child refuses the delete.
      if (r.deleteRule == RuleRestrict) return RecordNotAvailErr;
      // Clear blanks the child's links and writes it; that is an update of the child, so its
      // children follow by their update rules.
      if (r.deleteRule == RuleClear) {
        RecordCopy before = child.saveBuffer();
        for (auto [p, c] : r.links) clearValue(child.decl().layout.fields[c], child.record());
        RecordCopy after = child.saveBuffer();
        if (int w = child.put()) return w;
        return r.other->cascadeUpdate(before.data(), after.data());
      }
      // Cascade: the child's own children go first, then the child itself.
      RecordCopy me = child.saveBuffer();
      if (int w = r.other->cascadeDelete(me.data())) return w;
      return child.del();
    });
    if (e) return e;
  }
  return 0;
}

// Opens every file involved, runs body inside one transaction, commits or rolls back.
int RelationManager::run(bool forDelete, int failMsg, std::function<int()> body, bool reportChanged) {
  std::vector<RelationManager*> involved;
  collect(involved, forDelete);
  // When a file fails to open, the ones opened before it are closed and the open's level returned.
  for (RelationManager* rm : involved)
    if (int l = rm->Me.Open()) {
      for (RelationManager* o : involved) {
        if (o == rm) break;
        o->Me.Close();
      }
      return l;
    }
  std::vector<KeyedFile*> files;
  for (RelationManager* rm : involved) files.push_back(&rm->Me.file());
  // A transaction is begun only when none is active, so a nested run joins the outer one and
  // leaves commit and rollback to it.
  bool txn = USELOGOUT && !FileTransaction::active();
  int level = LevelBenign;
  if (txn && FileTransaction::begin(LOGOUTTIMEOUT, files) != 0) {
    level = Me.errors().throwFile(Msg::LogoutFailed, Me.FILENAMEVALUE);
  } else {
    int e = body();
    if (e == 0 && txn) e = FileTransaction::commit();
    if (e != 0) {
      // The failure's text and file are taken before the rollback and set back afterwards as the
      // last error.
      std::string text = ERROR();
      std::string file = ERRORFILE();
      // The file whose write failed: its key clashed, or its record changed meanwhile.
      FileManager* failed = &Me;
      // The manager whose file holds the failing code describes the duplicate key; this file
      // stands in when none does.
      for (RelationManager* rm : involved)
        if (rm->Me.file().error() == e) {
          failed = &rm->Me;
          break;
        }
      if (txn) FileTransaction::rollback();
      file_error_detail::set(e, text, file.empty() ? Me.file().path() : file);
      Me.errors().setErrorFromLast();
      Me.errors().setFile(Me.FILENAMEVALUE);
      if (e == DupKeyErr)
        level = Me.errors().throwMessage(Msg::DuplicateKey, failed->duplicateKeyDescription());
      else if ((e == RecordChangedErr || e == RecordNotFoundErr) && !reportChanged)
        level = LevelNotify;
      else
        level = Me.errors().throwMessage(failMsg);
    }
  }
  // Every file opened above is closed, on success and failure alike.
  for (RelationManager* rm : involved) rm->Me.Close();
  return level;
}

int RelationManager::Update(bool reportChanged) {
  if (int l = Me.UseFile()) return l;
  KeyedFile& f = Me.file();
  // Without a current record there is nothing to write; the error is reported as a failed put.
  if (!f.hasCurrent()) {
    file_error_detail::set(RecordNotAvailErr, "", f.path());
    return Me.errors().throwFile(Msg::PutFailed, Me.FILENAMEVALUE);
  }
  // Validation happens before any file is opened or transaction begun.
  if (int l = Me.ValidateRecord(true)) return l;
  return run(
      false, Msg::PutFailed,
      [&]() -> int {
        // The record as read tells which links change: the write goes ahead only while it is
        // what is stored. One whose reading is not known is read now.
        RecordCopy now = f.saveBuffer();
        RecordCopy old;
        if (const void* read = f.recordAsRead()) {
          old = RecordCopy(f.decl().layout, read);
        } else {
          // Reading the stored record at the same position overwrites the buffer, so the edited
          // one is put back before the write.
          if (int e = f.getPosition(f.position())) return e;
          old = f.saveBuffer();
          f.restoreBuffer(now);
        }
        if (int e = f.put()) return e;
        // The old links against the new decide which children follow.
        int e = cascadeUpdate(old.data(), now.data());
        // The buffer is restored so the caller is left with the record it wrote.
        f.restoreBuffer(now);
        return e;
      },
      reportChanged);
}

int RelationManager::Delete(bool ask, bool reportChanged) {
  if (int l = Me.UseFile()) return l;
  KeyedFile& f = Me.file();
  if (!f.hasCurrent()) {
    file_error_detail::set(RecordNotAvailErr, "", f.path());
    return Me.errors().throwFile(Msg::DeleteFailed, Me.FILENAMEVALUE);
  }
  // Any answer to the confirmation other than LevelBenign cancels without touching a file.
  if (ask && Me.errors().throwMessage(Msg::ConfirmDelete) != LevelBenign) return LevelCancel;
  return run(
      true, Msg::DeleteFailed,
      [&]() -> int {
        RecordCopy me = f.saveBuffer();
        std::int64_t pos = f.position();
        // Read again below (the cascade may move this file), the record still goes only while it
        // is the one read before: another user's record in its place stays, with its children.
        RecordCopy read = f.recordAsRead() ? RecordCopy(f.decl().layout, f.recordAsRead()) : RecordCopy();
        // Children go before the parent, so a Restrict child stops the delete before the parent is
        // removed.
        if (int e = cascadeDelete(me.data())) return e;
        f.restoreBuffer(me);
        if (int e = f.getPosition(pos)) return e;
        // The reading held before the cascade is handed back, so del checks the stored record
        // against it.
        f.takeAsRead(read);
        return f.del();
      },
      reportChanged);
}

}  // namespace trev
