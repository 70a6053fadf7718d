/*
 * Tests the queue helpers: describing columns for a viewer, listing one record as labelled rows,
 * exporting to CSV and XML, and writing a record queue to a typed file and loading it back.
 * TableQueue feeds the reflection-based functions fixed texts, so each picture, width and exported
 * byte can be checked exactly. RecordQueue and TypedFile exercise the file round trip, including
 * duplicates, filters, an older stored table and a too-small layout. The fixture's shown and
 * viewed lists record the messages and queue views a call produced, and tests check them after
 * failing calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LangFixture.h"
#include "core/lang/QueueFile.h"
#include "core/lang/QueueViewer.h"
#include "runtime/values/Date.h"

namespace trev {
namespace {

namespace fs = std::filesystem;

// A queue given as field names and rows of texts.
class TableQueue : public ReflectedQueue {
 public:
  // dims gives each field's element count by position; an empty or shorter list leaves the
  // remaining fields at one element through howMany.
  TableQueue(std::vector<std::string> names, std::vector<std::vector<std::string>> rows, std::vector<int> dims = {})
      : names_(std::move(names)), rows_(std::move(rows)), dims_(std::move(dims)) {}
  int records() const override { return static_cast<int>(rows_.size()); }
  // Field positions are 1-based; outside 1 to the number of names the name is empty.
  std::string who(int p) const override { return p >= 1 && p <= (int)names_.size() ? names_[p - 1] : ""; }
  // Positions past the end of dims count as single fields, so a queue made without dims has no
  // arrays.
  int howMany(int p) const override { return p <= (int)dims_.size() ? dims_[p - 1] : 1; }
  // Records and positions are 1-based and at() throws outside the rows; an array field appends '#'
  // and the element number, so element 2 of "m" reads "m#2" and tests can tell elements apart.
  std::string what(int e, int p, int el) const override {
    std::string v = rows_.at(e - 1).at(p - 1);
    return howMany(p) > 1 ? v + "#" + std::to_string(el) : v;
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<int> dims_;
};

// Reads in binary so the CRLF line ends the exports write reach the comparisons unchanged.
std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Queues : public test::LangFixture {};

// Each case is a one-column queue; its picture, alignment and width show how the values alone
// decide the column's type.
TEST_F(Queues, ColumnsAreTypedByTheirValues) {
  // Values that all lie within these two days make a date column; one day past the later one, as
  // in the sixth case, and the column is numeric.
  std::string day1960 = std::to_string(DATE(6, 1, 1960)), day2049 = std::to_string(DATE(12, 31, 2049));
  std::string dayAfter = std::to_string(DATE(1, 1, 2050));
  struct Case {
    std::vector<std::string> values;
    const char* picture;
    char align;
    int width;
  } cases[] = {
      // widths: the longer of the name ("Q:val", 5) and the values, 4 units each, plus 10
      {{"1", "-22"}, "@n-15", 'R', 30},
      {{"1.5", "2"}, "@n-15.2", 'R', 30},
      {{"1.125", "2.5"}, "@n-15.3", 'R', 30},
      {{"5.", "7"}, "@n-15", 'R', 30},  // a point at the end gives no places
      {{day1960, day2049}, "@d06", 'C', 50},
      {{day1960, dayAfter}, "@n-15", 'R', 30},
      {{"12", "abcdefg"}, "@s20", 'L', 7 * 4 + 10},
      {{std::string(30, 'x')}, "@s30", 'L', 30 * 4 + 10},
      {{std::string(300, 'x')}, "@s255", 'L', 300 * 4 + 10},
      {{"", "1"}, "@s20", 'L', 30},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> rows;
    // Every value gets two trailing blanks, which the description ignores: "abcdefg" still counts
    // as 7 characters, giving 7 * 4 + 10 = 38.
    for (const std::string& v : c.values) rows.push_back({v + "  "});
    TableQueue q({"Q:Val"}, rows);
    auto cols = DescribeQueueColumns(q);
    ASSERT_EQ(cols.size(), 1u);
    // Only the first character keeps its capital: "Q:Val" becomes "Q:val".
    EXPECT_EQ(cols[0].FIELDNAME, "Q:val");
    EXPECT_EQ(cols[0].PICTURE, c.picture) << c.values[0];
    EXPECT_EQ(cols[0].align, c.align) << c.values[0];
    EXPECT_EQ(cols[0].width, c.width) << c.values[0];
  }
  // SAMELEN holds only when every value has one length; MAXFIELDLEN is the longest, 3 for "abc".
  TableQueue same({"Q:A"}, {{"ab"}, {"cd"}}), differ({"Q:A"}, {{"ab"}, {"abc"}});
  EXPECT_TRUE(DescribeQueueColumns(same)[0].SAMELEN);
  EXPECT_FALSE(DescribeQueueColumns(differ)[0].SAMELEN);
  EXPECT_EQ(DescribeQueueColumns(differ)[0].MAXFIELDLEN, 3);

  bool refused = false;
  // The second field has 12 elements, so the whole queue is refused rather than its other column
  // shown.
  TableQueue arrays({"Q:A", "Q:Months"}, {{"1", "2"}}, {1, 12});
  EXPECT_TRUE(DescribeQueueColumns(arrays, &refused).empty());
  EXPECT_TRUE(refused);
  // Exactly one message names the dimensioned field and its element count.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Column: Q:months has 12 dimensions|Cannot view a queue wih dimensioned fields");
}

// GroupRows gives one (label, text) pair per field and per array element of one record.
TEST_F(Queues, GroupRowsShowArraysAndDates) {
  std::string born = std::to_string(DATE(4, 7, 1965));
  TableQueue q({"PRE:Born", "PRE:Amount", "PRE:Months", "Plain"}, {{born, "12.5", "m", "x"}}, {1, 1, 2, 1});
  auto rows = GroupRows(q, 1, true);
  ASSERT_EQ(rows.size(), 5u);
  // A date field shows its number followed by the day as mm/dd/yyyy, so DATE(4, 7, 1965) adds
  // "(07/04/1965)".
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"Born", born + " (07/04/1965)"}));
  EXPECT_EQ(rows[1].second, "12.5");
  // A 2-element field gives labels Months_1 and Months_2, making 5 rows from 4 fields.
  EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"Months_1", "m#1"}));
  EXPECT_EQ(rows[3].first, "Months_2");
  EXPECT_EQ(rows[4].first, "Plain");
  EXPECT_EQ(GroupRows(q, 1, false)[0].first, "Pre:born");
}

TEST_F(Queues, CsvAndXmlExports) {
  std::string longText(1500, 'z');
  // The rows mix quotes, XML specials, trailing blanks, an empty value and a 1500-character text,
  // so escaping, trimming and long values are all checked.
  TableQueue q({"VQ:NO", "VQ:TEKS", "VQ:TIP"}, {{"1", "Say \"hi\" & <go>", ""}, {"-2", "it's  ", longText}});
  std::string csv = folder + "/q.csv", xml = folder + "/q.xml";
  // With a title and header: the title line, quoted lowercase names without prefix, then rows with
  // numbers bare, texts quoted with inner quotes doubled and trailing blanks trimmed, each line
  // ending CRLF.
  ASSERT_EQ(ExportQueueCsv(q, csv, "My queue", true), 1);
  EXPECT_EQ(slurp(csv), "My queue\r\n\"no\",\"teks\",\"tip\"\r\n1,\"Say \"\"hi\"\" & <go>\",\"\"\r\n-2,\"it's\",\"" +
                            longText + "\"\r\n");
  // Without a title or header the file starts at the first row.
  ASSERT_EQ(ExportQueueCsv(q, csv, "", false), 1);
  EXPECT_EQ(slurp(csv).substr(0, 4), "1,\"S");

  // An empty value writes no element, so the first Entry has no tip, and each of the five special
  // characters becomes its entity.
  ASSERT_EQ(ExportQueueXml(q, xml, "Queue", ""), 1);
  EXPECT_EQ(slurp(xml),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Queue>\r\n<Entry>\r\n<no>1</no>\r\n"
            "<teks>Say &quot;hi&quot; &amp; &lt;go&gt;</teks>\r\n</Entry>\r\n<Entry>\r\n<no>-2</no>\r\n"
            "<teks>it&apos;s</teks>\r\n<tip>" +
                longText + "</tip>\r\n</Entry>\r\n</Queue>\r\n");
  EXPECT_TRUE(shown.empty());

  // A folder that does not exist fails with 0 and exactly one message.
  EXPECT_EQ(ExportQueueCsv(q, folder + "/no/such/folder.csv", "t", true), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Error Open");
  // WriteLinesToFile keeps trailing blanks and writes an empty line as a bare CRLF.
  EXPECT_EQ(WriteLinesToFile({"a  ", ""}, csv, false), 1);
  EXPECT_EQ(slurp(csv), "a  \r\n\r\n");
}

// An export onto a name that is a link (to a file of the user's, or to none yet) or a folder
// writes nothing through it: "Error Open", and what the name leads to stays as it was.
TEST_F(Queues, AnExportNeverWritesThroughALinkOrOntoAFolder) {
  TableQueue q({"VQ:NO"}, {{"1"}});
  const std::string mine = folder + "/mine.txt", made = folder + "/made.txt";
  std::ofstream(mine) << "mine";
  // One link leads to an existing file of the user's and the other to nothing yet, so both
  // overwriting and creating through a link are tried.
  fs::create_symlink(mine, folder + "/to-mine.csv");
  fs::create_symlink(made, folder + "/to-made.csv");
  fs::create_directory(folder + "/folder.csv");
  for (const char* name : {"to-mine.csv", "to-made.csv", "folder.csv"}) {
    shown.clear();
    EXPECT_EQ(ExportQueueCsv(q, folder + "/" + name, "t", true), 0) << name;
    ASSERT_EQ(shown.size(), 1u) << name;
    EXPECT_EQ(shown[0].text, "Error Open");
  }
  EXPECT_EQ(slurp(mine), "mine");
  // The dangling link's target must not have been created.
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::is_empty(folder + "/folder.csv"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder + "/to-mine.csv")));
}

// Record of the Items file; Id is the only part of the unique key IdKey, so two records with one
// Id cannot both be added.
struct ItemRecord {
  LONG Id = 0;
  FString<20> Name;
};

// Keeps a pointer to name, not the text, so each test's name variable decides where the file
// lives.
FileDecl itemDecl(const std::string* name) {
  FileDecl d;
  d.label = "Items";
  d.prefix = "ITM";
  d.nameVariable = name;
  d.layout = makeLayout<ItemRecord>({TREV_FIELD(ItemRecord, Id), TREV_FIELD(ItemRecord, Name)});
  KeyDecl k;
  k.name = "IdKey";
  k.parts = {{0}};
  k.unique = true;
  d.keys = {k};
  return d;
}

TEST_F(Queues, WriteAndLoadAWholeQueue) {
  std::string name = folder + "/items";
  FileDecl d = itemDecl(&name);
  TypedFile<ItemRecord> file(d);
  RecordQueue q(d.layout, "ITM");
  for (auto [id, n] : {std::pair{1, "one"}, std::pair{2, "two"}, std::pair{3, "three"}}) {
    ItemRecord r;
    r.Id = id;
    r.Name = n;
    q.add(&r);
  }
  ASSERT_EQ(WriteQueueToFile(file, q, true), 1);  // created on the way
  // The write closes the file it opened.
  EXPECT_FALSE(file.isOpen());

  RecordQueue back(d.layout, "ITM");
  ASSERT_EQ(LoadFileToQueue(file, back, false, true), 1);
  ASSERT_EQ(back.records(), 3);
  EXPECT_EQ(back.what(3, 2), "three");

  // A duplicate in the queue: nothing is written and the records there were stay, even
  // though the file was to be emptied first.
  RecordQueue dup(d.layout, "ITM");
  ItemRecord r;
  r.Id = 9;
  r.Name = "nine";
  dup.add(&r);
  dup.add(&r);
  EXPECT_EQ(WriteQueueToFile(file, dup, true), 0);
  ASSERT_EQ(viewed.size(), 1u);
  // The failing entry is viewed under a title starting "#2 Add File", its path and " - "; its
  // second row holds the Name field.
  EXPECT_EQ(viewed[0].first.rfind("#2 Add File " + file.path() + " - ", 0), 0u) << viewed[0].first;
  EXPECT_EQ(viewed[0].second[1], (std::vector<std::string>{"Name", "nine"}));
  ASSERT_EQ(LoadFileToQueue(file, back, false, true), 1);
  EXPECT_EQ(back.records(), 3);

  // A filter picks records; one that fails ends the load with its message.
  auto named = [](const void* rec) { return static_cast<const ItemRecord*>(rec)->Name.trimmed().find('t') == 0; };
  // With both flags false the queue is replaced by only the records the filter passes: "two" and
  // "three".
  ASSERT_EQ(LoadFileToQueue(file, back, false, false, named, "NAME[1] = 't'"), 1);
  EXPECT_EQ(back.records(), 2);
  // The third flag true keeps the queue and adds to it, and the fourth true ignores the filter: 2
  // kept plus all 3 gives 5.
  ASSERT_EQ(LoadFileToQueue(file, back, true, true, named, "ignored"), 1);
  EXPECT_EQ(back.records(), 5);
  auto broken = [](const void*) -> bool { throw std::runtime_error("Unknown name"); };
  EXPECT_EQ(LoadFileToQueue(file, back, false, false, broken, "NOPE = 1  "), 0);
  ASSERT_FALSE(shown.empty());
  // The exception text and the filter expression, trailing blanks trimmed, are joined by '|'.
  EXPECT_EQ(shown.back().text, "Unknown name|NOPE = 1");
  EXPECT_EQ(shown.back().caption, "Evaluate Error");

  std::string missing = folder + "/none";
  FileDecl md = itemDecl(&missing);
  TypedFile<ItemRecord> none(md);
  // A file that does not exist still loads with 1 and empties the queue, dropping this record.
  back.add(&r);
  EXPECT_EQ(LoadFileToQueue(none, back, false, true), 1);
  EXPECT_EQ(back.records(), 0);
}

TEST_F(Queues, AnOlderTableIsReplacedAloneAndHeldWhileWritten) {
  std::string name = folder + "/items";
  FileDecl older = itemDecl(&name);
  older.version = 1;
  FileDecl neighbour = itemDecl(&name);
  neighbour.table = neighbour.label = "neighbour";
  // Both declarations use one file name, so the older Items table and the neighbour table share
  // the file, one record each.
  for (const FileDecl* d : {&older, &neighbour}) {
    TypedFile<ItemRecord> f(*d);
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(), 0);
    f.rec.Id = 1;
    f.rec.Name = d->table;
    ASSERT_EQ(f.add(), 0);
  }
  FileDecl d = itemDecl(&name);
  d.version = 2;  // the stored table is older (47): it goes, the file's other table stays
  TypedFile<ItemRecord> file(d);
  RecordQueue q(d.layout, "ITM");
  ItemRecord r;
  r.Id = 7;
  r.Name = "seven";
  q.add(&r);
  // Until it returns, no other connection may even read the file: a duplicate makes it show
  // the failing entry, and meanwhile another thread tries.
  int seenDuring = -1;
  q.add(&r);
  // viewQueue runs while the write still holds the file after the duplicate fails; a thread
  // opening the neighbour table read-only and shared, with a short lock wait, must be refused.
  translatorUi().viewQueue = [&](const ReflectedQueue&, std::string_view) {
    std::thread([&] {
      TypedFile<ItemRecord> other(neighbour);
      other.setLockWait(50);
      seenDuring = other.open(ReadOnly | DenyNone);
    }).join();
  };
  EXPECT_EQ(WriteQueueToFile(file, q, true), 0);
  EXPECT_EQ(seenDuring, NoAccessErr);
  // After the clear the queue holds one record with Id 7, so this write succeeds.
  q.clear();
  r.Id = 7;
  q.add(&r);
  ASSERT_EQ(WriteQueueToFile(file, q, true), 1);
  RecordQueue back(d.layout, "ITM");
  ASSERT_EQ(LoadFileToQueue(file, back, false, true), 1);
  ASSERT_EQ(back.records(), 1);
  EXPECT_EQ(back.what(1, 2), "seven");
  // The neighbour table kept its one record while the Items table was replaced.
  TypedFile<ItemRecord> other(neighbour);
  ASSERT_EQ(other.open(), 0) << other.errorText();
  EXPECT_EQ(other.records(), 1);
}

TEST_F(Queues, AQueueShorterThanTheRecordIsRefused) {
  struct Small {
    LONG Id = 0;
  };
  // This layout holds only a LONG, smaller than ItemRecord, so both write and load refuse before
  // touching the file.
  RecordLayout small = makeLayout<Small>({TREV_FIELD(Small, Id)});
  std::string name = folder + "/items";
  FileDecl d = itemDecl(&name);
  TypedFile<ItemRecord> file(d);
  RecordQueue q(small, "S");
  EXPECT_EQ(WriteQueueToFile(file, q, true), 0);
  EXPECT_EQ(LoadFileToQueue(file, q, false, true), 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "FileQ Size less than 24");
  // The refused write created nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(name + ".tps"));
}

}  // namespace
}  // namespace trev
