/*
 * Tests opening a file through ds_FileOpen once FileUpgrade::registerFile has set the version to
 * expect. An older file is converted to the declared layout, keeping its records, their stored
 * order and its key orders. A newer file is refused, and so is a value that doesn't fit. A process
 * killed during the conversion leaves the file's bytes as they were, and a plain open() never
 * converts. Each fixture's TearDown registers version 1 again and clears the step hook, so a
 * version registered by one test never reaches the next. TextToNumberTest covers text turned into
 * numbers and the reverse, with the failing record named in the error.
 */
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
  // Three places, so a stored 2.50 reads back as 2.500 after conversion.
  FieldDec<5, 3> Amount;
  SHORT Group;
  // New in version 2; converted records read it as 0.
  LONG Extra;
};

FileDecl itemDecl2(int version) {
  FileDecl f = itemDecl();
  f.version = version;
  f.layout =
      makeLayout<ItemRec2>({TREV_FIELD(ItemRec2, Number), TREV_FIELD(ItemRec2, Name), TREV_FIELD(ItemRec2, Amount),
                            TREV_FIELD(ItemRec2, Group), TREV_FIELD(ItemRec2, Extra)});
  // Version 2 keeps only two keys, and KeyName (index 1) is the one a conversion must rebuild in
  // name order.
  f.keys = {{"KeyNumber", {{0}}, true, true, true, true, "KeyNumber"},
            {"KeyName", {{1}}, false, false, false, false, "KeyName"}};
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
  // It differs from itemDecl2(2) only in Amount's width.
  FileDecl f = itemDecl2(2);
  f.layout = makeLayout<ItemRecNarrow>({TREV_FIELD(ItemRecNarrow, Number), TREV_FIELD(ItemRecNarrow, Name),
                                        TREV_FIELD(ItemRecNarrow, Amount), TREV_FIELD(ItemRecNarrow, Group),
                                        TREV_FIELD(ItemRecNarrow, Extra)});
  return f;
}

std::string bytesOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  // The whole file as bytes, compared before and after to prove a refused open wrote nothing.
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
    // Records are stored as 3, 1, 2, so stored order and number order differ.
    addItem(f, 1, "apple", "12.25", 1, 300);
    addItem(f, 2, "Ëland", "0.75", 2, 300);
  }
  void TearDown() override {
    FileUpgrade::setStepHook(nullptr);
    // Registering version 1 again undoes any registerFile a test made, since the registration
    // outlives the test.
    FileUpgrade::registerFile("ITM", "Items", 1);
    DataDir::TearDown();
  }
};

TEST_F(FileUpgradeTest, OlderFileIsConvertedKeepingFieldsPositionsAndOrders) {
  static const FileDecl v2 = itemDecl2(2);
  TypedFile<ItemRec2> plain{v2};
  // The version-1 file does not match the version-2 layout, and without a conversion the plain
  // open reports the mismatch.
  EXPECT_EQ(plain.open(), InvalidRecordErr) << "a plain open does not convert";
  FileUpgrade::registerFile("ITM", "Items", 2);
  TypedFile<ItemRec2> f{v2};
  ASSERT_EQ(ds_FileOpen(f, ReadWrite | DenyNone), 0) << f.errorText();
  // Stored order, so the rows must come back as 3, 1, 2, as they were added.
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
  // Index 1 is KeyName, which orders names without case: apple, Ëland, Pear.
  f.set(1);
  while (f.next() == 0) names.push_back(f.rec.Name.trimmed());
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "Ëland", "Pear"}));
  f.close();
  // The file is already at version 2 after the first open.
  EXPECT_EQ(ds_FileOpen(f, ReadWrite), 0) << "a second open converts nothing";
}

TEST_F(FileUpgradeTest, NewerFileIsRefusedByNameAndLeftUntouched) {
  {
    static const FileDecl v3 = itemDecl2(3);
    FileUpgrade::registerFile("ITM", "Items", 3);
    TypedFile<ItemRec2> newer{v3};
    // This writes a version-3 file that version 1 then meets.
    ASSERT_EQ(ds_FileOpen(newer, ReadWrite), 0);
  }
  std::string before = bytesOf("ITEMS.tps");
  FileUpgrade::registerFile("ITM", "Items", 1);
  ItemFile old{itemDecl()};
  int e = ds_FileOpen(old, ReadWrite);
  EXPECT_EQ(e, BadFileErr);
  // A newer file must be named as such, not reported as a layout mismatch.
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
  // 12.25 does not fit a field holding at most 9.99, so the conversion stops.
  EXPECT_EQ(ds_FileOpen(f, ReadWrite), BadFileErr);
  EXPECT_NE(f.errorText().find("ITM:Amount"), std::string::npos) << f.errorText();
  EXPECT_EQ(bytesOf("ITEMS.tps"), before);
  FileUpgrade::registerFile("ITM", "Items", 1);
  ItemFile old{itemDecl()};
  ASSERT_EQ(old.open(), 0) << "still the old version";
  EXPECT_EQ(old.records(), 3);
}

TEST_F(FileUpgradeTest, AConversionCutOffMidwayLeavesTheOriginal) {
  // A child process runs the conversion so it can end abruptly without taking down the test.
  pid_t child = fork();
  if (child == 0) {
    static const FileDecl v2 = itemDecl2(2);
    FileUpgrade::registerFile("ITM", "Items", 2);
    FileUpgrade::setStepHook([](std::string_view step) {
      // _exit skips destructors and exit handlers, so nothing in the process finishes the
      // conversion.
      if (step == "copied") _exit(9);  // the power fails: no rollback, no commit
    });
    TypedFile<ItemRec2> f{v2};
    ds_FileOpen(f, ReadWrite);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 9 proves the hook fired at "copied", not that the conversion ended or failed
  // earlier.
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the conversion reached its copy step";
  ItemFile old{itemDecl()};
  ASSERT_EQ(old.open(), 0) << old.errorText();
  // The original file still opens as version 1 with all three records.
  EXPECT_EQ(readAll(old, KeyNumber), (std::vector<LONG>{1, 2, 3}));
  old.close();
  static const FileDecl v2 = itemDecl2(2);
  FileUpgrade::registerFile("ITM", "Items", 2);
  TypedFile<ItemRec2> f{v2};
  // The conversion cut off earlier left nothing that stops a later one from finishing.
  ASSERT_EQ(ds_FileOpen(f, ReadWrite), 0) << f.errorText();
  EXPECT_EQ(f.records(), 3);
}

// A file of codes kept as text in version 1, as numbers in version 2; and a wide decimal
// kept as a number in version 1, as text in version 2.
struct CodeRec1 {
  LONG Number;
  FString<24> Code;
  FieldDec<12, 2> Wide;  // 23 digits: wider than a 64-bit integer
};
struct CodeRecDec {
  LONG Number;
  FieldDec<5, 2> Code;  // 9 digits, 2 places
  FString<30> Wide;
};
struct CodeRecLong {
  LONG Number;
  LONG Code;
  FString<30> Wide;
};

template <class Rec>
FileDecl codeDecl(int version) {
  FileDecl f;
  f.label = "Codes";
  f.prefix = "COD";
  f.physicalName = "CODES";
  f.version = version;
  f.layout = makeLayout<Rec>({TREV_FIELD(Rec, Number), TREV_FIELD(Rec, Code), TREV_FIELD(Rec, Wide)});
  f.keys = {{"KeyNumber", {{0}}, true, true, true, true, "KeyNumber"}};
  return f;
}

class TextToNumberTest : public DataDir {
 protected:
  void TearDown() override {
    FileUpgrade::registerFile("COD", "Codes", 1);
    DataDir::TearDown();
  }
  // One record per code, numbered from 1, each with the same Wide value parsed from text.
  void makeCodes(const std::vector<std::string>& codes, const char* wide = "0") {
    std::filesystem::remove("CODES.tps");
    static const FileDecl v1 = codeDecl<CodeRec1>(1);
    TypedFile<CodeRec1> f{v1};
    ASSERT_EQ(f.create(), 0) << f.errorText();
    ASSERT_EQ(f.open(), 0) << f.errorText();
    LONG n = 0;
    for (const std::string& c : codes) {
      f.clearBuffer();
      f.rec.Number = ++n;
      f.rec.Code = c;
      f.rec.Wide = Number::parse(wide);
      ASSERT_EQ(f.add(), 0) << f.errorText();
    }
  }
};

TEST_F(TextToNumberTest, TextThatIsNoNumberOrDoesNotFitStopsTheConversion) {
  struct Case {
    std::vector<std::string> codes;
    bool toLong;       // else to a decimal of 9 digits, 2 places
    const char* want;  // the converted codes joined by '|', or the error's words
    long badRecord;    // the record named by the error; 0: it converts
  };
  // " 7.5 " is trimmed to 7.50, an empty code becomes 0.00, and to LONG "7.5" becomes 7, its
  // places cut.
  const Case cases[] = {
      {{"12", " 7.5 ", "", "-3"}, false, "12.00|7.50|0.00|-3.00", 0},
      {{"12", "7.259"}, false, "12.00|7.25", 0},  // places beyond the new ones are cut
      {{"12", "7.5"}, true, "12|7", 0},
      {{"12", "12a", "3"}, false, "is not a number", 2},
      {{"1,5"}, false, "is not a number", 1},
      {{"1", "2", "12345678.00"}, false, "does not fit", 3},
      {{"99999999999"}, true, "does not fit", 1},
  };
  for (const Case& c : cases) {
    makeCodes(c.codes);
    std::string before = bytesOf("CODES.tps");
    FileUpgrade::registerFile("COD", "Codes", 2);
    static const FileDecl toDec = codeDecl<CodeRecDec>(2);
    static const FileDecl toLong = codeDecl<CodeRecLong>(2);
    TypedFile<CodeRecDec> d{toDec};
    TypedFile<CodeRecLong> l{toLong};
    // Whichever typed file the case needs is opened through the KeyedFile base.
    KeyedFile& f = c.toLong ? static_cast<KeyedFile&>(l) : d;
    int e = ds_FileOpen(f, ReadWrite);
    std::string what = c.codes[0] + (c.toLong ? " to LONG" : " to DECIMAL");
    if (c.badRecord) {
      EXPECT_EQ(e, BadFileErr) << what;
      const std::string& t = f.errorText();
      EXPECT_NE(t.find("CODES.tps"), std::string::npos) << t;
      EXPECT_NE(t.find("COD:Code"), std::string::npos) << t;
      // For example {"12", "12a", "3"} fails on "12a", so the text must name record 2.
      EXPECT_NE(t.find("record " + std::to_string(c.badRecord)), std::string::npos) << t;
      EXPECT_NE(t.find(c.want), std::string::npos) << t;
      EXPECT_TRUE(bytesOf("CODES.tps") == before) << what << ": the file was changed";
      continue;
    }
    ASSERT_EQ(e, 0) << what << ": " << f.errorText();
    std::string got;
    // Stored order, so the joined codes follow the order they were added.
    f.setPhysical();
    while (f.next() == 0) got += (got.empty() ? "" : "|") + (c.toLong ? std::to_string(l.rec.Code) : d.rec.Code.text());
    EXPECT_EQ(got, c.want) << what;
  }
}

TEST_F(TextToNumberTest, AWideDecimalBecomesItsTextExactly) {
  // The first two need more digits than a 64-bit integer holds, so their text must keep every
  // digit.
  const char* wides[] = {"123456789012345678901.25", "-98765432109876543210.50", "7.05"};
  for (const char* wide : wides) {
    makeCodes({"1"}, wide);
    FileUpgrade::registerFile("COD", "Codes", 2);
    static const FileDecl toDec = codeDecl<CodeRecDec>(2);
    TypedFile<CodeRecDec> f{toDec};
    ASSERT_EQ(ds_FileOpen(f, ReadWrite), 0) << f.errorText();
    f.setPhysical();
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(f.rec.Wide.trimmed(), wide);
  }
}

}  // namespace
}  // namespace trev::test
