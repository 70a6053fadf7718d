// The postal and dialling-code browses and their importers, headless.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "reference/CodeBrowses.h"
#include "reference/CodeImportText.h"
#include "runtime/window/WindowManager.h"
#include "tests/runtime/window/DeskFixture.h"

namespace trev {
namespace {

namespace fs = std::filesystem;

class CodeWindowsTest : public DeskFixture {
 protected:
  void TearDown() override {
    DeskFixture::TearDown();
    DictionaryKill();
    frameHooks().getLanguage = nullptr;
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  void postal(std::initializer_list<std::array<const char*, 4>> rows) {
    ASSERT_EQ(AccessTablePos().Open(), 0);
    auto& f = TablePos();
    for (const auto& r : rows) {
      f.clearBuffer();
      f.rec.PostOffice = r[0];
      f.rec.PosKode = r[1];
      f.rec.StraatKode = r[2];
      f.rec.PlekNaam = r[3];
      ASSERT_EQ(f.add(), 0);
    }
    AccessTablePos().Close();
  }
  void tel(std::initializer_list<std::array<const char*, 2>> rows) {
    ASSERT_EQ(AccessTableTel().Open(), 0);
    auto& f = TableTel();
    for (const auto& r : rows) {
      f.clearBuffer();
      f.rec.PlekNaam = r[0];
      f.rec.SkakelKode = r[1];
      ASSERT_EQ(f.add(), 0);
    }
    AccessTableTel().Close();
  }
  // Every stored row, stored order, fields joined by "|".
  std::vector<std::string> postalRows() {
    std::vector<std::string> out;
    EXPECT_EQ(AccessTablePos().Open(), 0);
    auto& f = TablePos();
    f.setPhysical();
    while (f.next() == 0)
      out.push_back(f.rec.PostOffice.trimmed() + "|" + f.rec.PosKode.trimmed() + "|" + f.rec.StraatKode.trimmed() +
                    "|" + f.rec.PlekNaam.trimmed());
    AccessTablePos().Close();
    return out;
  }
  std::vector<std::string> telRows() {
    std::vector<std::string> out;
    EXPECT_EQ(AccessTableTel().Open(), 0);
    auto& f = TableTel();
    f.setPhysical();
    while (f.next() == 0) out.push_back(f.rec.PlekNaam.trimmed() + "|" + f.rec.SkakelKode.trimmed());
    AccessTableTel().Close();
    std::sort(out.begin(), out.end());
    return out;
  }
  void start(void (*proc)()) {
    START(proc, 25000);
    rest();
  }
  int n(const char* equate) {
    auto w = desk.newest();
    return w ? w->number(equate) : 0;
  }
  // Answers the file dialog that opens with the window (empty: Cancel).
  void chooseFile(const std::string& name) {
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value() && m->kind == ModalKind::FileOpen) << "no file dialog";
    EXPECT_EQ(m->title, "Select the Import File");
    EXPECT_EQ(m->filterDescription, "All Files");
    desk.answer(m->id, ModalAnswer{0, 0, name.empty() ? std::string() : (dir_ / name).string()});
    rest();
  }
  void typeName(const std::string& name) {
    UserInput in = ui(InputKind::Text, n("?LOC:FILENAME"));
    in.text = name;
    input(in);
  }
  void key(int code) {
    UserInput in = ui(InputKind::Key, 0);
    in.code = code;
    input(in);
  }
  std::string highlighted() {
    auto w = desk.newest();
    const ControlState* list = w->control(w->number("?LIST"));
    if (list->value < 1) return "<none>";
    std::string s = list->rows[static_cast<std::size_t>(list->value - 1)][0];
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  void tab(int number) {
    UserInput in = ui(InputKind::Choose, n("?SHEET1"));
    in.row = number;
    input(in);
  }
};

const char* const kPostalFile =
    "\"Pretoria\",\"0001\",\"0002\",\"-\"\r\n"
    "\"Arcadia\",\"0083\",\"0007\",\"Pretoria\"\r\n"
    "\r\n"
    "\"Kaapstad\",\"8000\",\"8001\",\"-\",\"extra\"\n";

TEST_F(CodeWindowsTest, PostalImportReplacesTheRowsAndRenamesTheFile) {
  postal({{"Old", "1", "2", "Old"}});
  write("postal.csv", kPostalFile);
  write("postal.his", "an older import");
  start(ReadPostalCodes);
  chooseFile("postal.csv");
  EXPECT_EQ(shows(n("?LOC:FILENAME")).find((dir_ / "postal.csv").string()), 0u);
  press(n("?UPDATETRAN"));
  EXPECT_FALSE(desk.newest().has_value()) << "the window closes after an import";
  const std::vector<std::string> want = {"Pretoria|0001|0002|Pretoria", "Arcadia|0083|0007|Pretoria", "|||",
                                         "Kaapstad|8000|8001|Kaapstad"};
  EXPECT_EQ(postalRows(), want);
  EXPECT_FALSE(fs::exists(dir_ / "postal.csv"));
  std::ifstream his(dir_ / "postal.his");
  std::string first;
  std::getline(his, first);
  EXPECT_EQ(first, "\"Pretoria\",\"0001\",\"0002\",\"-\"\r");

  // The same file again gives the same table.
  fs::rename(dir_ / "postal.his", dir_ / "postal.csv");
  start(ReadPostalCodes);
  chooseFile("postal.csv");
  press(n("?UPDATETRAN"));
  EXPECT_EQ(postalRows(), want);
}

// Cancel, an empty name and a file that cannot be read leave the table and the files alone.
TEST_F(CodeWindowsTest, NothingImportedLeavesTheTable) {
  postal({{"Old", "1", "2", "Old"}});
  write("postal.csv", kPostalFile);
  const std::vector<std::string> before = {"Old|1|2|Old"};
  struct {
    const char* name;
    std::function<void()> steps;
    const char* message;
  } cases[] = {
      {"Cancel",
       [&] {
         chooseFile("postal.csv");
         press(n("?CANCEL"));
       },
       ""},
      {"close box",
       [&] {
         chooseFile("postal.csv");
         input(ui(InputKind::CloseBox));
       },
       ""},
      {"no name",
       [&] {
         chooseFile("");
         press(n("?UPDATETRAN"));
       },
       ""},
      {"a missing file",
       [&] {
         chooseFile("");
         typeName("missing.csv");
         press(n("?UPDATETRAN"));
       },
       "The file missing.csv could not be read. Nothing was imported."},
      {"a folder",
       [&] {
         chooseFile("");
         typeName(".");
         press(n("?UPDATETRAN"));
       },
       "The file . cannot be imported: it is not a regular file."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(ReadPostalCodes);
    c.steps();
    if (*c.message) {
      auto m = desk.pendingModal();
      ASSERT_TRUE(m.has_value());
      EXPECT_EQ(m->text, c.message);
      answer(button::Ok);
    }
    EXPECT_FALSE(desk.newest().has_value());
    EXPECT_EQ(postalRows(), before);
    EXPECT_TRUE(fs::exists(dir_ / "postal.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "postal.his"));
  }
}

TEST_F(CodeWindowsTest, FailureIsToldInAfrikaans) {
  frameHooks().getLanguage = [] { return 2; };
  start(ReadTelCodes);
  chooseFile("");
  typeName("weg.csv");
  press(n("?UPDATETRAN"));
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text, "Die lêer weg.csv kon nie gelees word nie. Niks is ingevoer nie.");
  answer(button::Ok);
}

// A file that is not text, has a line beyond the record or is no regular file is refused with
// the file's name and the line; the table stays as it was (the postal table's emptying is
// undone with the rest) and the file keeps its name.
TEST_F(CodeWindowsTest, RefusedFilesLeaveTheTableAndTheName) {
  postal({{"Old", "1", "2", "Old"}});
  tel({{"Pretoria", "012"}});
  const std::string good = "\"A\",\"1\",\"2\",\"-\"\r\n\"B\",\"3\",\"4\",\"-\"\r\n";
  const std::string huge(5 * 1024 * 1024, 'x');
  struct {
    const char* what;
    bool postal;
    std::string text;  // empty: a fifo or folder made below
    std::string message;
  } cases[] = {
      {"Windows-1252", true, good + "\"Z\xe9rust\",\"2865\"\r\n", "line 3 is not valid text."},
      {"a control character", true, good + "\"A\x1b[2J\",\"1\"\n", "line 3 is not valid text."},
      {"a NUL", false, std::string("012,,,,,,Durban\n031,,,,,,Dur\0ban\n", 33), "line 2 is not valid text."},
      {"CR line ends", true, "\"A\",\"1\",\"2\",\"-\"\r\"B\xff\"\r", "line 2 is not valid text."},
      {"a huge line", true, good + huge + "\n", "line 3 is longer than 1,024,000 bytes."},
      {"a huge line", false, huge, "line 1 is longer than 1,024,000 bytes."},
      {"a fifo", true, "", "it is not a regular file."},
      {"a fifo", false, "", "it is not a regular file."},
      {"a folder", true, "", "it is not a regular file."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.postal ? " (postal)" : " (dialling)"));
    const std::string name = c.postal ? "codes.xls" : "codes.csv";
    if (!c.text.empty())
      write(name, c.text);
    else if (std::string(c.what) == "a fifo")
      ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0600), 0);
    else
      fs::create_directory(dir_ / name);
    start(c.postal ? ReadPostalCodes : ReadTelCodes);
    chooseFile(name);
    press(n("?UPDATETRAN"));
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, "The file " + (dir_ / name).string() + " cannot be imported: " + c.message);
    answer(button::Ok);
    EXPECT_FALSE(desk.newest().has_value());
    EXPECT_EQ(postalRows(), std::vector<std::string>{"Old|1|2|Old"});
    EXPECT_EQ(telRows(), std::vector<std::string>{"Pretoria|012"});
    EXPECT_TRUE(fs::exists(dir_ / name));
    EXPECT_FALSE(fs::exists(dir_ / "codes.his"));
    std::error_code ec;
    fs::remove(dir_ / name, ec);
  }
}

// A file that changes while it is read (cut short, grown, written over, or another file
// renamed over its name) is refused: the table stays as it was and nothing is renamed. The
// file is larger than the import's read buffer, so a cut shortens what is read.
TEST_F(CodeWindowsTest, AFileThatChangesWhileItIsReadIsRefused) {
  postal({{"Old", "1", "2", "Old"}});
  tel({{"Pretoria", "012"}});
  std::string postalText, telText;
  for (int i = 0; i < 6000; ++i) {
    postalText += "\"Office " + std::to_string(i) + "\",\"" + std::to_string(1000 + i % 9000) + "\",\"0002\",\"-\"\r\n";
    telText += "0" + std::to_string(10 + i % 89) + ",,,,,,Place " + std::to_string(i) + "\n";
  }
  const std::string other = "\"Other\",\"9999\",\"9998\",\"-\"\r\n";
  // Each change is made after line 100 of the file named `name`.
  struct Case {
    const char* what;
    bool postal;
    std::function<void(const fs::path& file)> change;
  } cases[] = {
      {"cut short", true, [](const fs::path& f) { fs::resize_file(f, 3000); }},
      {"cut short", false, [](const fs::path& f) { fs::resize_file(f, 3000); }},
      {"grown", true, [](const fs::path& f) { std::ofstream(f, std::ios::app) << "\"Late\",\"1\",\"2\",\"-\"\r\n"; }},
      {"written over with the same bytes", true,
       [](const fs::path& f) {
         // The same size and bytes, a later time: in general what was read may be a mixture.
         struct timespec now[2] = {{0, UTIME_OMIT}, {0, 0}};
         ::clock_gettime(CLOCK_REALTIME, &now[1]);
         now[1].tv_sec += 5;
         ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), now, 0), 0);
       }},
      {"another file renamed over its name", true,
       [&](const fs::path& f) {
         write("other.tmp", other);
         fs::rename(dir_ / "other.tmp", f);
       }},
      {"another file renamed over its name", false,
       [&](const fs::path& f) {
         write("other.tmp", "099,,,,,,Other\n");
         fs::rename(dir_ / "other.tmp", f);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.postal ? " (postal)" : " (dialling)"));
    const std::string name = c.postal ? "codes.xls" : "codes.csv";
    write(name, c.postal ? postalText : telText);
    importHooks().afterLine = [&](std::size_t line) {
      if (line == 100) c.change(dir_ / name);
    };
    start(c.postal ? ReadPostalCodes : ReadTelCodes);
    chooseFile(name);
    press(n("?UPDATETRAN"));
    importHooks() = {};
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, "The file " + (dir_ / name).string() + " changed while it was read; nothing was imported.");
    answer(button::Ok);
    EXPECT_FALSE(desk.newest().has_value());
    EXPECT_EQ(postalRows(), std::vector<std::string>{"Old|1|2|Old"});
    EXPECT_EQ(telRows(), std::vector<std::string>{"Pretoria|012"});
    EXPECT_TRUE(fs::exists(dir_ / name));
    EXPECT_FALSE(fs::exists(dir_ / "codes.his"));
    fs::remove(dir_ / name);
  }

  // In Afrikaans.
  frameHooks().getLanguage = [] { return 2; };
  write("codes.xls", postalText);
  importHooks().afterLine = [&](std::size_t line) {
    if (line == 100) fs::resize_file(dir_ / "codes.xls", 3000);
  };
  start(ReadPostalCodes);
  chooseFile("codes.xls");
  press(n("?UPDATETRAN"));
  importHooks() = {};
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text,
            "Die lêer " + (dir_ / "codes.xls").string() + " het verander terwyl dit gelees is; niks is ingevoer nie.");
  answer(button::Ok);
  EXPECT_EQ(postalRows(), std::vector<std::string>{"Old|1|2|Old"});
}

// Between the read and the rename another file takes the name: the codes read are imported,
// but the rename never touches the other file, nor any file of the new name.
TEST_F(CodeWindowsTest, TheRenameLeavesAFileThatTookTheNameAfterTheRead) {
  write("postal.csv", kPostalFile);
  write("postal.his", "an older import");
  importHooks().beforeRename = [&] {
    fs::rename(dir_ / "postal.csv", dir_ / "moved.csv");
    write("postal.csv", "another file");
  };
  start(ReadPostalCodes);
  chooseFile("postal.csv");
  press(n("?UPDATETRAN"));
  importHooks() = {};
  EXPECT_FALSE(desk.pendingModal().has_value());
  EXPECT_FALSE(desk.newest().has_value());
  EXPECT_EQ(postalRows().size(), 4u);
  auto text = [&](const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(text("postal.csv"), "another file");
  EXPECT_EQ(text("postal.his"), "an older import");
  EXPECT_EQ(text("moved.csv"), kPostalFile);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().starts_with("postal") || e.path().filename().string().starts_with("moved"))
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"moved.csv", "postal.csv", "postal.his"})) << "nothing is left aside";
}

// A file without a single code (the program's settings chosen by mistake, an empty file, blank
// lines) is refused: the postal table is not emptied and the file keeps its name.
TEST_F(CodeWindowsTest, AFileWithoutCodesIsRefused) {
  postal({{"Old", "1", "2", "Old"}});
  tel({{"Pretoria", "012"}});
  struct {
    const char* what;
    bool postal;
    const char* name;
    std::string text;
  } cases[] = {
      {"the settings", true, "Marov.Ini", "[USER]\nDatadrive=/home/piet/trev\nProg=Trev\n\n[Specs]\nPath=/opt/trev\n"},
      {"empty", true, "codes.xls", ""},
      {"empty", false, "codes.csv", ""},
      {"a byte-order mark alone", true, "codes.xls", "\xEF\xBB\xBF"},
      {"blank lines", true, "codes.xls", "\r\n   \r\n,,,\r\n\"\",\" \",\"\",\"\"\r\n"},
      {"blank lines", false, "codes.csv", "\n \n,,,,,,\n  ,,,,,,\"  \"\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.postal ? " (postal)" : " (dialling)"));
    write(c.name, c.text);
    start(c.postal ? ReadPostalCodes : ReadTelCodes);
    chooseFile(c.name);
    press(n("?UPDATETRAN"));
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, "No codes found in " + (dir_ / c.name).string() + ". Nothing was imported.");
    answer(button::Ok);
    EXPECT_EQ(postalRows(), std::vector<std::string>{"Old|1|2|Old"});
    EXPECT_EQ(telRows(), std::vector<std::string>{"Pretoria|012"});
    EXPECT_TRUE(fs::exists(dir_ / c.name));
    EXPECT_FALSE(fs::exists(dir_ / (std::string(c.name).substr(0, std::string(c.name).find('.')) + ".his")));
    fs::remove(dir_ / c.name);
  }
  frameHooks().getLanguage = [] { return 2; };
  write("leeg.csv", "");
  start(ReadTelCodes);
  chooseFile("leeg.csv");
  press(n("?UPDATETRAN"));
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text, "Geen kodes in " + (dir_ / "leeg.csv").string() + " gevind nie. Niks is ingevoer nie.");
  answer(button::Ok);
}

// A name with a format or separator character could pass for another in the message and the
// .his name: it is refused, shown by the characters' numbers, and the file keeps its name.
TEST_F(CodeWindowsTest, ANameThatHidesCharactersIsRefused) {
  postal({{"Old", "1", "2", "Old"}});
  const struct {
    std::string name, shown;
  } cases[] = {
      {"codes\xE2\x80\xAEslx.csv", "codes\\u{202E}slx.csv"},
      {"co\xE2\x80\x8B"
       "des.xls",
       "co\\u{200B}des.xls"},
      {"codes\xE2\x80\xA8.xls", "codes\\u{2028}.xls"},
      {"codes\x1b[2J.xls", "codes\\x1B[2J.xls"},
      {"Z\xE9rust.xls", "Z\\xE9rust.xls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    write(c.name, kPostalFile);
    start(ReadPostalCodes);
    chooseFile(c.name);
    press(n("?UPDATETRAN"));
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text,
              "The file " + (dir_ / c.shown).string() +
                  " cannot be imported: its name is not UTF-8 or holds a control, format or separator character.");
    answer(button::Ok);
    EXPECT_EQ(postalRows(), std::vector<std::string>{"Old|1|2|Old"});
    EXPECT_TRUE(fs::exists(dir_ / c.name));
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".his") << e.path();
    fs::remove(dir_ / c.name);
  }
}

// A byte-order mark (as spreadsheets write "UTF-8 CSV") goes, CR alone ends a line, and a
// field's first character is a whole character: every stored row is the text of the file.
TEST_F(CodeWindowsTest, MarkedFilesAndOddLineEnds) {
  write("postal.xls",
        "\xEF\xBB\xBF\"Pretoria\",\"0001\",\"0002\",\"-\"\r"
        "\xE2\x80\x9C\xC3\x89mile\",\"0003\",\"0004\",\"Oud\xC3\xABr\"\r"
        "\xC3\x89lan,\"0005\",\"0006\",\"-\"");
  start(ReadPostalCodes);
  chooseFile("postal.xls");
  press(n("?UPDATETRAN"));
  EXPECT_EQ(postalRows(), (std::vector<std::string>{"Pretoria|0001|0002|Pretoria",
                                                    "\xC3\x89mile|0003|0004|Oud\xC3\xABr", "|0005|0006|"}));
  EXPECT_TRUE(fs::exists(dir_ / "postal.his"));

  // The marked first line is the place of a stored row: it merges with it.
  tel({{"Pretoria", "012"}});
  write("tel.csv",
        "\xEF\xBB\xBF"
        "012,,,,,,Pretoria\r\n021,,,,,,Kaapstad\n");
  start(ReadTelCodes);
  chooseFile("tel.csv");
  press(n("?UPDATETRAN"));
  EXPECT_EQ(telRows(), (std::vector<std::string>{"Kaapstad|021", "Pretoria|012"}));
}

// A line replaces the row of the same place (any case) and code (exact), otherwise it is
// added; a file imported twice gives what one import gives.
TEST_F(CodeWindowsTest, DiallingImportMergesOnPlaceAndCode) {
  tel({{"PRETORIA", "012"}, {"Pretoria", "0123"}, {"Durban", "031"}, {"Pretória", "012"}});
  write("tel.csv",
        "012,a,b,c,d,e,\"Pretoria\"\n"  // replaces PRETORIA 012 (place written as in the line)
        "0123,,,,,,pretoria\n"          // replaces Pretoria 0123, the second code of the place
        "031 ,,,,,,Durban North\n"      // a new place
        "012,,,,,,Pretoria\n"           // the same line twice: one row
        "\n");
  // The accented spelling is another place: it stays as it is.
  const std::vector<std::string> want = {"Durban North|031", "Durban|031",    "Pretoria|012",
                                         "Pretória|012",     "pretoria|0123", "|"};
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    start(ReadTelCodes);
    chooseFile("tel.csv");
    press(n("?UPDATETRAN"));
    EXPECT_EQ(telRows(), want);
    ASSERT_TRUE(fs::exists(dir_ / "tel.his"));
    fs::rename(dir_ / "tel.his", dir_ / "tel.csv");
  }
}

// Each order keeps its own search text; Backspace takes its last character off.
TEST_F(CodeWindowsTest, PostCodesLocateAsTheUserTypes) {
  postal({{"Arcadia", "0083", "0007", "Pretoria"},
          {"Pretoria", "0001", "0002", "Pretoria"},
          {"Paarl", "7646", "7620", "Paarl"},
          {"pretoria-noord", "0116", "0182", "Pretoria North"},
          {"Durban", "4001", "4000", "Durban"}});
  start(PostCodes);
  EXPECT_EQ(highlighted(), "Arcadia");
  for (int k : {'P', 'R', 'E', 'T', 'O', 'R', 'I', 'A', '-'}) key(k + (k == '-' ? 189 - '-' : 0));
  EXPECT_EQ(highlighted(), "pretoria-noord");
  for (int i = 0; i < 7; ++i) key(key::Backspace);
  EXPECT_EQ(highlighted(), "Pretoria");  // "PR"
  key(key::Backspace);
  EXPECT_EQ(highlighted(), "Paarl");  // "P"
  tab(2);                             // by code: its own search text, empty
  EXPECT_EQ(highlighted(), "Pretoria");
  key('7');
  EXPECT_EQ(highlighted(), "Paarl");
  tab(1);
  key('R');  // "P" kept on this tab: "PR"
  EXPECT_EQ(highlighted(), "Pretoria");
}

TEST_F(CodeWindowsTest, DialCodesStepThroughTheRowsOfALetter) {
  tel({{"Bloemfontein", "051"}, {"Benoni", "011"}, {"Durban", "031"}, {"Brits", "012"}, {"Alberton", "011"}});
  start(DialCodes);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    key('B');
    seen.push_back(highlighted());
  }
  // Past the last B the first B again.
  EXPECT_EQ(seen, (std::vector<std::string>{"Benoni", "Bloemfontein", "Brits", "Benoni"}));
  key('D');
  EXPECT_EQ(highlighted(), "Durban");
  key('D');  // on the last row the step down stays there, and it begins with the letter
  EXPECT_EQ(highlighted(), "Durban");
  key('A');
  EXPECT_EQ(highlighted(), "Alberton");
}

TEST_F(CodeWindowsTest, PostCodesAddARowInTheList) {
  start(PostCodes);
  EXPECT_EQ(desk.newest()->control(n("?LIST"))->rows.size(), 0u);
  for (char c : std::string("Z")) key(c);  // typing in an empty list moves nothing
  key(key::Insert);
  UserInput in = ui(InputKind::Text, n("?POS:PostOffice"));
  in.text = "Zeerust";
  input(in);
  in = ui(InputKind::Text, n("?POS:PosKode"));
  in.text = "2865";
  input(in);
  key(key::Enter);
  EXPECT_EQ(postalRows(), (std::vector<std::string>{"Zeerust|2865||"}));
}

}  // namespace
}  // namespace trev
