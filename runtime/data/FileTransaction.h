#pragma once
#include <initializer_list>
#include <vector>

namespace trev {

class KeyedFile;

// A transaction over several data files of this thread (LOGOUT, COMMIT, ROLLBACK).
// The guarantee, whatever happens to the process: a commit that returned is durable; a commit
// that did not return left every file of it as before (a crash midway is undone when a file
// is next opened); and no crash, whatever another program does to a file.
// The files are attached to one connection of the thread whose main database is a private
// file beside them, so the commit is atomic across them (SQLite's multi-file commit with a
// super-journal, which it writes only for a real main database), and their writes run through it
// until the transaction ends; tables of one physical file share its one attachment. A file
// held exclusively (DenyAll) lends its own connection instead, so it keeps its lock; two
// different such files cannot share a transaction (5). Every file's write lock is taken at
// the start, waiting up to the given seconds for other threads and programs; a lock is
// never broken.
class FileTransaction {
 public:
  static int begin(int seconds, const std::vector<KeyedFile*>& files);
  static int commit();  // on failure everything is rolled back and the error returned
  static int rollback();
  static bool active();
  static bool holds(const KeyedFile& f);
  static void abandon(KeyedFile& f);  // f is going away mid-transaction: roll back

 private:
  static void finish();
  static void release();
};

// The seconds the program's own transactions wait for their files' locks (the relation
// managers' LOGOUTTIMEOUT; the tools' saves that run LOGOUT themselves).
inline constexpr int kLockSeconds = 2;

int LOGOUT(int seconds, std::initializer_list<KeyedFile*> files);
int COMMIT();
int ROLLBACK();

}  // namespace trev
