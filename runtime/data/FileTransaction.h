#pragma once
#include <initializer_list>
#include <vector>

namespace trev {

class KeyedFile;

// A transaction over several data files of this thread (LOGOUT, COMMIT, ROLLBACK).
// The files are attached to one connection of the thread, so the commit is atomic across
// them (SQLite's multi-file commit with a master journal), and their writes run through it
// until the transaction ends; tables of one physical file share its one attachment. A file
// held exclusively (DenyAll) lends its own connection instead, so it keeps its lock; two
// different such files cannot share a transaction (5). Every file's write lock is taken at
// the start, waiting up to the given seconds for other threads and programs; a lock is
// never broken.
class FileTransaction {
 public:
  static int begin(int seconds, const std::vector<KeyedFile*>& files);
  static int commit();    // on failure everything is rolled back and the error returned
  static int rollback();
  static bool active();
  static bool holds(const KeyedFile& f);
  static void abandon(KeyedFile& f);  // f is going away mid-transaction: roll back

 private:
  static void finish();
  static void release();
};

int LOGOUT(int seconds, std::initializer_list<KeyedFile*> files);
int COMMIT();
int ROLLBACK();

}  // namespace trev
