#pragma once
// The translator: replaces the texts of every window with those of the current language,
// and in its text-saving mode records the design-language texts of each window that opens.
// One process-wide object (`translator()`); its state is shared by every window thread,
// which the program lock keeps apart. Lists live in the calls, so a message box (which lets
// go of the lock) never leaves another thread working on half-made shared lists.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/lang/FieldList.h"
#include "core/lang/LanguageTables.h"
#include "core/lang/TranslationTarget.h"
#include "runtime/data/KeyedFile.h"

namespace trev {

class Window;

namespace mode {
constexpr int Off = 0, Translate = 1, SaveTexts = 2;
}

// The six tables, open from OpenLanguageFiles until KillTranslation.
struct LanguageFiles {
  explicit LanguageFiles(const std::string* fileName);
  LanguageDecls decls;
  TypedFile<Pro100Record> pro100;
  TypedFile<Pro101Record> pro101;
  TypedFile<Pro102Record> pro102;
  TypedFile<Pro103Record> pro103;
  TypedFile<Pro104Record> pro104;
  TypedFile<Pro110Record> pro110;
};

class Translator {
 public:
  Translator();
  ~Translator();

  // --- translation ---
  std::string InitTranslation(std::string_view path, std::string_view app, int mode, int language,
                              int warnNotTranslated, int warnNoDefinition);
  void SetTranslationMode(int m) { mode_ = m; }
  int GetTranslationMode() const { return mode_; }
  void SetLanguage(int number);
  int GetLanguage() const { return language_; }
  void FillLanguageList(std::vector<std::string>& list);
  void TranslateWindow(TranslationTarget& target, std::string_view label, std::string_view procedure,
                       std::string_view app, int lastControl, int language);
  void TranslateWindow(Window& w, std::string_view label, std::string_view procedure, std::string_view app,
                       int lastControl, int language);
  std::string TranslateText(std::string_view text, std::string_view structure, std::string_view procedure,
                            std::string_view app, int language);
  void KillTranslation();

  // --- the language file ---
  int OpenLanguageFiles();
  int ConvertLanguageFiles();
  int LoadControlTypes();
  int CloseLanguageFiles();
  int NextStructureNumber();  // into the pro101 buffer; 0 after a read error

  // The folder of the language file for InitTranslation's path argument ("Program Path":
  // the program's own folder), with its separator.
  static std::string LanguageFolder(std::string_view path);
  // The window's texts, control 0 first, then towards lastControl.
  static FieldList CollectWindowTexts(const TranslationTarget& target, int lastControl, int* structureType = nullptr);

  const std::string& fileName() const { return fileName_; }  // folder & app & "lan.tps"
  const std::vector<std::string>& tableNames() const { return tableNames_; }
  const std::vector<ControlType>& controlTypes() const { return controlTypes_; }
  LanguageFiles& files() { return *files_; }
  const Pro100Record& currentLanguage() const { return files_->pro100.rec; }

 private:
  enum class Found { No, Yes };
  // Reads the structure and its definition in `language` into the buffers.
  Found FindDefinition(std::string_view app, std::string_view procedure, std::string_view structure, int language);
  void ApplyDefinition(TranslationTarget& target, int lastControl);
  void ApplyControl(TranslationTarget& target, const FieldEntry& stored, int windowType);
  void StoreDefinition(int structureType, std::string_view app, const Pro102Record& definition,
                       std::string_view structure, std::string_view procedure);
  void PropagateDefinition(LONG structure, const FieldList& oldDesign, const FieldList& newDesign);
  const ControlType* controlType(LONG number) const;
  void stop(const std::string& text);
  int say(const std::string& text, const std::string& caption, const char* icon);

  int mode_ = mode::Off;
  int language_ = 0;
  bool warnNotTranslated_ = false, warnNoDefinition_ = false;
  std::string path_, app_, fileName_, firstTable_;
  std::vector<std::string> tableNames_;
  std::vector<ControlType> controlTypes_;
  std::unique_ptr<LanguageFiles> files_;
};

// The process-wide `Translator`.
Translator& translator();

// Makes the window frame translate every window through `translator()` and take its
// language from it (the driver's `language N` sets it as the Language menu does).
void installTranslatorHooks();

// Applies the headings in `headings` ("~A~B~") to a list format; headings beyond the
// format's stay, extra translated ones are not used.
std::string ApplyListHeadings(std::string_view format, std::string_view headings);
// "~A~B~" from a list format.
std::string CollectListHeadings(std::string_view format);

}  // namespace trev
