// trev-langfile OUTPUT LANGFOLDER: builds the shipped language file.
//
// Every registered window definition (runtime/window's TREV_WINDOW_DEF) is built once, and
// every other procedure opened once headless, in text-saving mode: the translator stores the
// design texts (language 1) exactly as it will later look them up. The Afrikaans
// texts come from LANGFOLDER/<Procedure>.af (see core/lang/AfrikaansTexts.h for its lines).
//
// The build fails when a window has no .af file, when a line cannot be read or names a control
// the window lacks, or when a control whose text or tip is translated (two letters or more) has
// no Afrikaans one. The frame's items and buttons for the tools take theirs from the tools'
// records (runtime/window/ToolRegistry.h).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "core/lang/AfrikaansTexts.h"
#include "core/lang/ControlTypeTable.h"
#include "core/lang/DefinitionPacking.h"
#include "core/lang/Translator.h"
#include "core/preview/ReportRegistry.h"
#include "core/preview/ReportTarget.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"
#include "runtime/window/WindowManager.h"
#include "runtime/window/WindowState.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

struct CapturedControl {
  int number = 0;
  int type = 0;
  std::string equate, text, tip;
  bool picture = false;  // its text is the picture of a bound variable
  long columns = 0;      // lists: the number of columns, each with its heading
};

struct CapturedWindow {
  std::string procedure, label;
  int last = 0;
  std::vector<CapturedControl> controls;
};

std::vector<CapturedWindow> captured;
int errors = 0;

void error(const std::string& what) {
  std::cerr << "trev-langfile: " << what << "\n";
  ++errors;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A text of one letter at most ("X", "%", "(") reads the same in both languages.
bool needsTranslation(const std::string& s) {
  return std::count_if(s.begin(), s.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); }) > 1;
}

void capture(Window& w, std::string_view label, std::string_view procedure, int last) {
  translator().TranslateWindow(w, label, procedure, "Trev", last, 0);
  for (const CapturedWindow& c : captured)
    if (c.procedure == procedure && c.label == label) return;
  CapturedWindow c{std::string(procedure), std::string(label), last, {}};
  WindowTarget t(w);
  c.controls.push_back({0, t.type(0), "#caption", t.text(0), {}, false});
  for (const ControlDef& d : w.def().controls()) {
    const CtlRec* r = w.state().ctl(d.number);
    bool bound = r && r->def.var.isBound() && !r->def.picture.empty();
    if ((last > 0 && d.number > 0 && d.number <= last) || (last < 0 && d.number < 0 && d.number >= last))
      c.controls.push_back({d.number, typeCode(d.kind), d.equate, t.text(d.number), d.tip, bound,
                            isListKind(d.kind) ? static_cast<long>(w.columns(d.number).size()) : 0});
  }
  captured.push_back(std::move(c));
}

// Every registered window definition is built (not run), so windows that open only from
// inside another (nested forms) are there too. Procedures without a registered definition
// are started headless once and their windows closed again.
void openEveryWindow() {
  HeadlessDesktop desk;
  setDesktop(&desk);
  desk.autoAnswer(button::Ok);
  std::set<std::string> defined;
  for (const RegisteredWindow& r : windowDefinitions()) {
    defined.insert(upper(r.procedure));
    try {
      Window w(r.make(), r.procedure);
      // A frame's texts are its menus and toolbar (negative numbers); other windows' its controls.
      int last = w.def().type == WindowType::Frame ? w.def().lastMenuField() : w.lastField();
      capture(w, r.label, r.procedure, last);
    } catch (const std::exception& x) {
      error(r.procedure + " (" + r.label + "): its window definition cannot be built: " + x.what());
    }
  }
  // Reports are translated as windows are, under the label "Report"; their texts are their
  // labels and the pictures of their fields.
  for (const RegisteredReport& r : reportDefinitions()) {
    ReportDef def = r.make();
    ReportTarget t(def);
    translator().TranslateWindow(t, "Report", r.procedure, "Trev", def.lastField(), 0);
    CapturedWindow c{r.procedure, "Report", def.lastField(), {}};
    c.controls.push_back({0, t.type(0), "#caption", t.text(0), {}, false});
    // A field's picture holds no words ("@N7.4B"); a page number's does ("@pPage <<<#p").
    for (const ReportControl& rc : def.controls())
      c.controls.push_back(
          {rc.number, t.type(rc.number), rc.equate, t.text(rc.number), {}, rc.kind == ReportControlKind::Field});
    captured.push_back(std::move(c));
  }
  translator().TranslateText("Language", "LanguageMenu", "Main", "Trev", 0);
  frameHooks().translateWindow = capture;
  for (const std::string& name : procedureNames()) {
    // The start-up procedure would run the whole program, whose end closes the language file.
    if (name == "ProgramMain" || defined.count(upper(name))) continue;
    START(*findProcedure(name), 25000);
    for (int round = 0; round < 20; ++round) {
      settle(20000);
      for (const ModalRequest& m : desk.pendingModals()) {
        ModalAnswer a;
        a.button = button::Cancel;
        ProgramPort::answer(m.id, a);
      }
      auto open = desk.windows();
      if (open.empty() && desk.pendingModals().empty()) break;
      for (const ShownWindow& w : open) {
        UserInput in;
        in.kind = InputKind::CloseBox;
        ProgramPort::input(w.snap.id, in);
      }
    }
    if (!desk.windows().empty()) error(name + ": its window would not close");
  }
  ProgramPort::closeDown();
  settle(5000);
  joinAll(10000);
}

FieldList storedDefinition(LONG structure, SHORT language) {
  auto& d = translator().files().pro102;
  d.rec.STRUKTUURNO = structure;
  d.rec.TAALNO = language;
  FieldList l;
  if (d.get(langkey::DefByStructure) == 0) UnpackDefinition(DefinitionSize, d.rec.DEFINISIE.data(), l);
  return l;
}

LONG structureOf(const std::string& procedure, const std::string& name) {
  auto& s = translator().files().pro101;
  s.rec.APPNAAM = "Trev";
  s.rec.PROCNAAM = procedure;
  s.rec.STRUKTUURNAAM = name;
  return s.get(langkey::StruktuurId) == 0 ? s.rec.STRUKTUURNO : 0;
}

void putDefinition(LONG structure, SHORT language, const Pro102Record& def) {
  auto& d = translator().files().pro102;
  d.rec = def;
  d.rec.STRUKTUURNO = structure;
  d.rec.TAALNO = language;
  if (d.add() != 0) error("cannot add a definition: " + d.errorText());
}

const ControlType* typeOf(int type) {
  for (const ControlType& c : translator().controlTypes())
    if (c.number == type) return &c;
  return nullptr;
}

// The frame's items and buttons for the tools take their Afrikaans texts from the tools'
// records, not from the frame's file: a line there for one of them is a second source.
void addToolTexts(AfrikaansTexts& texts, const std::string& file, bool report) {
  for (const ToolRecord& t : registeredTools()) {
    std::vector<AfControlText> lines{{0, t.equate, t.textAf, {}, {}}};
    if (t.toolbar > 0) lines.push_back({0, "?BUTTON" + std::to_string(t.toolbar), {}, {}, t.tipAf});
    for (AfControlText& line : lines) {
      if (const AfControlText* twice = texts.find(line.equate); twice && report)
        error(file + ":" + std::to_string(twice->line) + ": " + line.equate + " is the tool " + t.procedure +
              "'s: its texts are in its record");
      texts.controls.push_back(std::move(line));
    }
  }
}

// The reader's complaints about a file, once per file.
void reportErrors(const AfrikaansTexts& texts) {
  for (const std::string& e : texts.errors) error(e);
}

void translateWindows(const fs::path& folder) {
  std::set<std::string> used;
  for (const CapturedWindow& w : captured) {
    // A report's texts have a file of their own beside its window's: <Procedure>.report.af.
    const std::string stem = w.label == "Report" ? w.procedure + ".report" : w.procedure;
    fs::path file = folder / (stem + ".af");
    if (!fs::exists(file)) {
      error(w.procedure + " (" + w.label + "): no Afrikaans texts (" + file.filename().string() + ")");
      continue;
    }
    const bool first = used.insert(stem).second;
    const std::string name = file.filename().string();
    AfrikaansTexts texts = readAfrikaansTexts(file);
    if (first) reportErrors(texts);
    if (w.label == "AppFrame") addToolTexts(texts, name, first);
    LONG structure = structureOf(w.procedure, w.label);
    FieldList af = storedDefinition(structure, 1);
    std::map<std::string, const CapturedControl*> byEquate;
    for (const CapturedControl& c : w.controls) byEquate[upper(c.equate)] = &c;
    std::set<int> given, tipGiven;
    for (const AfControlText& line : texts.controls) {
      std::string where = name + ":" + std::to_string(line.line) + ": ";
      auto it = byEquate.find(upper(line.equate));
      if (it == byEquate.end()) {
        error(where + line.equate + " is no control of " + w.procedure + "'s window");
        continue;
      }
      const CapturedControl& c = *it->second;
      if (c.picture && !line.text.empty()) {
        error(where + line.equate + " shows a variable: its text is its picture");
        continue;
      }
      if (isListKind(static_cast<ControlKind>(c.type)) && !line.text.empty()) {
        // A list's headings follow its text as "~A~B~": one for every column, no more.
        const long tildes = static_cast<long>(std::count(line.text.begin(), line.text.end(), '~'));
        const long headings = tildes > 0 ? tildes - 1 : 0;
        if (headings != c.columns) {
          error(where + line.equate + " gives " + std::to_string(headings) + " headings for " +
                std::to_string(c.columns) + " columns (written ~A~B~)");
          continue;
        }
      }
      if (!line.text.empty()) given.insert(c.number);
      if (!line.tip.empty()) tipGiven.insert(c.number);
      for (FieldEntry& e : af)
        if (e.NO == c.number) {
          if (!line.text.empty()) e.TEKS = line.text;
          if (!line.message.empty()) e.BDS = line.message;
          if (!line.tip.empty()) e.TIP = line.tip;
        }
    }
    for (const CapturedControl& c : w.controls) {
      const ControlType* t = typeOf(c.type);
      bool translated = t && t->text && !c.picture && !isListKind(static_cast<ControlKind>(c.type));
      if (translated && needsTranslation(c.text) && !given.count(c.number))
        error(name + ": " + c.equate + " (\"" + c.text + "\") has no Afrikaans text");
      if (needsTranslation(c.tip) && !tipGiven.count(c.number))
        error(name + ": " + c.equate + "'s tip (\"" + c.tip + "\") has no Afrikaans tip");
    }
    Pro102Record def;
    PackDefinition(af, DefinitionSize, def.DEFINISIE.data());
    putDefinition(structure, 2, def);
  }

  // Single texts, and .af files of windows that did not open here (yet).
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".af") continue;
    std::string procedure = entry.path().stem().string();
    bool window = used.count(procedure) != 0;
    AfrikaansTexts texts = readAfrikaansTexts(entry.path());
    if (!window) reportErrors(texts);
    for (const AfSingleText& single : texts.singles) {
      LONG structure = structureOf(procedure, single.name);
      if (!structure) {
        auto& s = translator().files().pro101;
        structure = translator().NextStructureNumber();
        s.rec.APPNAAM = "Trev";
        s.rec.PROCNAAM = procedure;
        s.rec.STRUKTUURNAAM = single.name;
        s.rec.TIPE = 2;
        s.rec.GEWYSIG = 0;
        if (s.add() != 0) error("cannot add a single text: " + s.errorText());
      }
      Pro102Record def;
      PackSingleText(single.text, DefinitionSize, def.DEFINISIE.data());
      putDefinition(structure, 2, def);
    }
    if (!window)
      std::cerr << "trev-langfile: note: " << entry.path().filename().string()
                << ": no window of that procedure opened here; only its single texts are used\n";
  }
}

void writeTables(const std::string& fileName) {
  LanguageDecls d(&fileName);
  TypedFile<Pro100Record> languages(d.pro100);
  languages.create();
  languages.open();
  struct Language {
    SHORT number;
    const char* name;
    const char* choose;
    const char* tab;
    const char* pick;
    const char* done;
    const char* help;
  } rows[] = {{1, "English", "Choose a language", "Language", "&Choose", "&Done", "&Help"},
              {2, "Afrikaans", "Kies 'n taal", "Taal", "&Kies", "&Klaar", "&Hulp"}};
  for (const Language& l : rows) {
    languages.rec = {};
    languages.rec.TAALNO = l.number;
    languages.rec.TAALBESKRYF = l.name;
    languages.rec.KIESTAALBYSKRIF = l.choose;
    languages.rec.TAALBYSKRIF = l.tab;
    languages.rec.KIESBYSKRIF = l.pick;
    languages.rec.KLAARBYSKRIF = l.done;
    languages.rec.HELPBYSKRIF = l.help;
    if (languages.add() != 0) error("languages: " + languages.errorText());
  }
  languages.close();
  TypedFile<Pro110Record> types(d.pro110);
  types.create();
  types.open();
  for (const ControlType& c : standardControlTypes()) {
    types.rec.CONTROLEQNO = c.number;
    types.rec.CONTROLNAAM = c.name;
    types.rec.TEXTTOELAATBAAR = c.text;
    types.rec.HLPTOELAATBAAR = c.message;
    types.rec.TIPTOELAATBAAR = c.tip;
    if (types.add() != 0) error("control types: " + types.errorText());
  }
  types.close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: trev-langfile OUTPUT.tps LANGFOLDER\n";
    return 2;
  }
  fs::path output = fs::absolute(argv[1]);
  fs::path sources = fs::absolute(argv[2]);
  std::string work = (fs::temp_directory_path() / "trev-langfile-XXXXXX").string();
  if (!mkdtemp(work.data())) return 2;
  fs::create_directory(fs::path(work) / "data");
  fs::current_path(fs::path(work) / "data");  // the windows' own data files land here

  TranslatorUi& ui = translatorUi();
  ui.message = [](std::string_view text, std::string_view caption, std::string_view, int) {
    error(std::string(caption) + ": " + std::string(text));
    return button::Ok;
  };
  ui.viewQueue = [](const ReflectedQueue&, std::string_view) {};
  ui.halt = [] { std::exit(2); };

  std::string fileName = work + "/TRVlan.tps";
  writeTables(fileName);
  translator().InitTranslation(work, "TRV", mode::SaveTexts, 1, 0, 0);
  openEveryWindow();
  translateWindows(sources);
  translator().KillTranslation();

  std::error_code ec;
  if (!errors) {
    fs::path temp = output;
    temp += ".new";
    fs::copy_file(fileName, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, output, ec);
    if (ec) error("cannot write " + output.string() + ": " + ec.message());
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work, ec);
  std::cout << "trev-langfile: " << captured.size() << " windows"
            << (errors ? ", " + std::to_string(errors) + " errors" : "") << "\n";
  std::fflush(stdout);
  _exit(errors ? 1 : 0);  // procedures that never ended must not run into static destruction
}
