/*
 * Tests how a Translator opens its language file, which is an SQLite database: the folder named by
 * the path argument, creation of a missing file with six tables, control types read in number
 * order, the failure path that ends the program, and conversion of earlier record layouts and
 * hexadecimal definitions into the current ones. Tests use LangFixture to seed tables before
 * InitTranslation and to record messages and halts. tablesIn checks, after a conversion, that only
 * the six current tables remain in the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "LangFixture.h"
#include "core/lang/DefinitionPacking.h"

namespace trev {
namespace {

class LanguageFile : public test::LangFixture {};

// The tables a file holds, by name.
std::vector<std::string> tablesIn(const std::string& file) {
  sqlite3* db;
  // Opened read-only; the query leaves out _meta and sorts by name, so a test can compare the full
  // list and catch any table left behind.
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> '_meta' ORDER BY name", -1,
                     &s, nullptr);
  std::vector<std::string> out;
  while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

TEST(LanguageFolder, FollowsThePathArgument) {
  // The keyword "Program Path", in any case and with trailing blanks, maps to the running
  // executable's folder, read from /proc/self/exe.
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  struct Case {
    const char* path;
    std::string folder;
  } cases[] = {
      {"Program Path", exe},
      {"PROGRAM PATH", exe},
      {"program path   ", exe},
      {"C:\\Data", "C:\\Data\\"},
      {"C:", "C:"},
      {"C:\\Data\\", "C:\\Data\\"},
      {"", ""},
      {"/opt/trev", "/opt/trev/"},
      {"/opt/trev/", "/opt/trev/"},
      {"Program Paths", "Program Paths\\"},
  };
  // Other text gets a separator added: "/" when it starts with "/", a backslash otherwise; "C:"
  // and "" stay as given, and "Program Paths" is not the keyword so it gains a backslash.
  for (const Case& c : cases) EXPECT_EQ(Translator::LanguageFolder(c.path), c.folder) << c.path;
}

TEST_F(LanguageFile, AMissingFileIsCreatedWithItsSixTables) {
  Translator t;
  // The result is the first table's name, built as the file path, a backslash, "!" and the table.
  std::string first = t.InitTranslation(folder, "TRV ", mode::Translate, 1, 1, 1);
  EXPECT_EQ(first, folder + "/TRVlan.tps\\!pro100");
  ASSERT_EQ(t.tableNames().size(), 6u);
  EXPECT_EQ(t.tableNames()[5], folder + "/TRVlan.tps\\!pro110");
  EXPECT_TRUE(std::filesystem::exists(folder + "/TRVlan.tps"));
  // No seed ran, so the language table is empty and the language stays 0.
  EXPECT_EQ(t.GetLanguage(), 0);  // no languages: none can be set
  EXPECT_TRUE(t.controlTypes().empty());
  LanguageFiles& f = t.files();
  for (KeyedFile* k : {(KeyedFile*)&f.pro100, (KeyedFile*)&f.pro101, (KeyedFile*)&f.pro102, (KeyedFile*)&f.pro103,
                       (KeyedFile*)&f.pro104})
    EXPECT_TRUE(k->isOpen()) << k->decl().table;
  // pro110 is read into controlTypes and closed, while the other five tables stay open.
  EXPECT_FALSE(f.pro110.isOpen());  // closed once the control types are read
  EXPECT_TRUE(shown.empty());
  // Without an application code nothing happens but the name of the first table.
  EXPECT_EQ(t.InitTranslation("elsewhere", "   ", mode::Off, 1, 0, 0), first);
  EXPECT_EQ(t.GetTranslationMode(), mode::Translate);
}

TEST_F(LanguageFile, ControlTypesAreLoadedInNumberOrder) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 1, 1, 1);
  EXPECT_EQ(t.GetLanguage(), 1);
  ASSERT_FALSE(t.controlTypes().empty());
  for (std::size_t i = 1; i < t.controlTypes().size(); ++i)
    EXPECT_LT(t.controlTypes()[i - 1].number, t.controlTypes()[i].number);
}

TEST_F(LanguageFile, AnUnreadableLanguageTableEndsTheProgram) {
  // A folder at the file's path makes opening fail.
  std::filesystem::create_directory(folder + "/TRVlan.tps");  // not a file at all
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 1, 1, 1);
  // Two messages: first the open error, starting with the first table's name and "|", then the
  // general one; halt is called after them.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text.rfind("Open " + folder + "/TRVlan.tps\\!pro100|", 0), 0u) << shown[0].text;
  EXPECT_EQ(shown[0].caption, "");
  EXPECT_EQ(shown[1].text, "Cannot open language files");
  EXPECT_TRUE(halted);
}

TEST_F(LanguageFile, FormerLayoutsAreConvertedAndKeepTheirDefinitions) {
  seed();
  // Language 1 holds the design texts and language 2 the translated ones, both packed at
  // FormerDefinitionSize into the former layout.
  FieldList design = {{0, 150, "Loans", "", ""}, {1, 2, "  &Rate:", "", "Interest rate"}};
  FieldList af = {{0, 150, "Lenings", "", ""}, {1, 2, "  &Koers:", "", "Rentekoers"}};
  {
    LanguageDecls d(&fileName);
    TypedFile<Pro101FormerRecord> s(d.pro101Former);
    ASSERT_EQ(s.create(), 0);
    ASSERT_EQ(s.open(), 0);
    s.rec.STRUKTUURNO = 4;
    s.rec.APPNAAM = "Trev";
    s.rec.PROCNAAM = "Loans";
    s.rec.STRUKTUURNAAM = "FormWindow";
    s.rec.TIPE = 150;
    ASSERT_EQ(s.add(), 0);
    s.close();
    TypedFile<Pro102FormerRecord> def(d.pro102Former);
    ASSERT_EQ(def.create(), 0);
    ASSERT_EQ(def.open(), 0);
    for (auto [language, list] : {std::pair{1, design}, std::pair{2, af}}) {
      def.rec.STRUKTUURNO = 4;
      def.rec.TAALNO = static_cast<SHORT>(language);
      PackDefinition(list, FormerDefinitionSize, def.rec.DEFINISIE.data());
      ASSERT_EQ(def.add(), 0);
    }
    def.close();
  }
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 2, 1, 1);
  EXPECT_TRUE(shown.empty()) << shown[0].text;
  auto& d = t.files().pro102;
  d.rec.STRUKTUURNO = 4;
  d.rec.TAALNO = 1;
  ASSERT_EQ(d.get(langkey::DefByStructure), 0);
  FieldList out;
  UnpackDefinition(DefinitionSize, d.rec.DEFINISIE.data(), out);
  // The converted language 1 record unpacks to exactly the list stored in the former layout.
  EXPECT_EQ(out, (FieldList{{0, 150, "Loans", "", ""}, {1, 2, "  &Rate:", "", "Interest rate"}}));

  test::FakeTarget w;
  w.ctls[0] = {150, "Loans"};
  w.ctls[1] = {2, "  &Rate:", "", "Interest rate"};
  // The window holds the design texts; after translation control 1 carries the language 2 texts
  // from the converted record.
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 1, 0);
  EXPECT_EQ(w.ctls[1].text, "  &Koers:");
  EXPECT_EQ(w.ctls[1].tip, "Rentekoers");

  // The widened structure takes the longer names now.
  auto& s = t.files().pro101;
  s.rec.STRUKTUURNO = 4;
  ASSERT_EQ(s.get(langkey::StruktuurNo), 0);
  // A name of 60 characters is stored by put without error in the converted structure table.
  s.rec.PROCNAAM = std::string(60, 'p');
  EXPECT_EQ(s.put(), 0);

  // Byte for byte: the former 8,192 bytes first, blanks after them; no table left aside.
  Pro102FormerRecord former;
  PackDefinition(af, FormerDefinitionSize, former.DEFINISIE.data());
  d.rec.STRUKTUURNO = 4;
  d.rec.TAALNO = 2;
  ASSERT_EQ(d.get(langkey::DefByStructure), 0);
  // The converted bytes start with the former packing unchanged and are padded with blanks up to
  // DefinitionSize.
  EXPECT_EQ(d.rec.DEFINISIE.view().substr(0, FormerDefinitionSize), former.DEFINISIE.view());
  EXPECT_EQ(d.rec.DEFINISIE.view().substr(FormerDefinitionSize),
            std::string(DefinitionSize - FormerDefinitionSize, ' '));
  EXPECT_EQ(tablesIn(fileName), (std::vector<std::string>{"pro100", "pro101", "pro102", "pro103", "pro104", "pro110"}));
}

TEST_F(LanguageFile, HexadecimalDefinitionsOfEarlierBuildsBecomeBytes) {
  seed();
  FieldList af = {{0, 150, "Lenings", "", ""}, {1, 2, "  &Koers:", "", "Rentekoers"}};
  Pro102Record want;
  want.STRUKTUURNO = 4;
  want.TAALNO = 2;
  PackDefinition(af, DefinitionSize, want.DEFINISIE.data());
  {
    LanguageDecls d(&fileName);
    TypedFile<Pro102HexRecord> hex(d.pro102Hex);
    ASSERT_EQ(hex.create(), 0);
    ASSERT_EQ(hex.open(), 0);
    hex.rec.STRUKTUURNO = 4;
    hex.rec.TAALNO = 2;
    std::string_view bytes = want.DEFINISIE.view();
    // Trailing blanks are trimmed before encoding; if every byte were blank, npos + 1 would wrap
    // to 0 and leave an empty view.
    bytes = bytes.substr(0, bytes.find_last_not_of(' ') + 1);
    // Each byte becomes two uppercase hex digits, high nibble first.
    for (unsigned char c : bytes) {
      static const char digits[] = "0123456789ABCDEF";
      hex.rec.DEFINISIE += digits[c >> 4];
      hex.rec.DEFINISIE += digits[c & 15];
    }
    ASSERT_EQ(hex.add(), 0);
  }
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 2, 1, 1);
  EXPECT_TRUE(shown.empty()) << shown[0].text;
  auto& d = t.files().pro102;
  ASSERT_TRUE(d.isOpen());
  d.rec.STRUKTUURNO = 4;
  d.rec.TAALNO = 2;
  ASSERT_EQ(d.get(langkey::DefByStructure), 0);
  // Decoded and padded back to DefinitionSize, the record equals packing the same list at full
  // size.
  EXPECT_TRUE(d.rec.DEFINISIE == want.DEFINISIE);
  EXPECT_EQ(tablesIn(fileName), (std::vector<std::string>{"pro100", "pro101", "pro102", "pro103", "pro104", "pro110"}));
}

TEST_F(LanguageFile, AConversionThatCannotFinishKeepsEveryRecord) {
  seed();
  // The temporary table's name is taken by a table of another kind: the new table cannot be
  // built, so the former one must stay as it was.
  LanguageDecls decls(&fileName);
  // A copy of the pro110 declaration renamed to pro101.new, so a table of the control-type layout
  // holds the name the conversion would build.
  FileDecl squatter = decls.pro110;
  squatter.table = "pro101.new";
  squatter.label = "squatter";
  {
    TypedFile<Pro110Record> q(squatter);
    ASSERT_EQ(q.create(), 0) << q.errorText();
    LanguageDecls d(&fileName);
    TypedFile<Pro101FormerRecord> s(d.pro101Former);
    ASSERT_EQ(s.create(), 0);
    ASSERT_EQ(s.open(), 0);
    for (LONG n : {3, 5}) {
      s.rec.STRUKTUURNO = n;
      s.rec.APPNAAM = "Trev";
      s.rec.PROCNAAM = "P" + std::to_string(n);
      s.rec.STRUKTUURNAAM = "FormWindow";
      ASSERT_EQ(s.add(), 0);
    }
  }
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 1, 1, 1);
  ASSERT_FALSE(shown.empty());
  // The failed build shows a message starting "Open File:"; the test then only requires both
  // records to come through.
  EXPECT_EQ(shown[0].text.rfind("Open File:", 0), 0u) << shown[0].text;
  // Whatever converted it in the end, every structure is there.
  auto& s = t.files().pro101;
  ASSERT_TRUE(s.isOpen()) << s.errorText();
  // Both structures written in the former layout, 3 and 5, are still present.
  EXPECT_EQ(s.records(), 2);
  s.rec.STRUKTUURNO = 5;
  ASSERT_EQ(s.get(langkey::StruktuurNo), 0);
  EXPECT_EQ(s.rec.PROCNAAM.trimmed(), "P5");
}

}  // namespace
}  // namespace trev
