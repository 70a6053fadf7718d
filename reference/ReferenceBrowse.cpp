// The nine reference-table browses: stored order, page-loaded, rows edited in the list.
#include "reference/ReferenceBrowse.h"

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Turns a getter that returns its own file type into one that returns KeyedFile&, so every table
// entry holds the same pointer type. F must convert to KeyedFile&, and each instantiation is a
// separate function.
template <class F, F& (*Get)()>
KeyedFile& fileOf() {
  return Get();
}

}  // namespace

// Built once, on first call, and never changed afterwards, so the pointers from
// findReferenceBrowse and the reference each window holds stay valid for the program's life. Each
// entry gives the procedure name, caption, file getter and relate, then the one action button's
// text, equate and kind. Its columns each give a heading, field, picture, width and two alignment
// letters.
const std::vector<ReferenceBrowseTable>& ReferenceBrowseTables() {
  static const std::vector<ReferenceBrowseTable> tables = {
      {"BroodBrowse",
       "Brooding table",
       &fileOf<TabBroFile, TabBro>,
       &RelateTabBro,
       "&Delete",
       "?DELETE",
       ReferenceButton::Delete,
       {{"Animal", "BRO:Animal", "@s16", 59, 'L', 'L'}, {"Broodtime", "BRO:BroodTime", "@s16", 64, 'L', 'L'}}},
      {"Marriage",
       "Marriage table",
       &fileOf<TabMarFile, TabMar>,
       &RelateTabMar,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Year", "MAR:Year", "@N2B", 20, 'R', 'R'}, {"Category", "MAR:Category", "@s16", 64, 'L', 'L'}}},
      {"MassVolume",
       "Mass per volume",
       &fileOf<TMasVolFile, TMasVol>,
       &RelateTMasVol,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Product", "TMV:Product", "@s16", 59, 'L', 'L'}, {"Mass Kg", "TMV:MassKg", "@N3B", 12, 'L', 'L'}}},
      {"Teething",
       "Teething table",
       &fileOf<TabTeeFile, TabTee>,
       &RelateTabTee,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Animal", "TTE:Animal", "@s16", 64, 'L', 'L'},
        {"Milk Full", "TTE:MilkFull", "@n3", 31, 'R', 'L'},
        {"First Set", "TTE:FirstSet", "@n3", 32, 'R', 'L'},
        {"Second Set", "TTE:SecondSet", "@n3", 40, 'R', 'L'},
        {"Third Set", "TTE:ThirdSet", "@n3", 32, 'R', 'L'},
        {"Forthth Set", "TTE:ForththSet", "@n3", 16, 'R', 'L'}}},
      {"Pregnancy",
       "Pregnancy table",
       &fileOf<TabPreFile, TabPre>,
       &RelateTabPre,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Animal", "PRG:Animal", "@s10", 40, 'L', 'L'}, {"Pregnancy Days", "PRG:PregnancyDays", "@n4", 16, 'L', 'L'}}},
      {"Puberty",
       "Puberty table",
       &fileOf<TabPubFile, TabPub>,
       &RelateTabPub,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Animal", "PUB:Animal", "@s16", 59, 'L', 'L'}, {"Month Age", "PUB:MonthAge", "@s16", 57, 'L', 'L'}}},
      {"Weaning",
       "Weaning table",
       &fileOf<TabWeaFile, TabWea>,
       &RelateTabWea,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Animal", "TWA:Animal", "@s16", 59, 'L', 'L'}, {"Weeks Age", "TWA:WeeksAge", "@s16", 64, 'L', 'L'}}},
      {"TempBrowse",
       "Temprature table",
       &fileOf<TabTemFile, TabTem>,
       &RelateTabTem,
       "&Insert",
       "?INSERT",
       ReferenceButton::Insert,
       {{"Animal", "TMP:Animal", "@s16", 58, 'L', 'L'},
        {"Fahrenheit", "TMP:Fahrenheit", "@N6.2B", 37, 'R', 'L'},
        {"Celsius", "TMP:Celsius", "@N6.2B", 28, 'R', 'L'},
        {"Pulse", "TMP:Pulse", "@s16", 58, 'L', 'L'},
        {"Breath", "TMP:Breath", "@s16", 64, 'L', 'L'}}},
      {"GenVolumes",
       "General volumes",
       &fileOf<TabVolFile, TabVol>,
       &RelateTabVol,
       "&Change",
       "?CHANGE",
       ReferenceButton::Change,
       {{"Measure", "TGV:Measure", "@s16", 59, 'L', 'L'}, {"Equivalent", "TGV:Equivalent", "@s16", 64, 'L', 'L'}}},
  };
  return tables;
}

// A linear search by exact procedure name. It returns nullptr when no entry has that name, for
// example a misspelt one.
const ReferenceBrowseTable* findReferenceBrowse(std::string_view procedure) {
  for (const auto& t : ReferenceBrowseTables())
    if (t.procedure == procedure) return &t;
  return nullptr;
}

// The list gets one column per table column, in table order. BrowseSetup repeats that order when
// it adds fields, so the i-th column and the i-th field stay paired. Every window has two buttons,
// the table's own action and Close.
WindowDef referenceBrowseWindow(const ReferenceBrowseTable& t) {
  WindowDef d(t.caption);
  d.resizable = true;
  auto list = d.list("?LIST");
  for (const ReferenceColumn& c : t.columns) {
    ColumnDef col(c.heading, c.width, c.align, c.picture);
    col.headerAlign = c.headerAlign;
    list.column(col);
  }
  d.button(t.buttonText).equate(t.buttonEquate);
  d.button("Close").equate("?CLOSE");
  return d;
}

namespace {

// Binds one table entry to a window. The frame is built from the window's Close and list controls
// and the view over the table's file in the initializer. The browse manager is set up only in
// OpenFiles, after the base has opened the files.
class ReferenceBrowseWindow : public WindowManager {
 public:
  // t_ refers to an entry of the static table, which outlives the window. view_ is built from the
  // same entry's file getter.
  ReferenceBrowseWindow(Window& w, const ReferenceBrowseTable& t)
      : WindowManager(w, browseFrame(t.procedure, w.number("?CLOSE"), t.relate, w.number("?LIST"))),
        t_(t),
        view_(t.file()) {}

  int OpenFiles() override {
    // A nonzero level from the base is returned as it is, and the browse is then left
    // uninitialized.
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(window.number("?LIST"), view_, t_.relate(), *this);
    // These settings give what these browses show: editing in place through eip_, reached also
    // through a popup, a wait cursor, and FILELOADED 0 for page loading.
    brw_.ASKPROCEDURE = 0;
    brw_.EIP = &eip_;
    brw_.DELETEACTION = 1;
    brw_.USEPOPUP = 1;
    brw_.EDITVIAPOPUP = 1;
    brw_.USEWAITCURSOR = 1;
    brw_.FILELOADED = 0;
    // In View mode no control is bound to the browse. Otherwise only the control of the table's
    // button kind gets the button: Marriage binds INSERTCONTROL, BroodBrowse DELETECONTROL and
    // GenVolumes CHANGECONTROL.
    if (REQUEST != request::View) {
      const LONG button = window.number(t_.buttonEquate);
      switch (t_.button) {
        case ReferenceButton::Insert: brw_.INSERTCONTROL = button; break;
        case ReferenceButton::Change: brw_.CHANGECONTROL = button; break;
        case ReferenceButton::Delete: brw_.DELETECONTROL = button; break;
      }
    }
    return level::Benign;
  }

  void BrowseSetup() override {
    // NoKey keeps records in stored order. Fields are added in column order, the order in which
    // the list columns were made.
    brw_.AddSortOrder(ViewManager::NoKey);
    for (const ReferenceColumn& c : t_.columns) brw_.AddField(c.field);
  }

 private:
  const ReferenceBrowseTable& t_;
  ViewManager view_;
  BrowseManager brw_;
  EditInPlaceManager eip_;
};

// An unknown name is ignored and opens no window.
void runNamed(const char* procedure) {
  if (const ReferenceBrowseTable* t = findReferenceBrowse(procedure)) runReferenceBrowse(*t);
}

}  // namespace

// The window is named after the procedure. Run's result is narrowed to BYTE and stored in
// ThreadResponse.
void runReferenceBrowse(const ReferenceBrowseTable& t) {
  Window w(referenceBrowseWindow(t), t.procedure);
  ReferenceBrowseWindow wm(w, t);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

// Each entry point's string must match its table entry's procedure exactly, or runNamed finds
// nothing and opens no window.
void BroodBrowse() { runNamed("BroodBrowse"); }
void Marriage() { runNamed("Marriage"); }
void MassVolume() { runNamed("MassVolume"); }
void Teething() { runNamed("Teething"); }
void Pregnancy() { runNamed("Pregnancy"); }
void Puberty() { runNamed("Puberty"); }
void Weaning() { runNamed("Weaning"); }
void TempBrowse() { runNamed("TempBrowse"); }
void GenVolumes() { runNamed("GenVolumes"); }

TREV_PROCEDURE(BroodBrowse);
TREV_PROCEDURE(Marriage);
TREV_PROCEDURE(MassVolume);
TREV_PROCEDURE(Teething);
TREV_PROCEDURE(Pregnancy);
TREV_PROCEDURE(Puberty);
TREV_PROCEDURE(Weaning);
TREV_PROCEDURE(TempBrowse);
TREV_PROCEDURE(GenVolumes);
// The place values 1 to 9 order the items under the menu, and that order differs from the table
// above (Pregnancy 2, Marriage 3). textAf holds the Afrikaans text, and files names the file that
// matches the table's getter.
TREV_TOOL(BroodBrowse, {.menu = "?TABLESGENERALREFERENCES",
                        .place = 1,
                        .equate = "?TABLESGENERALREFERENCESBROODINGTIME",
                        .text = "Brooding time",
                        .textAf = "Broeityd",
                        .help = "tables",
                        .files = {"TabBro"}});
TREV_TOOL(Pregnancy, {.menu = "?TABLESGENERALREFERENCES",
                      .place = 2,
                      .equate = "?TABLESGENERALREFERENCESPREGNANCY",
                      .text = "Pregnancy",
                      .textAf = "Dragtigheid",
                      .help = "tables",
                      .files = {"TabPre"}});
TREV_TOOL(Marriage, {.menu = "?TABLESGENERALREFERENCES",
                     .place = 3,
                     .equate = "?TABLESGENERALREFERENCESMARRIAGECOMMEMORATION",
                     .text = "Marriage commemoration",
                     .textAf = "Huweliksherdenkings",
                     .help = "tables",
                     .files = {"TabMar"}});
TREV_TOOL(MassVolume, {.menu = "?TABLESGENERALREFERENCES",
                       .place = 4,
                       .equate = "?TABLESGENERALREFERENCESMASSPERUNITVOLUME",
                       .text = "Mass per unit volume",
                       .textAf = "Massa per eenheid volume",
                       .help = "tables",
                       .files = {"TMasVol"}});
TREV_TOOL(Teething, {.menu = "?TABLESGENERALREFERENCES",
                     .place = 5,
                     .equate = "?TABLESGENERALREFERENCESTEETHING",
                     .text = "Teething",
                     .textAf = "Tandekry",
                     .help = "tables",
                     .files = {"TabTee"}});
TREV_TOOL(Puberty, {.menu = "?TABLESGENERALREFERENCES",
                    .place = 6,
                    .equate = "?TABLESGENERALREFERENCESPUBERTYAGES",
                    .text = "Puberty ages",
                    .textAf = "Puberteitsouderdomme",
                    .help = "tables",
                    .files = {"TabPub"}});
TREV_TOOL(Weaning, {.menu = "?TABLESGENERALREFERENCES",
                    .place = 7,
                    .equate = "?TABLESGENERALREFERENCESWEANAGES",
                    .text = "Wean ages",
                    .textAf = "Speenouderdomme",
                    .help = "tables",
                    .files = {"TabWea"}});
TREV_TOOL(TempBrowse, {.menu = "?TABLESGENERALREFERENCES",
                       .place = 8,
                       .equate = "?TABLESGENERALREFERENCESTEMPRATURES",
                       .text = "Tempratures",
                       .textAf = "Temperature",
                       .help = "tables",
                       .files = {"TabTem"}});
TREV_TOOL(GenVolumes, {.menu = "?TABLESGENERALREFERENCES",
                       .place = 9,
                       .equate = "?TABLESGENERALREFERENCESGENERALVOLUMES",
                       .text = "General volumes",
                       .textAf = "Algemene volumes",
                       .help = "tables",
                       .files = {"TabVol"}});

}  // namespace trev
