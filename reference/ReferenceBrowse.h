#pragma once
// The reference-table browses: nine small tables, one window each, edited in the list
// itself. One class serves all nine; what differs is in ReferenceBrowseTable.
#include <string>
#include <vector>

#include "runtime/data/KeyedFile.h"
#include "runtime/data/RelationManager.h"
#include "runtime/window/WindowDef.h"

namespace trev {

struct ReferenceColumn {
  const char* heading;
  const char* field;    // "TTE:Animal"
  const char* picture;  // "@s16"
  int width;            // dialog units (a minimum: the desktop widens to heading and picture)
  char align;           // 'L' or 'R'
  char headerAlign;
};

// The one editing button of a member: where it goes in the browse.
enum class ReferenceButton { Insert, Change, Delete };

struct ReferenceBrowseTable {
  const char* procedure;  // "Teething": error manager, saved position, translator
  const char* caption;
  KeyedFile& (*file)();
  RelationManager& (*relate)();
  const char* buttonText;    // "&Insert"
  const char* buttonEquate;  // "?INSERT"
  ReferenceButton button;
  std::vector<ReferenceColumn> columns;
};

// The nine, in the order of the Tables menu.
const std::vector<ReferenceBrowseTable>& ReferenceBrowseTables();
const ReferenceBrowseTable* findReferenceBrowse(std::string_view procedure);

// The window of a member: the list (control 1), its button (2), Close (3).
WindowDef referenceBrowseWindow(const ReferenceBrowseTable& t);
// Runs the member's browse on the calling thread; ThreadResponse holds its response.
void runReferenceBrowse(const ReferenceBrowseTable& t);

void BroodBrowse();
void Marriage();
void MassVolume();
void Teething();
void Pregnancy();
void Puberty();
void Weaning();
void TempBrowse();
void GenVolumes();

}  // namespace trev
