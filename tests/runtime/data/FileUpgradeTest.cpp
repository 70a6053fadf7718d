#include "runtime/data/FileUpgrade.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

// Version 2 of the items file: a wider name, more places, a field dropped, a field added.
struct ItemRec2 {
  LONG Number;
  FString<20> Name;
  FieldDec<5, 3> Amount;
  SHORT Group;
  LONG Extra;
};

FileDecl itemDecl2(int version) {
  FileDecl f = itemDecl();
  f.version = version;
  f.layout = makeLayout<ItemRec2>({TREV_FIELD(ItemRec2, Number), TREV_FIELD(ItemRec2, Name), TREV_FIELD(ItemRec2, Amount),
                                   TREV_FIELD(ItemRec2, Group), TREV_FIELD(ItemRec2, Extra)});
  f.keys = {{"KeyNumber", {{0}}, true, true, true, true, "KeyNumber"}, {"KeyName", {{1}}, false, false, false, false, "KeyName"}};
  return f;
}

struct ItemRecNarrow {
  LONG Number;
  FString<20> Name;
  FieldDec<2, 2> Amount;  // 9.99 at most
  SHORT Group;
  LONG Extra;
};

FileDecl narrowDecl() {
  FileDecl f = itemDecl2(2);
  f.layout = makeLayout<ItemRecNarrow>({TREV_FIELD(ItemRecNarrow, Number), TREV_FIELD(ItemRecNarrow, Name),
                                        TREV_FIELD(ItemRecNarrow, Amount), TREV_FIELD(ItemRecNarrow, Group),
                                        TREV_FIELD(ItemRecNarrow, Extra)});
  return f;
}

std::string bytesOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class FileUpgradeTest : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(), 0);
    addItem(f, 3, "Pear", "2.50", 1, 100);
    addItem(f, 1, "apple", "12.25", 1, 300);
    addItem(f, 2, "Ëland", "0.75", 2, 300);
  }
  void TearDown() override {
    FileUpgrade::setStepHook(nullptr);
    FileUpgrade::registerFile("ITM", "Items", 1);
    DataDir::TearDown();
  }
};

TEST_F(FileUpgradeTest, OlderFileIsConvertedKeepingFieldsPositionsAndOrders) {
  static const FileDecl v2 = itemDecl2(2);
  TypedFile<ItemRec2> plain{v2};
  EXPECT_EQ(plain.open(), InvalidRecordErr) << "a plain open does not convert";
  FileUpgrade::registerFile("ITM", "Items", 2);
  TypedFile<ItemRec2> f{v2};
  ASSERT_EQ(ds_FileOpen(f, ReadWrite | DenyNone), 0) << f.errorText();
  f.setPhysical();
  struct Row {
    LONG number;
    std::string name;
    std::string amount;
  };
  const Row want[] = {{3, "Pear", "2.500"}, {1, "apple", "12.250"}, {2, "Ëland", "0.750"}};
  for (const Row& r : want) {
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(f.rec.Number, r.number);
    EXPECT_EQ(f.rec.Name.trimmed(), r.name);
    EXPECT_EQ(f.rec.Amount.text(), r.amount);
    EXPECT_EQ(f.rec.Extra, 0);
  }
  std::vector<std::string> names;
  f.set(1);
  while (f.next() == 0) names.push_back(f.rec.Name.trimmed());
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "Ëland", "Pear"}));
  f.close();
  EXPECT_EQ(ds_FileOpen(f, ReadWrite), 0) << "a second open converts nothing";
}

TEST_F(FileUpgradeTest, NewerFileIsRefusedByNameAndLeftUntouched) {
  {
    static const FileDecl v3 = itemDecl2(3);
    FileUpgrade::registerFile("ITM", "Items", 3);
    TypedFile<ItemRec2> newer{v3};
    ASSERT_EQ(ds_FileOpen(newer, ReadWrite), 0);
  }
  std::string before = bytesOf("ITEMS.tps");
  FileUpgrade::registerFile("ITM", "Items", 1);
  ItemFile old{itemDecl()};
  int e = ds_FileOpen(old, ReadWrite);
  EXPECT_EQ(e, BadFileErr);
  EXPECT_NE(e, InvalidRecordErr);
  EXPECT_NE(old.errorText().find("ITEMS.tps"), std::string::npos) << old.errorText();
  EXPECT_NE(old.errorText().find("newer"), std::string::npos) << old.errorText();
  EXPECT_EQ(bytesOf("ITEMS.tps"), before);
}

TEST_F(FileUpgradeTest, AValueThatDoesNotFitStopsTheConversionAndKeepsTheFile) {
  std::string before = bytesOf("ITEMS.tps");
  static const FileDecl narrow = narrowDecl();
  FileUpgrade::registerFile("ITM", "Items", 2);
  TypedFile<ItemRecNarrow> f{narrow};
  EXPECT_EQ(ds_FileOpen(f, ReadWrite), BadFileErr);
  EXPECT_NE(f.errorText().find("ITM:Amount"), std::string::npos) << f.errorText();
  EXPECT_EQ(bytesOf("ITEMS.tps"), before);
  FileUpgrade::registerFile("ITM", "Items", 1);
  ItemFile old{itemDecl()};
  ASSERT_EQ(old.open(), 0) << "still the old version";
  EXPECT_EQ(old.records(), 3);
}

TEST_F(FileUpgradeTest, AConversionCutOffMidwayLeavesTheOriginal) {
  pid_t child = fork();
  if (child == 0) {
    static const FileDecl v2 = itemDecl2(2);
    FileUpgrade::registerFile("ITM", "Items", 2);
    FileUpgrade::setStepHook([](std::string_view step) {
      if (step == "copied") _exit(9);  // the power fails: no rollback, no commit
    });
    TypedFile<ItemRec2> f{v2};
    ds_FileOpen(f, ReadWrite);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the conversion reached its copy step";
  ItemFile old{itemDecl()};
  ASSERT_EQ(old.open(), 0) << old.errorText();
  EXPECT_EQ(readAll(old, KeyNumber), (std::vector<LONG>{1, 2, 3}));
  old.close();
  static const FileDecl v2 = itemDecl2(2);
  FileUpgrade::registerFile("ITM", "Items", 2);
  TypedFile<ItemRec2> f{v2};
  ASSERT_EQ(ds_FileOpen(f, ReadWrite), 0) << f.errorText();
  EXPECT_EQ(f.records(), 3);
}

}  // namespace
}  // namespace trev::test
