// A cascade runs in one transaction over the parent's and the child's file: a process killed
// at any step of it leaves the parent and its children all changed or all as they were.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "runtime/data/FileIoHook.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

struct Pair {
  const char* name;
  RelationManager& (*parent)();
  RelationManager& (*child)();
  int childLinkKey;  // the child's key on the link field
};

const Pair pairs[] = {
    {"DbBeefGroups/DbBeefEntries", RelateDbBeefGroups, RelateDbBeefEntries, DbBeefEntriesFile::KeyGroup},
    {"StatsProjects/StatsEntries", RelateStatsProjects, RelateStatsEntries, StatsEntriesFile::KeyNumber},
    {"DbAmort/DbAEntries", RelateDbAmort, RelateDbAEntries, DbAEntriesFile::KeyNumber},
    {"DbMachine/DbMEntries", RelateDbMachine, RelateDbMEntries, DbMEntriesFile::KeyMachNumber},
};

KeyedFile& fileOf(RelationManager& r) { return r.Me.file(); }

// Parents 1 and 2; parent 1 has children 1, 2, 3, parent 2 has child 1. The link is the
// first field of both; the second field of a child tells its children apart.
void makeFamily(const Pair& p) {
  ASSERT_EQ(p.parent().Open(), 0);
  ASSERT_EQ(p.child().Open(), 0);
  KeyedFile& parent = fileOf(p.parent());
  KeyedFile& child = fileOf(p.child());
  for (int n : {1, 2}) {
    parent.clearBuffer();
    parent.field(1).setText(std::to_string(n));
    ASSERT_EQ(parent.add(), 0) << parent.errorText();
  }
  for (auto [n, k] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}}) {
    child.clearBuffer();
    child.field(1).setText(std::to_string(n));
    child.field(2).setText(std::to_string(k));
    ASSERT_EQ(child.add(), 0) << child.errorText();
  }
}

int fetchParent(const Pair& p, int n) {
  KeyedFile& parent = fileOf(p.parent());
  parent.clearBuffer();
  parent.field(1).setText(std::to_string(n));
  return parent.get(0);
}

int childrenOf(const Pair& p, int n) {
  KeyedFile& child = fileOf(p.child());
  child.clearBuffer();
  child.field(1).setText(std::to_string(n));
  child.setFromBuffer(p.childLinkKey);
  int count = 0;
  while (child.next() == 0 && child.field(1).text() == std::to_string(n)) ++count;
  return count;
}

enum class Act { Delete, Renumber };

// "none": parent 1 with its three children; "all": the act done to parent and children alike.
std::string stateOf(const Pair& p, Act act) {
  std::string s;
  if (p.parent().Open() || p.child().Open()) return "cannot open: " + fileOf(p.parent()).errorText();
  bool one = fetchParent(p, 1) == 0, five = fetchParent(p, 5) == 0;
  int ones = childrenOf(p, 1), fives = childrenOf(p, 5);
  bool untouched = fetchParent(p, 2) == 0 && childrenOf(p, 2) == 1;
  if (!untouched) return "parent 2 or its child changed";
  if (one && !five && ones == 3 && fives == 0) return "none";
  if (act == Act::Delete && !one && !five && ones == 0 && fives == 0) return "all";
  if (act == Act::Renumber && !one && five && ones == 0 && fives == 3) return "all";
  return "mixed: parent 1 " + std::to_string(one) + ", parent 5 " + std::to_string(five) + ", children of 1 " +
         std::to_string(ones) + ", of 5 " + std::to_string(fives);
}

class CrashCascade : public ModelTest {};

TEST_F(CrashCascade, AKillAtEveryStepOfACascadeLeavesParentAndChildrenTogether) {
  for (const Pair& p : pairs) {
    for (Act act : {Act::Delete, Act::Renumber}) {
      std::string what = std::string(p.name) + (act == Act::Delete ? " delete" : " renumber");
      std::filesystem::path pristine = dir_ / "pristine";
      std::filesystem::remove_all(pristine);
      std::filesystem::create_directory(pristine);
      std::filesystem::current_path(pristine);
      onThread([&] { makeFamily(p); });
      bool finished = false;
      for (int k = 1; !finished && k < 1000 && !HasFailure(); ++k) {
        std::filesystem::path here = dir_ / ("k" + std::to_string(k));
        std::filesystem::copy(pristine, here);
        std::filesystem::current_path(here);
        pid_t pid = fork();
        if (pid == 0) {
          int code = 99;
          std::thread([&] {
            DictionaryInit();
            int step = 0;
            file_io::setHook([&](file_io::Event, std::string_view) {
              if (++step == k) ::raise(SIGKILL);
            });
            if (p.parent().Open() || p.child().Open() || fetchParent(p, 1)) _exit(98);
            if (act == Act::Delete) {
              code = p.parent().Delete(false);
            } else {
              fileOf(p.parent()).field(1).setText("5");
              code = p.parent().Update();
            }
          }).join();
          _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        finished = WIFEXITED(status);
        if (finished) EXPECT_EQ(WEXITSTATUS(status), 0) << what << ": the cascade failed without a kill";
        std::string state;
        onThread([&] { state = stateOf(p, act); });
        if (finished)
          EXPECT_EQ(state, "all") << what << ": a cascade that returned is lost";
        else
          EXPECT_TRUE(state == "none" || state == "all") << what << ", killed at step " << k << ": " << state;
        std::filesystem::current_path(dir_);
        std::filesystem::remove_all(here);
      }
      EXPECT_TRUE(finished) << what;
    }
  }
}

}  // namespace
}  // namespace trev::test
