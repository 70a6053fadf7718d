// The translator's language file: finding, opening, creating and converting its tables.
#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/lang/QueueFile.h"
#include "core/lang/Translator.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/window/Events.h"

namespace trev {

namespace {

// Order matters: its positions match tables[] in OpenLanguageFiles and the indexes 1 and 2 used by
// ConvertLanguageFiles.
constexpr const char* TableOrder[] = {"pro100", "pro101", "pro102", "pro103", "pro104", "pro110"};

// Path of the running executable, read through /proc; empty when the link cannot be read.
std::string programFile() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Each table's prefix, label and version are registered with FileUpgrade as soon as the files
// object is built.
LanguageFiles::LanguageFiles(const std::string* fileName)
    : decls(fileName),
      pro100(decls.pro100),
      pro101(decls.pro101),
      pro102(decls.pro102),
      pro103(decls.pro103),
      pro104(decls.pro104),
      pro110(decls.pro110) {
  for (const FileDecl* d : {&decls.pro100, &decls.pro101, &decls.pro102, &decls.pro103, &decls.pro104, &decls.pro110})
    FileUpgrade::registerFile(d->prefix, d->label, d->version);
}

// "Program Path", in any case and with trailing blanks ignored, means the executable's folder; any
// other path is used as given. A non-empty result gets a separator unless it already ends in one
// or in ':'. For example, "/opt/trev" becomes "/opt/trev/", and "C:\Data" becomes "C:\Data\".
std::string Translator::LanguageFolder(std::string_view path) {
  std::string_view clipped = path;
  while (!clipped.empty() && clipped.back() == ' ') clipped.remove_suffix(1);
  std::string folder;
  if (clipped.size() == 12 && strncasecmp(clipped.data(), "Program Path", 12) == 0) {
    std::string exe = programFile();
    std::size_t cut = std::string::npos;
    // Finds the last separator that is not the final character.
    for (std::size_t i = exe.size(); i-- > 0;)
      if (isSeparator(exe[i]) && i + 1 < exe.size()) {
        cut = i;
        break;
      }
    // "/app" gives cut 0 and the folder "/".
    if (cut == 0) {
      folder = exe.substr(0, 1);  // a program in the root folder
    } else if (cut != std::string::npos) {
      folder = exe.substr(0, cut);
    } else {
      // With no separator in the path, or an empty path, the current directory is used.
      std::error_code ec;
      folder = std::filesystem::current_path(ec).string();
    }
  } else {
    folder = std::string(path);
  }
  if (!folder.empty() && !isSeparator(folder.back()) && folder.back() != ':') {
    // '/' is used only when the folder has forward slashes and no backslashes.
    bool unix = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
    folder += unix ? '/' : '\\';
  }
  return folder;
}

int Translator::OpenLanguageFiles() {
  std::string app = clipText(app_);
  // An app name "TREV" with trailing blanks gives "TREVlan.tps" in that folder.
  fileName_ = LanguageFolder(path_) + app + "lan.tps";
  tableNames_.clear();
  for (const char* t : TableOrder) tableNames_.push_back(fileName_ + "\\!" + t);
  if (!files_) files_ = std::make_unique<LanguageFiles>(&fileName_);
  // Conversion runs before the tables are opened, since it skips any table already open.
  ConvertLanguageFiles();

  LanguageFiles& f = *files_;
  KeyedFile* tables[] = {&f.pro100, &f.pro101, &f.pro102, &f.pro103, &f.pro104, &f.pro110};
  for (int i = 0; i < 6; ++i) {
    KeyedFile& t = *tables[i];
    // A missing table is created and then opened once more.
    int e = ds_FileOpen(t, ReadWrite | DenyNone);
    if (e == NoFileErr) {
      e = t.create();
      if (e == 0) e = ds_FileOpen(t, ReadWrite | DenyNone);
    }
    // IsOpenErr counts as success. Failures on tables other than pro100 are ignored, and the loop
    // goes on.
    if (e == 0 || e == IsOpenErr) continue;
    if (i == 0) {  // without the languages nothing can work
      say("Open " + clipText(tableNames_[0]) + "|" + t.errorText(), "", icon::None);
      say("Cannot open language files", "", icon::Hand);
      // halt can be replaced and may return, so 1 is returned after it.
      if (auto& h = translatorUi().halt) h();
      return 1;
    }
  }
  return 0;
}

namespace {

// Rebuilds a table of a former layout in the current one. Its records go into a table under
// a temporary name in one transaction; only then, in a second one, the former table is
// dropped and the new one takes its name. A failure at any point leaves the former table
// whole (a temporary table left behind is emptied and filled again next time).
int convertTable(const FileDecl& former, const FileDecl& current, const std::string& name,
                 const std::function<void(const void* from, void* to)>& copy,
                 const std::function<void(const std::string&, const std::string&)>& say) {
  RecordCopy oldBuffer(former.layout, nullptr);
  KeyedFile old(former, oldBuffer.data());
  // Returning 0 means nothing to convert.
  if (old.open(ReadWrite | DenyAll) != 0) return 0;  // missing, of another layout, or in use
  RecordQueue formerQ(former.layout, former.prefix);
  int loaded = LoadFileToQueue(old, formerQ, false, true);
  old.close();
  // A failed load counts as a failure (1), and the former table is untouched.
  if (!loaded) return 1;

  FileDecl tempDecl = current;
  tempDecl.table = current.table + ".new";
  RecordQueue currentQ(current.layout, current.prefix);
  RecordCopy entry(current.layout, nullptr);
  try {
    // The entry is rebuilt for each record, so fields the copy does not set start from their
    // defaults.
    for (int i = 1; i <= formerQ.records(); ++i) {
      current.layout.destroy(entry.data());
      current.layout.construct(entry.data());
      copy(formerQ.entry(i), entry.data());
      currentQ.add(entry.data());
    }
  } catch (const std::exception& x) {
    say(std::string(x.what()) + "||" + clipText(name), "Create");
    return 1;
  }
  RecordCopy newBuffer(current.layout, nullptr);
  KeyedFile fresh(tempDecl, newBuffer.data());
  // The temporary table is written completely before the former table is touched.
  if (!WriteQueueToFile(fresh, currentQ, true)) return 1;  // it said why

  int e = old.open(ReadWrite | DenyNone);
  if (e == 0) e = fresh.open(ReadWrite | DenyNone);
  // LOGOUT begins one transaction over both tables, waiting up to kLanguageLockSeconds for locks.
  if (e == 0) e = LOGOUT(kLanguageLockSeconds, {&old, &fresh});
  if (e != 0) {
    say(ERROR() + "||" + clipText(name), "Remove");
    return 1;
  }
  // Rolling back on a failed drop or rename keeps the former table.
  if (old.dropTable() != 0) {
    std::string why = old.errorText();
    ROLLBACK();
    say(why + "||" + clipText(name), "Remove");
    return 1;
  }
  if (fresh.renameTable(current.table) != 0) {
    std::string why = fresh.errorText();
    ROLLBACK();
    say(why + "||" + clipText(name), "Create");
    return 1;
  }
  if (COMMIT() != 0) {
    say(ERROR() + "||" + clipText(name), "Remove");
    return 1;
  }
  return 0;
}

}  // namespace

int Translator::ConvertLanguageFiles() {
  if (!files_) files_ = std::make_unique<LanguageFiles>(&fileName_);
  LanguageFiles& f = *files_;
  // Needs the names that OpenLanguageFiles builds; called earlier, it does nothing.
  if (tableNames_.size() < 3) return 0;
  auto tell = [this](const std::string& text, const std::string& caption) { say(text, caption, icon::Information); };
  auto byPosition = [](const FileDecl& from, const FileDecl& to) {
    // The captured references point into files_, which lives longer than the conversion.
    return [&from, &to](const void* a, void* b) { copyByPosition(from.layout, a, to.layout, b); };
  };
  int result = 0;
  if (!f.pro101.isOpen())
    result |= convertTable(f.decls.pro101Former, f.decls.pro101, tableNames_[1],
                           byPosition(f.decls.pro101Former, f.decls.pro101), tell);
  if (!f.pro102.isOpen()) {
    // The former 8,192 bytes become the first of 16,384 (blanks after them).
    result |= convertTable(f.decls.pro102Former, f.decls.pro102, tableNames_[2],
                           byPosition(f.decls.pro102Former, f.decls.pro102), tell);
    // Both former layouts are tried. Once one has converted the table, it has the current layout,
    // so the other cannot open it and returns 0.
    result |= convertTable(
        f.decls.pro102Hex, f.decls.pro102, tableNames_[2],
        [](const void* a, void* b) {
          auto& from = *static_cast<const Pro102HexRecord*>(a);
          auto& to = *static_cast<Pro102Record*>(b);
          to.STRUKTUURNO = from.STRUKTUURNO;
          to.TAALNO = from.TAALNO;
          // decode throws ValueError on damaged text; convertTable catches it, reports it and
          // returns 1.
          to.DEFINISIE.assign(memo_detail::decode(from.DEFINISIE, DefinitionSize));
        },
        tell);
  }
  // Any failed conversion leaves a nonzero result.
  return result;
}

int Translator::LoadControlTypes() {
  LanguageFiles& f = *files_;
  controlTypes_.clear();
  // Reads every pro110 row in CONTROLEQNO key order; if set fails, the list stays empty and 0 is
  // still returned.
  if (f.pro110.set(langkey::ControlEqNo) == 0) {
    while (f.pro110.next() == 0) {
      const Pro110Record& r = f.pro110.rec;
      controlTypes_.push_back({r.CONTROLEQNO, r.CONTROLNAAM.trimmed(), r.TEXTTOELAATBAAR != 0, r.HLPTOELAATBAAR != 0,
                               r.TIPTOELAATBAAR != 0});
    }
  }
  // pro110 is closed after loading whether or not set succeeded.
  f.pro110.close();
  return 0;
}

int Translator::CloseLanguageFiles() {
  if (!files_) return 0;
  LanguageFiles& f = *files_;
  for (KeyedFile* t :
       std::initializer_list<KeyedFile*>{&f.pro100, &f.pro101, &f.pro102, &f.pro103, &f.pro104, &f.pro110})
    if (t->isOpen()) t->close();
  return 0;
}

// Adds one to the number of the record previous() gives after set() on the number key.
// RecordNotAvailErr gives 1, and any other error stops with 0. The result is also left in
// rec.STRUKTUURNO.
int Translator::NextStructureNumber() {
  TypedFile<Pro101Record>& t = files_->pro101;
  LONG next = 1;
  int e = t.set(langkey::StruktuurNo);
  if (e == 0) e = t.previous();
  if (e == 0) {
    next = t.rec.STRUKTUURNO + 1;
  } else if (e != RecordNotAvailErr) {
    stop("Previous PRO101:" + t.errorText());
    next = 0;
  }
  t.rec.STRUKTUURNO = next;
  return next;
}

}  // namespace trev
