// Files changed, damaged or locked by other programs: a clear error, never a crash, and a
// damaged file is never written to.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "runtime/data/KeyedFile.h"
#include "runtime/data/TrevCollation.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class FileDamageTest : public DataDir {
 protected:
  // A file of several pages, so it can be cut at and between page boundaries.
  void makeItems(int count = 300) {
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.create(), 0) << f.errorText();
    ASSERT_EQ(f.open(), 0) << f.errorText();
    ASSERT_EQ(f.stream(), 0);
    for (int i = 1; i <= count; ++i) {
      std::string amount = std::to_string(i / 100) + "." + std::to_string(i % 100 / 10) + std::to_string(i % 10);
      addItem(f, i, "item " + std::to_string(i), amount.c_str(), static_cast<SHORT>(i % 7));
    }
    ASSERT_EQ(f.flush(), 0);
  }
};

TEST_F(FileDamageTest, AFileCutWhileOpenGivesAnErrorNotACrash) {
  struct Case {
    const char* what;
    off_t size;  // -1: half of the first page
  };
  const Case cases[] = {{"cut to nothing", 0}, {"cut inside the header page", -1}, {"cut after two pages", 8192}};
  for (const Case& c : cases) {
    std::filesystem::remove("ITEMS.tps");
    makeItems();
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.open(), 0) << f.errorText();
    f.set(KeyNumber);
    ASSERT_EQ(f.next(), 0);  // a window of rows is read ahead
    ASSERT_EQ(::truncate("ITEMS.tps", c.size < 0 ? 2048 : c.size), 0);
    // Every operation after the cut either reports an error with text or reads what is left;
    // none may crash, and a walk ends.
    int steps = 0;
    while (f.next() == 0 && steps < 1000) ++steps;
    EXPECT_LT(steps, 299) << c.what << ": the walk read records that are gone";
    EXPECT_NE(f.error(), 0) << c.what;
    f.rec.Number = 150;
    EXPECT_NE(f.get(KeyNumber), 0) << c.what;
    EXPECT_FALSE(f.errorText().empty()) << c.what;
    f.clearBuffer();
    f.rec.Number = 1000;
    int added = f.add();
    EXPECT_NE(added, 0) << c.what << ": a record was written into a cut file";
    EXPECT_FALSE(ERROR().empty()) << c.what;
    EXPECT_EQ(f.close(), 0);
  }
}

}  // namespace
}  // namespace trev::test
