#pragma once
#include <utility>
#include <vector>

#include "runtime/data/FileManager.h"
#include "runtime/data/FileTransaction.h"

namespace trev {

// Rules of a relation when the parent's link changes or the parent is deleted.
enum RelationRule : int { RuleNone = 0, RuleClear = 1, RuleRestrict = 2, RuleCascade = 3 };

// The class library's relation manager: one per data file and thread. Opens its file with
// the related ones and carries a parent's change or deletion to its children, all in one
// transaction over the files involved (waiting LOGOUTTIMEOUT seconds for them); on any
// failure everything is rolled back and reported.
class RelationManager {
 public:
  explicit RelationManager(FileManager& me);
  virtual ~RelationManager();
  RelationManager(const RelationManager&) = delete;
  RelationManager& operator=(const RelationManager&) = delete;

  FileManager& Me;
  int USELOGOUT = 1;
  int LOGOUTTIMEOUT = kLockSeconds;

  // A parent declares a child with its rules, then the link fields (parent field, child field; 1-based).
  void AddRelation(RelationManager& child, int updateRule, int deleteRule, int childKey);
  void AddRelationLink(int parentField, int childField);
  // A child declares its parent (no rules, no links).
  void AddRelation(RelationManager& parent);

  int Open();  // opens the file (and the related ones after ForceOpenRelated)
  int Close();
  void ForceOpenRelated() { forceRelated_ = true; }

  // Writes the current record back, carrying link changes to the children. Only over the
  // record as read: see FileManager::Update for reportChanged.
  int Update(bool reportChanged = true);
  // Deletes the current record and, by the rules, its children; only the record as read (see
  // KeyedFile::del), reportChanged as for Update.
  int Delete(bool ask = true, bool reportChanged = true);

 private:
  struct Relation {
    RelationManager* other = nullptr;
    bool toChild = false;
    int updateRule = RuleNone, deleteRule = RuleNone;
    int childKey = 0;
    std::vector<std::pair<int, int>> links;  // parent field, child field (0-based)
  };
  void collect(std::vector<RelationManager*>& out, bool forDelete);
  int cascadeUpdate(const void* oldRec, const void* newRec);
  int cascadeDelete(const void* parentRec);
  bool linksDiffer(const Relation& r, const void* a, const void* b) const;
  template <class Fn>
  int forEachChild(Relation& r, const void* parentRec, Fn fn);
  int run(bool forDelete, int failMsg, std::function<int()> body, bool reportChanged = true);
  std::vector<Relation> relations_;
  bool forceRelated_ = false;
  bool relatedOpen_ = false;
};

}  // namespace trev
