// The postal-code and dialling-code importers.
#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "reference/CodeBrowses.h"
#include "reference/CodeImportText.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/TrevCollation.h"
#include "runtime/values/Strings.h"
#include "runtime/window/FileSelector.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

// The seconds the import waits for the code table's lock: it replaces the whole table under a
// wait cursor, so a table another station is writing is refused soon rather than waited out.
constexpr int kImportLockSeconds = 1;

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

struct ReadCodesControls {
  int lookup = 0, fileName = 0, update = 0, cancel = 0;
};

WindowDef readCodesDef(bool postal, Var name) {
  WindowDef d(postal ? "Read Postal Codes" : "Read Dailing Codes");
  // One row: the prompt, the name and "..." beside it; the buttons below.
  d.prompt("&Select which File .:").equate("?SELECTFILE:PROMPT").at(0, 0);
  d.button("...").equate("?LOOKUPFILE").at(0, 2);
  d.entry("LOC:FILENAME", name, "@s128").at(0, 1);
  d.button("&Update")
      .equate("?UPDATETRAN")
      .msg("Start importing and updating thetransactions")
      .tip("Start importing and updating thetransactions");
  d.button("Cancel").equate("?CANCEL").msg("Cancel the import").tip("Cancel the import");
  return d;
}

class ReadCodesWindow : public WindowManager {
 public:
  ReadCodesWindow(Window& w, bool postal, FString<4096>& name)
      : WindowManager(
            w, {.procedure = postal ? "ReadPostalCodes" : "ReadTelCodes",
                .label = "QuickWindow",
                .kind = skin::Form,
                .firstField = 1,
                .primary =
                    postal ? std::function<RelationManager&()>([]() -> RelationManager& { return RelateTablePos(); })
                           : std::function<RelationManager&()>([]() -> RelationManager& { return RelateTableTel(); })}),
        postal_(postal),
        name_(name) {
    c_.lookup = w.number("?LOOKUPFILE");
    c_.fileName = w.number("?LOC:FILENAME");
    c_.update = w.number("?UPDATETRAN");
    c_.cancel = w.number("?CANCEL");
  }

  bool Opening() override {
    selector_.Init("Select the Import File");
    selector_.EmptyOnCancel(true);
    selector_.SetMask("All Files", postal_ ? "*.xls" : "*.csv");
    // The dialog opens as soon as the window shows.
    window.post(ev::Accepted, c_.lookup);
    return true;
  }

  int OnAccepted(int control) override {
    if (control == c_.lookup) {
      UpdateFromControls();
      selector_.SetFolder("");  // the data directory; the process's own never changes
      name_ = selector_.Ask();
      window.display(c_.fileName);
      return level::Notify;
    }
    if (control == c_.cancel) {
      window.post(ev::CloseWindow);
      return level::Notify;
    }
    if (control == c_.update) {
      UpdateFromControls();
      Import();
      window.post(ev::CloseWindow);
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

  // The whole file in one transaction; false (after telling the user) when nothing was imported.
  // A refused file leaves the table as it was and keeps its name.
  bool Import() {
    const std::string name = trimmed(name_.view());
    if (name.empty()) return false;
    setCursor(Cursor::Wait);
    std::size_t line = 0;
    ImportFile file(name);
    const ImportFault fault = importFile(file, line);
    setCursor(Cursor::Normal);
    if (fault != ImportFault::None) {
      if (FileTransaction::active()) ROLLBACK();
      message(ImportRefusal(fault, name, line, language), {}, icon::Exclamation);
      return false;
    }
    // Renamed only after an import that worked; a file already of that name is replaced. A
    // file that has taken the name since the read is not the one imported: it keeps its name.
    const std::string his = HistoryName(file.name());
    if (his != file.name()) {
      if (importHooks().beforeRename) importHooks().beforeRename();
      file.renameTo(his);
    }
    return true;
  }

 private:
  // Reads the whole file into the table inside one transaction, which it leaves open for the
  // caller when it fails; commits only a file that gave a code and did not change meanwhile.
  ImportFault importFile(ImportFile& file, std::size_t& line) {
    if (file.fault() != ImportFault::None) return file.fault();
    KeyedFile& f = postal_ ? static_cast<KeyedFile&>(TablePos()) : static_cast<KeyedFile&>(TableTel());
    if (LOGOUT(kImportLockSeconds, {&f}) != 0) return ImportFault::CannotRead;
    // The old rows go only inside the import's transaction, once the file is open: Cancel and
    // a refused file leave them.
    if (postal_ && f.empty() != 0) return ImportFault::CannotRead;
    ImportLineReader lines(file.source());
    std::string text;
    bool coded = false;
    while (lines.next(text)) {
      bool added = false;
      if (postal_) {
        const PostalLine p = ReadPostalLine(text);
        coded = coded || !p.blank();
        added = addPostal(p);
      } else {
        const TelLine t = ReadTelLine(text);
        coded = coded || !t.blank();
        added = mergeTel(t);
      }
      if (!added) return ImportFault::CannotRead;
      if (importHooks().afterLine) importHooks().afterLine(lines.line());
    }
    line = lines.line();
    // A file cut short ends early, one written meanwhile may mix two versions: whatever was
    // read of a file that changed is not imported, whatever else was wrong with it.
    if (!file.unchanged(lines.fault() == ImportFault::None)) return ImportFault::ChangedWhileRead;
    if (lines.fault() != ImportFault::None) return lines.fault();
    if (!coded) return ImportFault::NoCodes;
    return COMMIT() == 0 ? ImportFault::None : ImportFault::CannotRead;
  }

  bool addPostal(const PostalLine& p) {
    TablePosFile& f = TablePos();
    f.clearBuffer();
    f.rec.PostOffice = p.postOffice;
    f.rec.PosKode = p.posKode;
    f.rec.StraatKode = p.straatKode;
    f.rec.PlekNaam = p.plekNaam;
    return f.add() == 0;
  }

  // A line replaces the row of the same place (any case) and code (exact); otherwise it is added.
  bool mergeTel(const TelLine& t) {
    TableTelFile& f = TableTel();
    f.clearBuffer();
    f.rec.PlekNaam = t.place;
    bool found = false;
    if (f.setFromBuffer(TableTelFile::NAAMKEY) != 0) return false;
    int e = 0;
    while ((e = f.next()) == 0) {
      // The key groups a place's spellings together (case and accents); the same place is
      // the same letters in any case.
      if (TrevCollation::compare(trimmed(f.rec.PlekNaam.view()), trimmed(t.place)) != 0) break;
      if (UPPER(trimmed(f.rec.PlekNaam.view())) != UPPER(trimmed(t.place))) continue;
      if (trimmed(f.rec.SkakelKode.view()) == trimmed(t.code)) {
        found = true;
        break;
      }
    }
    if (e != 0 && e != RecordNotAvailErr) return false;
    f.clearBuffer();
    f.rec.PlekNaam = t.place;
    f.rec.SkakelKode = t.code;
    return (found ? f.put() : f.add()) == 0;
  }

  bool postal_;
  FString<4096>& name_;
  ReadCodesControls c_;
  FileSelector selector_;
};

void runReadCodes(bool postal) {
  // Each window keeps its own name.
  FString<4096> name;
  Window w(readCodesDef(postal, Var(name)), postal ? "ReadPostalCodes" : "ReadTelCodes");
  ReadCodesWindow wm(w, postal, name);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

}  // namespace

void ReadPostalCodes() { runReadCodes(true); }
void ReadTelCodes() { runReadCodes(false); }

TREV_PROCEDURE(ReadPostalCodes);
TREV_PROCEDURE(ReadTelCodes);
TREV_TOOL(ReadPostalCodes, {.menu = "?TABLES",
                            .place = 5,
                            .equate = "?TABLESREADPOSTALCODES",
                            .text = "Rea&d Postal Codes",
                            .textAf = "Lees &poskodes",
                            .help = "tables",
                            .files = {"TablePos"}});
TREV_TOOL(ReadTelCodes, {.menu = "?TABLES",
                         .place = 6,
                         .equate = "?TABLESREADTELCODES",
                         .text = "Read &Tel Codes",
                         .textAf = "Lees &telkodes",
                         .help = "tables",
                         .files = {"TableTel"}});

}  // namespace trev
