/*
 * Tests the Translator: walking a window's controls into a field list, handling list headings,
 * storing design texts, and applying a stored definition in another language, with the warning
 * each mismatch raises. Fixture tests call seed(), store design texts in SaveTexts mode, add a
 * hand-packed definition through pro102, then switch to Translate mode and check what a
 * FakeTarget's controls end up holding. files() exposes pro100, pro101 and pro102 for direct setup
 * and checks, while the fixture's shown and viewed lists record messages and queue views.
 */
#include "core/lang/Translator.h"

#include <gtest/gtest.h>

#include "LangFixture.h"
#include "core/lang/DefinitionPacking.h"
#include "runtime/data/FileTransaction.h"

namespace trev {
namespace {

using test::FakeTarget;

// The design-language window of the tests: a caption, a prompt, an entry with its picture
// as text, a button with message and tip, and a list with two headings.
FakeTarget loansWindow() {
  FakeTarget t;
  t.ctls[0] = {150, "Loans"};
  t.ctls[1] = {2, "&Rate:"};
  t.ctls[2] = {8, "@N5.2B", "", "Interest rate per year"};
  t.ctls[3] = {9, "Calculate", "Calculate the loan", "Works out the payment"};
  // This control has no text; its headings sit between tildes in the format.
  t.ctls[4] = {14, "", "", "", "~Name~~Code~~Town~"};
  return t;
}

class Translating : public test::LangFixture {
 protected:
  // Stores the design texts (text-saving mode), then the Afrikaans definition.
  void storeLoans(Translator& t) {
    // Starts in SaveTexts mode so walking the window stores its design texts before any definition
    // exists.
    t.InitTranslation(folder, "TRV", mode::SaveTexts, 1, 1, 1);
    FakeTarget w = loansWindow();
    t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
    FieldList af = {{0, 150, "Lenings", "", ""},
                    {1, 2, "&Koers:", "", ""},
                    {2, 8, "@N5.2B", "", "Rentekoers per jaar"},
                    {3, 9, "Bereken", "Bereken die lening", ""},
                    {4, 14, "~Naam~Kode~", "", ""}};
    // Only two headings are given, so the list's third heading keeps its design text when applied.
    putDefinition(t, 1, 2, af);
  }
  void putDefinition(Translator& t, LONG structure, SHORT language, FieldList list) {
    auto& d = t.files().pro102;
    // Clears the record so no field from a previous use reaches the added one.
    d.rec = {};
    d.rec.STRUKTUURNO = structure;
    d.rec.TAALNO = language;
    PackDefinition(list, DefinitionSize, d.rec.DEFINISIE.data());
    ASSERT_EQ(d.add(), 0);
  }
  FieldList stored(Translator& t, LONG structure, SHORT language) {
    auto& d = t.files().pro102;
    d.rec.STRUKTUURNO = structure;
    d.rec.TAALNO = language;
    // A failed lookup by structure and language is recorded as a test failure.
    EXPECT_EQ(d.get(langkey::DefByStructure), 0);
    FieldList l;
    UnpackDefinition(DefinitionSize, d.rec.DEFINISIE.data(), l);
    return l;
  }
};

// Control 0 comes first, then 1, 2 up to last when it is positive, or -1, -2 down to it when
// negative; a number with no control gives an entry of type 0 with empty texts.
TEST(TranslatorWalk, VisitsControlZeroThenTowardsTheLastNumber) {
  FakeTarget t;
  t.ctls[0] = {150, "Frame"};
  t.ctls[-2] = {19, "&File"};
  t.ctls[-72] = {41, "", "", "Telephone call cost"};
  t.ctls[5] = {2, "Name"};
  struct Case {
    int last;
    std::size_t count;
    int lastNumber;
  } cases[] = {{0, 1, 0}, {5, 6, 5}, {-72, 73, -72}};
  for (const Case& c : cases) {
    int type = 0;
    FieldList l = Translator::CollectWindowTexts(t, c.last, &type);
    ASSERT_EQ(l.size(), c.count) << c.last;
    EXPECT_EQ(l.back().NO, c.lastNumber);
    // type receives control 0's type, 150, whatever last is.
    EXPECT_EQ(type, 150);
    for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i].NO, c.last >= 0 ? int(i) : -int(i));
  }
  FieldList frame = Translator::CollectWindowTexts(t, -72);
  EXPECT_EQ(frame[2].TEKS, "&File");
  EXPECT_EQ(frame[72].TIP, "Telephone call cost");
  EXPECT_EQ(frame[1], (FieldEntry{-1, 0, "", "", ""}));  // no control: type 0
}

TEST(TranslatorWalk, ListHeadingsAreCollectedAndReplacedInOrder) {
  // Headings are the texts between tildes, returned as one tilde-separated list; widths and
  // pictures around them are dropped, and a format without tildes gives empty.
  EXPECT_EQ(CollectListHeadings("~Name~~Code~"), "~Name~Code~");
  EXPECT_EQ(CollectListHeadings("80L~Name~@s20@40R~Code~@n5@"), "~Name~Code~");
  EXPECT_EQ(CollectListHeadings("no headings"), "");
  struct Case {
    const char* format;
    const char* headings;
    const char* want;
  } cases[] = {
      {"~Name~~Code~~Town~", "~Naam~Kode~", "~Naam~~Kode~~Town~"},  // the third stays
      {"80L~Name~@s20@40R~Code~@n5@", "~Naam~Kode~", "80L~Naam~@s20@40R~Kode~@n5@"},
      {"~Name~", "~Naam~Kode~Dorp~", "~Naam~"},      // extra translations unused
      {"~Name~~Code~", "~Naam  ~", "~Naam~~Code~"},  // trailing blanks of a heading go
  };
  // Headings are replaced in order and the rest of the format kept; design headings stay where
  // translations run out and extra translations are ignored.
  for (const Case& c : cases) EXPECT_EQ(ApplyListHeadings(c.format, c.headings), c.want) << c.format;
}

TEST_F(Translating, AStoredDefinitionIsAppliedByControlType) {
  seed();
  Translator t;
  storeLoans(t);
  t.SetTranslationMode(mode::Translate);
  t.SetLanguage(2);
  FakeTarget w = loansWindow();
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
  EXPECT_TRUE(shown.empty()) << shown[0].text;
  EXPECT_EQ(w.ctls[0].text, "Lenings");
  EXPECT_EQ(w.ctls[1].text, "&Koers:");
  EXPECT_EQ(w.ctls[2].text, "@N5.2B");  // an entry's text is its picture: never set
  EXPECT_EQ(w.ctls[2].tip, "Rentekoers per jaar");
  // Text and message of the button both come from the stored definition.
  EXPECT_EQ(w.ctls[3].text, "Bereken");
  EXPECT_EQ(w.ctls[3].msg, "Bereken die lening");
  EXPECT_EQ(w.ctls[3].tip, "Works out the payment");  // no stored tip: the design one stays
  EXPECT_EQ(w.ctls[4].format, "~Naam~~Kode~~Town~");
  EXPECT_EQ(w.ctls[4].text, "");

  // Back to the design language by number, as after a change in the Language menu.
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 1);
  EXPECT_EQ(w.ctls[0].text, "Loans");
  EXPECT_EQ(w.ctls[4].format, "~Name~~Code~~Town~");
}

// In language 1 nothing is looked up and no control set, so a missing structure raises no warning;
// asking for language 1 by number in the last argument does look it up and reports it.
TEST_F(Translating, LanguageOneReadsNothingUnlessAskedByNumber) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 1, 1, 1);
  FakeTarget w = loansWindow();
  t.TranslateWindow(w, "FormWindow", "Nowhere", "Trev", 4, 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(w.sets, 0);
  t.TranslateWindow(w, "FormWindow", "Nowhere", "Trev", 4, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Not translated");
  // App, procedure and window label are joined by '|'.
  EXPECT_EQ(shown[0].text, "App: Trev|Proc: Nowhere|Window: FormWindow");
}

TEST_F(Translating, WarningsFollowTheirSwitches) {
  seed();
  Translator t;
  storeLoans(t);
  t.SetTranslationMode(mode::Translate);
  t.SetLanguage(2);
  FakeTarget w = loansWindow();
  t.TranslateWindow(w, "FormWindow", "Missing", "Trev", 4, 0);
  // Neither call finds a structure, giving two Not translated warnings.
  t.TranslateWindow(w, "BrowseWindow", "Loans", "Trev", 4, 0);  // another label: another structure
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, "Not translated");

  // A structure without a definition in the language.
  shown.clear();
  auto& langs = t.files().pro100;
  langs.rec = {};
  // A third language is added straight to pro100, with no definition for the stored structure.
  langs.rec.TAALNO = 3;
  langs.rec.TAALBESKRYF = "isiZulu";
  ASSERT_EQ(langs.add(), 0);
  t.SetLanguage(3);
  ASSERT_EQ(t.GetLanguage(), 3);
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Not isiZulu                  ");  // 25 characters as stored
  EXPECT_EQ(shown[0].text, "App: Trev|Proc: Loans|Window: FormWindow");

  shown.clear();
  Translator quiet;
  // The last two numbers are warning switches; with both 0, neither a missing structure nor a
  // missing definition is reported.
  quiet.InitTranslation(folder, "TRV", mode::Translate, 3, 0, 0);
  quiet.TranslateWindow(w, "FormWindow", "Missing", "Trev", 4, 0);
  quiet.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(Translating, AnOutdatedDefinitionIsShownNotApplied) {
  seed();
  Translator t;
  storeLoans(t);
  t.SetTranslationMode(mode::Translate);
  t.SetLanguage(2);

  // One control more than stored: the count differs.
  FakeTarget grown = loansWindow();
  grown.ctls[5] = {9, "Clear"};
  t.TranslateWindow(grown, "FormWindow", "Loans", "Trev", 5, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Definition in Afrikaans outdated");
  EXPECT_EQ(shown[0].caption, "Error 1");
  // VeldQ holds the window's 6 controls and NuweVeldQ the 5 stored entries, so the two can be
  // compared.
  ASSERT_EQ(viewed.size(), 2u);
  EXPECT_EQ(viewed[0].first, "VeldQ");
  EXPECT_EQ(viewed[0].second.size(), 6u);
  EXPECT_EQ(viewed[1].first, "NuweVeldQ");
  EXPECT_EQ(viewed[1].second.size(), 5u);
  EXPECT_EQ(viewed[1].second[0][2], "Lenings");
  // A count mismatch sets no control at all.
  EXPECT_EQ(grown.sets, 0);

  // Same count, another type at control 3: what lies before it is translated, nothing after.
  shown.clear();
  FakeTarget changed = loansWindow();
  changed.ctls[3].type = 12;
  t.TranslateWindow(changed, "FormWindow", "Loans", "Trev", 4, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Definisie verskil veld 3|Veldno: 3/3|Tipe  : 9/12");
  EXPECT_EQ(shown[0].caption, "Fout 1");
  // Control 1, before the mismatch, was set; control 4, after it, kept its design format.
  EXPECT_EQ(changed.ctls[1].text, "&Koers:");
  EXPECT_EQ(changed.ctls[4].format, "~Name~~Code~~Town~");
}

TEST_F(Translating, AMenuStoredWithoutTypeIsPassedOver) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::SaveTexts, 1, 1, 1);
  FakeTarget frame;
  frame.ctls[0] = {150, "Trevalo v1.0"};
  frame.ctls[-2] = {20, "E&xit", "Exit this application"};
  // Walking down to -2 stores the frame with an entry of type 0 at -1, where no control was.
  t.TranslateWindow(frame, "AppFrame", "Main", "Trev", -2, 0);
  putDefinition(
      t, 1, 2,
      {{0, 150, "Trevalo w1.0", "", ""}, {-1, 0, "", "", ""}, {-2, 20, "&Verlaat", "Verlaat die program", ""}});
  t.SetTranslationMode(mode::Translate);
  frame.ctls[-1] = {19, "&File"};  // a menu the stored definition did not know
  // The last argument asks for language 2 by number; the stored type 0 at -1 matches the new menu
  // and leaves it untranslated instead of warning.
  t.TranslateWindow(frame, "AppFrame", "Main", "Trev", -2, 2);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(frame.ctls[-1].text, "&File");
  EXPECT_EQ(frame.ctls[-2].text, "&Verlaat");
  EXPECT_EQ(frame.ctls[-2].msg, "Verlaat die program");
}

TEST_F(Translating, ChangedDesignTextsCarryTranslationsOverByIdentity) {
  seed();
  Translator t;
  storeLoans(t);
  FakeTarget again = loansWindow();
  t.TranslateWindow(again, "FormWindow", "Loans", "Trev", 4, 0);  // unchanged: stored once, not marked
  auto& s = t.files().pro101;
  // Walking the same window again added no second structure record.
  EXPECT_EQ(s.records(), 1);
  s.rec.STRUKTUURNO = 1;
  ASSERT_EQ(s.get(langkey::StruktuurNo), 0);
  EXPECT_EQ(s.rec.GEWYSIG, 0);

  // A new prompt comes first, so "&Rate:" is renumbered; the button's text changes.
  FakeTarget v2;
  v2.ctls[0] = {150, "Loans"};
  v2.ctls[1] = {2, "&Amount:"};
  v2.ctls[2] = {2, "&Rate:"};
  v2.ctls[3] = {8, "@N5.2B", "", "Interest rate per year"};
  v2.ctls[4] = {9, "Calculate now", "Calculate the loan", "Works out the payment"};
  v2.ctls[5] = {14, "", "", "", "~Name~~Code~~Town~"};
  // The changed window marks its structure with GEWYSIG and rebuilds each language's definition by
  // matching entries to the new controls.
  t.TranslateWindow(v2, "FormWindow", "Loans", "Trev", 5, 0);
  s.rec.STRUKTUURNO = 1;
  ASSERT_EQ(s.get(langkey::StruktuurNo), 0);
  EXPECT_EQ(s.rec.GEWYSIG, 1);

  FieldList af = stored(t, 1, 2);
  ASSERT_EQ(af.size(), 6u);
  EXPECT_EQ(af[0].TEKS, "Lenings");
  EXPECT_EQ(af[1].TEKS, "&Amount:");                        // new: design texts until translated
  EXPECT_EQ(af[2], (FieldEntry{2, 2, "&Koers:", "", ""}));  // renumbered, kept
  EXPECT_EQ(af[3].TIP, "Rentekoers per jaar");              // an entry is known by its tip
  EXPECT_EQ(af[4].TEKS, "Calculate now");                   // its identifying text changed
  EXPECT_EQ(af[5].TEKS, "~Naam~Kode~");
  // The design language's definition is renumbered as well.
  EXPECT_EQ(stored(t, 1, 1)[2].TEKS, "&Rate:");

  t.SetTranslationMode(mode::Translate);
  t.SetLanguage(2);
  FakeTarget shownWindow = v2;
  t.TranslateWindow(shownWindow, "FormWindow", "Loans", "Trev", 5, 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(shownWindow.ctls[2].text, "&Koers:");
}

TEST_F(Translating, SingleTexts) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::SaveTexts, 1, 1, 1);
  // In SaveTexts mode the text comes back unchanged and a structure of TIPE 2 is stored under the
  // label.
  EXPECT_EQ(t.TranslateText("Language", "LanguageMenu", "Main", "Trev", 0), "Language");
  auto& s = t.files().pro101;
  s.rec.STRUKTUURNO = 1;
  ASSERT_EQ(s.get(langkey::StruktuurNo), 0);
  EXPECT_EQ(s.rec.TIPE, 2);
  EXPECT_EQ(s.rec.STRUKTUURNAAM.trimmed(), "LanguageMenu");

  auto& d = t.files().pro102;
  d.rec = {};
  d.rec.STRUKTUURNO = 1;
  d.rec.TAALNO = 2;
  PackSingleText("Taal", DefinitionSize, d.rec.DEFINISIE.data());
  ASSERT_EQ(d.add(), 0);

  // A changed single text marks its structure but never touches other languages.
  EXPECT_EQ(t.TranslateText("Languages", "LanguageMenu", "Main", "Trev", 0), "Languages");
  s.rec.STRUKTUURNO = 1;
  ASSERT_EQ(s.get(langkey::StruktuurNo), 0);
  EXPECT_EQ(s.rec.GEWYSIG, 1);

  t.SetTranslationMode(mode::Translate);
  t.SetLanguage(2);
  EXPECT_EQ(t.TranslateText("Languages", "LanguageMenu", "Main", "Trev", 0), "Taal");
  // Asking for language 1 by number returns the design text.
  EXPECT_EQ(t.TranslateText("Languages", "LanguageMenu", "Main", "Trev", 1), "Languages");
  // A label with no stored structure returns its text unchanged.
  EXPECT_EQ(t.TranslateText("Other", "Nothing", "Main", "Trev", 0), "Other");
}

TEST_F(Translating, AStructureWithoutItsDefinitionGetsIt) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::SaveTexts, 1, 1, 1);
  auto& s = t.files().pro101;
  s.rec = {};
  s.rec.STRUKTUURNO = 7;
  s.rec.APPNAAM = "Trev";
  s.rec.PROCNAAM = "Loans";
  s.rec.STRUKTUURNAAM = "FormWindow";
  s.rec.TIPE = 150;
  ASSERT_EQ(s.add(), 0);
  FakeTarget w = loansWindow();
  // Walking the window stores the missing design definition under the existing structure number 7.
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
  EXPECT_TRUE(shown.empty()) << shown[0].text;
  EXPECT_EQ(stored(t, 7, 1).size(), 5u);
  // A new structure takes the highest number plus one.
  t.TranslateWindow(w, "FormWindow", "Convert", "Trev", 4, 0);
  s.rec.APPNAAM = "Trev";
  s.rec.PROCNAAM = "Convert";
  s.rec.STRUKTUURNAAM = "FormWindow";
  ASSERT_EQ(s.get(langkey::StruktuurId), 0);
  EXPECT_EQ(s.rec.STRUKTUURNO, 8);
}

TEST_F(Translating, ANewStructureAndItsDefinitionGoInTogether) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::SaveTexts, 1, 1, 1);
  // A stray definition holds the number the new structure gets: its definition cannot be added.
  putDefinition(t, 1, 1, {{0, 150, "Stray", "", ""}});
  FakeTarget w = loansWindow();
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
  ASSERT_EQ(shown.size(), 1u);
  // The definition's add fails, and the structure added before it is taken out again with no
  // transaction left open.
  EXPECT_EQ(shown[0].text.rfind("Add PRO102:", 0), 0u) << shown[0].text;
  EXPECT_EQ(t.files().pro101.records(), 0) << "the structure went back out with its definition";
  EXPECT_EQ(stored(t, 1, 1), (FieldList{{0, 150, "Stray", "", ""}}));
  EXPECT_FALSE(FileTransaction::active());

  // Stored, another connection finds both.
  shown.clear();
  auto& d = t.files().pro102;
  d.rec.STRUKTUURNO = 1;
  d.rec.TAALNO = 1;
  ASSERT_EQ(d.get(langkey::DefByStructure), 0);
  // Deleting the stray definition frees number 1 for the next walk.
  ASSERT_EQ(d.del(), 0);
  t.TranslateWindow(w, "FormWindow", "Loans", "Trev", 4, 0);
  EXPECT_TRUE(shown.empty()) << shown[0].text;
  // Separate read-only shared connections find both records, so they were written to the files.
  LanguageDecls decls(&fileName);
  TypedFile<Pro101Record> s{decls.pro101};
  TypedFile<Pro102Record> def{decls.pro102};
  ASSERT_EQ(s.open(ReadOnly | DenyNone), 0);
  ASSERT_EQ(def.open(ReadOnly | DenyNone), 0);
  EXPECT_EQ(s.records(), 1);
  EXPECT_EQ(def.records(), 1);
  EXPECT_EQ(stored(t, 1, 1).size(), 5u);
}

TEST_F(Translating, LanguagesListAndSetLanguage) {
  seed();
  Translator t;
  t.InitTranslation(folder, "TRV", mode::Translate, 2, 1, 1);
  EXPECT_EQ(t.GetLanguage(), 2);
  std::vector<std::string> lines = {"old"};
  // The earlier line is replaced, and each entry is the two-digit number, a dash and the name
  // padded as stored.
  t.FillLanguageList(lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "01-English                  ");
  EXPECT_EQ(lines[1].substr(0, 12), "02-Afrikaans");
  EXPECT_EQ(t.GetLanguage(), 2);
  EXPECT_EQ(t.currentLanguage().TAALBESKRYF.trimmed(), "Afrikaans");
  // An unknown language is refused and the current one stays.
  t.SetLanguage(9);
  EXPECT_EQ(t.GetLanguage(), 2);
  EXPECT_EQ(t.currentLanguage().TAALBESKRYF.trimmed(), "Afrikaans");
  // KillTranslation sets language and mode to 0 and closes pro100.
  t.KillTranslation();
  EXPECT_EQ(t.GetLanguage(), 0);
  EXPECT_EQ(t.GetTranslationMode(), 0);
  EXPECT_FALSE(t.files().pro100.isOpen());
}

}  // namespace
}  // namespace trev
