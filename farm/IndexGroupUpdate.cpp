// A beef-index group's form: its number, description and index type, with the type's three
// day counts editable only for an own type.
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/IndexBeef.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// One preset index type: its description and the correction, minimum and maximum days that
// setIndexType copies into a group.
struct IndexPreset {
  SHORT type;
  const char* description;
  SHORT corr, min, max;
};
// Holds types 1 to 4 only. Type 5, the Other radio, has no row, so a group of that type keeps the
// day counts typed for it.
constexpr IndexPreset kPresets[] = {
    {1, "Pre - wean", 100, 60, 160},
    {2, "Weaning", 205, 150, 270},
    {3, "12 - months", 365, 270, 450},
    {4, "18 - months", 540, 450, 630},
};

// Control numbers that groupWindow fills in. editable and shown hold the entry and its read-only
// copy for CorrDays, MinDays and MaxDays, in that order.
struct GroupControls {
  int type = 0, corrDays = 0;
  int editable[3] = {}, shown[3] = {};
  int ok = 0, cancel = 0;
};

WindowDef groupWindow(GroupControls& c) {
  DbBeefGroupsRecord& g = DbBeefGroups().rec;
  WindowDef w("Group Insert");
  promptedEntry(w, 0, "Group number :", "DBI:GroupNumber", Var(g.GroupNumber), "@n3");
  promptedEntry(w, 1, "&Group Description :", "DBI:GroupDescription", Var(g.GroupDescription), "@s16");
  // The radios below take the values 1 to 5 in their order, and that is the IndexType stored and
  // matched against kPresets.
  c.type = w.option("Index type", "DBI:IndexType", Var(g.IndexType)).at(2, 0, 1, 3);
  const char* radios[] = {"Pre - wean", "Wean", "12 - months", "18 - months", "Other"};
  for (int i = 0; i < 5; ++i) w.radio(radios[i], i + 1).equate("?DBI:IndexType:RADIO" + std::to_string(i + 1));
  w.end();
  struct Days {
    const char* prompt;
    const char* field;
    SHORT* value;
    const char* tip;
  } days[] = {
      {"Corr Days :", "DBI:CorrDays", &g.CorrDays,
       "Days between start and weigh date will be corrected with these days ( 0 = no correction)"},
      {"Min Days :", "DBI:MinDays", &g.MinDays,
       "Minimum alloable deviation from correction days or minimum days for o correction"},
      {"&Max Days :", "DBI:MaxDays", &g.MaxDays,
       "Maximum alloable deviation from correction days or maximum days for 0 correction"},
  };
  // Rows 3 to 5 hold one day count each, with its prompt at column 0 and both of its controls at
  // column 1.
  for (int i = 0; i < 3; ++i) {
    const int row = 3 + i;
    w.prompt(days[i].prompt).equate(std::string("?") + days[i].field + ":PROMPT").at(row, 0);
    // The entry and its read-only copy share the place: only one of them shows at a time.
    c.editable[i] = w.entry(days[i].field, Var(*days[i].value), "@N3B").tip(days[i].tip).at(row, 1);
    c.shown[i] = w.string(days[i].field, Var(*days[i].value), "@N4B").overlay().at(row, 1);
  }
  // Focus goes to the CorrDays entry when corrDaysAccepted refuses the group.
  c.corrDays = c.editable[0];
  c.ok = w.button("OK").equate("?OK").at(6, 1);
  c.cancel = w.button("Cancel").equate("?CANCEL").at(6, 2);
  return w;
}

// Edits one group record. Which day controls show follows the index type, both when the form opens
// and each time the type option is accepted.
class GroupForm : public UpdateFormManager {
 public:
  GroupForm(Window& w, const GroupControls& c)
      : UpdateFormManager(w, formFrame("IndexGroupUpdate", c.ok, c.cancel, RelateDbBeefGroups)), c_(c) {
    AddFileToUpdate(AccessDbBeefGroups());
  }

  // A new group is primed with its type's description, so that a form left untouched has
  // nothing to save.
  void PrimeFields() override { setIndexType(DbBeefGroups().rec); }

  // Applies the record's type before the window is used, so the day controls first shown already
  // match it.
  bool Opening() override {
    SetIndexType();
    return true;
  }

  // On OK the controls are copied to the record and checked. A refused group turns off accept-all,
  // focuses CorrDays and returns Notify without reaching the base handling.
  int OnAccepted(int control) override {
    if (control == OKCONTROL && OKCONTROL) {
      UpdateFromControls();
      if (!corrDaysAccepted(DbBeefGroups().rec)) {
        tell("Gekorigeerde dae moet tussen minimum en maksimum wees",
             "Corrected days must be between minimum and maximum");
        window.select(c_.corrDays);
        window.setProp(0, prop::AcceptAll, 0L);
        return level::Notify;
      }
    }
    int level = UpdateFormManager::OnAccepted(control);
    // SetIndexType reads IndexType from the record, so it runs after the base handling of the
    // option. Choosing a preset type then overwrites the three day counts.
    if (control == c_.type) SetIndexType();
    return level;
  }

 private:
  // Shows the entries and hides their copies when indexDaysEditable allows the type, and does the
  // reverse otherwise. It then copies the preset and redraws so the new values appear.
  void SetIndexType() {
    DbBeefGroupsRecord& g = DbBeefGroups().rec;
    const bool editable = indexDaysEditable(g.IndexType);
    for (int i = 0; i < 3; ++i) {
      showControl(window, c_.editable[i], editable);
      showControl(window, c_.shown[i], !editable);
    }
    setIndexType(g);
    window.display();
  }

  const GroupControls& c_;
};

}  // namespace

// The first preset whose type matches fills the description and all three day counts: type 2 gives
// Weaning, 205, 150 and 270. Type 5 gets only the description Other, and any other type leaves the
// record as it is.
void setIndexType(DbBeefGroupsRecord& g) {
  for (const IndexPreset& p : kPresets)
    if (p.type == g.IndexType) {
      g.IndexDescription = p.description;
      g.CorrDays = p.corr;
      g.MinDays = p.min;
      g.MaxDays = p.max;
      return;
    }
  if (g.IndexType == 5) g.IndexDescription = "Other";
}

// Only type 5 is checked, with both ends included. Min 150 and Max 270 accept Corr 150 or 205 but
// refuse 100. Every other type passes.
bool corrDaysAccepted(const DbBeefGroupsRecord& g) {
  return g.IndexType != 5 || (g.MinDays <= g.CorrDays && g.CorrDays <= g.MaxDays);
}

void IndexGroupUpdate() { runForm<GroupForm>("IndexGroupUpdate", groupWindow); }

// The registered window builds the same layout into a controls record kept in a static.
TREV_WINDOW_DEF(IndexGroupUpdate, "FormWindow", [] {
  static GroupControls c;
  return groupWindow(c);
});

}  // namespace trev
