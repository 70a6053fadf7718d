/*
 * Shows any ReflectedQueue in a window. DescribeQueueColumns scans every entry to choose each
 * column's picture, alignment and width. ViewQueue builds the list from those columns, formats
 * every value through show and runs the event loop: a right click on a column edits its picture,
 * View opens ViewGroup on the selected entry and Export writes CSV or XML. GroupRows turns one
 * entry into name/value rows with array elements expanded, which ViewGroup wraps in a two-column
 * RowsQueue and passes to the UI's viewQueue hook.
 */
#include "core/lang/QueueViewer.h"

#include <algorithm>
#include <cctype>

#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/values/Number.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Window.h"

namespace trev {

namespace {

constexpr int ListSlots = 51;

ColumnDef column(std::string header, int width, char align, std::string picture) {
  ColumnDef c;
  c.header = std::move(header);
  c.width = width;
  c.align = c.headerAlign = align;
  c.picture = std::move(picture);
  c.indent = 2;
  return c;
}

void say(const std::string& text, const std::string& caption = {}, const char* icon = icon::None) {
  if (auto& m = translatorUi().message) m(text, caption, icon, button::Ok);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string capitalised(std::string s) {
  s = lower(std::move(s));
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// String and pattern pictures format the clipped text; other pictures need numeric text. A
// non-numeric value, or a picture that throws, shows the clipped value.
std::string show(const std::string& value, const std::string& picture) {
  try {
    Picture p(picture);
    if (p.kind() == Picture::Kind::String || p.kind() == Picture::Kind::Pattern) return p.format(clipText(value));
    if (auto n = Number::tryParse(clipText(value))) return p.format(*n);
  } catch (const std::exception&) {
  }
  return clipText(value);  // a picture the value does not suit shows the value itself
}

char alignFor(const std::string& picture, char current) {
  // Only the first two characters count, case-insensitively: "@N-15.2" gives 'R' and "@d06" gives
  // 'C'; any other picture keeps the current alignment.
  std::string p = lower(picture.substr(0, 2));
  if (p == "@s") return 'L';
  if (p == "@n") return 'R';
  if (p == "@d" || p == "@t") return 'C';
  return current;
}

// The two-column queue of ViewGroup.
class RowsQueue : public ReflectedQueue {
 public:
  explicit RowsQueue(std::vector<std::pair<std::string, std::string>> rows) : rows_(std::move(rows)) {}
  int records() const override { return static_cast<int>(rows_.size()); }
  std::string who(int p) const override { return p == 1 ? "FIELDNAME" : p == 2 ? "FIELDVALUE" : ""; }
  // Any position but 1 gives the value; at() throws std::out_of_range for an entry outside
  // 1..records().
  std::string what(int e, int p, int) const override { return p == 1 ? rows_.at(e - 1).first : rows_.at(e - 1).second; }

 private:
  std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace

// Accepts leading spaces, one sign, digits and at most one point, with at least one digit: "
// -12.5" passes, while ".", "1.2.3", "12 " and "" fail.
bool isNumericText(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  bool digit = false, point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == '.' && !point)
      point = true;
    else
      return false;
  }
  return digit;
}

bool inDateRange(std::string_view text) {
  auto n = Number::tryParse(text);
  return n && *n >= Number(DATE(1, 1, 1950)) && *n <= Number(DATE(12, 31, 2049));
}

std::vector<QueueColumn> DescribeQueueColumns(const ReflectedQueue& q, bool* refused) {
  if (refused) *refused = false;
  std::vector<QueueColumn> cols;
  for (int p = 1; !q.who(p).empty(); ++p) {
    QueueColumn c;
    c.FIELDNAME = capitalised(q.who(p));
    c.MAXLEN = static_cast<int>(c.FIELDNAME.size());
    c.DIMNO = q.howMany(p);
    // One array field refuses the whole queue: the message is shown and no columns are returned.
    if (c.DIMNO > 1) {
      say("Column: " + c.FIELDNAME + " has " + std::to_string(c.DIMNO) + " dimensions" +
              "|Cannot view a queue wih dimensioned fields",
          "Exit", icon::Information);
      if (refused) *refused = true;
      return {};
    }
    cols.push_back(c);
  }
  for (int e = 1; e <= q.records(); ++e) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
      QueueColumn& c = cols[i];
      std::string v = clipText(q.what(e, static_cast<int>(i) + 1));
      // The length is counted in characters, not bytes, for the width and picture sizes.
      int len = static_cast<int>(fstring_detail::charCount(v));
      if (isNumericText(v)) {
        std::size_t dot = v.find('.');
        // Decimals count only when the point has digits on both sides: "3.25" gives dot 1, len 4
        // and 2 places, while "5." and ".5" count none.
        if (dot != std::string::npos && dot > 0 && static_cast<int>(dot) + 1 < len) {
          int places = len - static_cast<int>(dot) - 1;
          c.DECIMALS = std::max(c.DECIMALS, places);
        }
        // DATEFIELD survives only when every value is numeric and inside the date range, so a
        // column of small integers also qualifies.
        if (!inDateRange(v)) c.DATEFIELD = false;
      } else {
        c.NUMERIC = false;
        c.DATEFIELD = false;
      }
      c.MAXLEN = std::max(c.MAXLEN, len);
      // SAMELEN stays true only while every value has the first value's length; MAXFIELDLEN tracks
      // the longest value, excluding the header.
      if (e == 1) {
        c.MAXFIELDLEN = len;
        c.SAMELEN = true;
      } else if (len != c.MAXFIELDLEN) {
        c.SAMELEN = false;
        c.MAXFIELDLEN = std::max(c.MAXFIELDLEN, len);
      }
    }
  }
  for (QueueColumn& c : cols) {
    // Four units per character plus 10: a MAXLEN of 12 gives 58. With no records, NUMERIC and
    // DATEFIELD are still true, so every column gets "@d06".
    c.width = c.MAXLEN * 4 + 10;
    if (c.NUMERIC && c.DATEFIELD) {
      c.PICTURE = "@d06";
      c.width = 50;
      c.align = 'C';
    } else if (c.NUMERIC) {
      c.align = 'R';
      // One decimal place is widened to two ("@n-15.2"); more keep their count, e.g. 3 gives
      // "@n-15.3".
      c.PICTURE = c.DECIMALS == 0 ? "@n-15" : c.DECIMALS == 1 ? "@n-15.2" : "@n-15." + std::to_string(c.DECIMALS);
    } else {
      // Text columns get "@s20" up to 20 characters, their own length up to 255, and "@s255"
      // beyond that.
      c.PICTURE = c.MAXLEN <= 20 ? "@s20" : c.MAXLEN <= 255 ? "@s" + std::to_string(c.MAXLEN) : "@s255";
    }
  }
  return cols;
}

void ViewQueue(const ReflectedQueue& q, std::string_view title) {
  bool refused = false;
  std::vector<QueueColumn> cols = DescribeQueueColumns(q, &refused);
  if (refused) return;

  FString<20> picture;
  WindowDef d{std::string(title)};
  d.type = WindowType::Window;
  d.resizable = true;
  d.statusWidths = {100, 86};
  int region = d.region().equate("?HEADERREGION").at(0, 0, 1, 3);
  ColumnDef slot = column("Veld", 90, 'L', "@s20");
  Ctl listCtl = d.list("?LIST").at(1, 0, 1, 3);
  for (int i = 0; i < ListSlots; ++i) listCtl.column(slot);
  int list = listCtl;
  int close = d.button("Close").equate("?CLOSEBUTTON").at(2, 2);
  int view = d.button("View").equate("?VIEWBUTTON").at(2, 0);
  int exportButton = d.button("Export").equate("?EXPORTBUTTON").at(2, 1);
  int prompt = d.prompt("Picture").equate("?PICFIELD:PROMPT").hidden().at(3, 0);
  int entry = d.entry("PICFIELD", Var(picture), "@s20").equate("?PICFIELD").hidden().at(3, 1);

  Window w(std::move(d), "ViewQueue");
  w.open();

  auto rows = [&] {
    std::vector<std::vector<std::string>> r;
    r.reserve(q.records());
    for (int e = 1; e <= q.records(); ++e) {
      std::vector<std::string> row;
      for (std::size_t i = 0; i < cols.size(); ++i)
        row.push_back(show(q.what(e, static_cast<int>(i) + 1), cols[i].PICTURE));
      r.push_back(std::move(row));
    }
    return r;
  };
  auto columns = [&] {
    std::vector<ColumnDef> out;
    for (const QueueColumn& c : cols) out.push_back(column(c.FIELDNAME, c.width, c.align, c.PICTURE));
    // Ends every column set with a narrow blank column.
    out.push_back(column("", 1, 'L', "@s20"));
    return out;
  };
  w.setColumns(list, columns());
  w.setRows(list, rows());

  // Opening size: the columns side by side, up to twenty rows; never smaller afterwards.
  int width = 20, height = 60 + std::min(q.records(), 20) * 10;
  for (const QueueColumn& c : cols) width += c.width;
  width = std::max(width, 200);
  WindowGeometry g = w.geometry();
  g.width = width;
  g.height = height;
  w.setGeometry(g);
  w.setProp(0, prop::MinWidth, static_cast<long>(width));
  w.setProp(0, prop::MinHeight, static_cast<long>(height));
  auto place = [&](int control, int x, int y, int cw, int ch) {
    w.setProp(control, prop::XPos, static_cast<long>(x));
    w.setProp(control, prop::YPos, static_cast<long>(y));
    w.setProp(control, prop::Width, static_cast<long>(cw));
    w.setProp(control, prop::Height, static_cast<long>(ch));
  };
  auto layOut = [&](int ww, int wh) {
    place(region, 0, 0, ww, 12);
    place(list, 4, 14, ww - 8, wh - 50);
    place(view, 4, wh - 32, 40, 14);
    place(exportButton, 48, wh - 32, 40, 14);
    place(prompt, 92, wh - 30, 120, 10);
    place(entry, 216, wh - 32, 80, 12);
    place(close, ww - 44, wh - 32, 40, 14);
    w.setStatusWidths({ww / 2, ww / 2 - 14});
  };
  layOut(width, height);

  auto rowStatus = [&] {
    w.setStatus(1, "Row " + std::to_string(w.choice(list)) + " / " + std::to_string(q.records()));
  };
  if (q.records()) w.select(list, 1);
  rowStatus();

  int editing = 0;  // the column whose picture is being edited
  auto endEdit = [&] {
    editing = 0;
    w.setStatus(2, "");
    w.hide(prompt);
    w.hide(entry);
    w.enable(list);
    w.select(list);
  };
  // Maps an x offset to a 1-based column by adding widths from 0; past the last column it gives 0,
  // and the click is ignored.
  auto columnAt = [&](int x) {
    int left = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      left += cols[i].width;
      if (x < left) return static_cast<int>(i) + 1;
    }
    return 0;
  };

  while (w.accept()) {
    int ev = w.event(), f = w.field();
    if (f == region && (ev == ev::MouseDown || ev == ev::Accepted)) {
      say("Region");
    } else if (f == list && ev == ev::NewSelection) {
      rowStatus();
    } else if (f == list && ev == ev::MouseDown &&
               (w.keycode() == key::MouseRight || w.keycode() == key::MouseRight2)) {
      // A right click starts a picture edit for that column; the list stays disabled until
      // endEdit.
      int c = columnAt(w.mouseX());
      if (!c) continue;
      editing = c;
      w.setStatus(2, "Column " + std::to_string(c));
      w.disable(list);
      w.setText(prompt, "Picture - " + cols[c - 1].FIELDNAME + ": ");
      picture = cols[c - 1].PICTURE;
      w.display(entry);
      w.unhide(prompt);
      w.unhide(entry);
      w.select(entry);
    } else if (f == entry && ev == ev::Accepted && editing) {
      // The trimmed entry becomes the picture, the alignment follows it and the whole list is
      // rebuilt so every row is formatted anew.
      w.update(entry);
      QueueColumn& c = cols[editing - 1];
      c.PICTURE = picture.trimmed();
      c.align = alignFor(c.PICTURE, c.align);
      w.setColumns(list, columns());
      w.setRows(list, rows());
      endEdit();
    } else if (f == close && ev == ev::Selected && editing) {
      endEdit();
    } else if (ev == ev::Accepted && f == close) {
      break;
    } else if (ev == ev::Accepted && f == view) {
      if (int row = w.choice(list); row > 0) ViewGroup(q, row, true, false, w.caption());
    } else if (ev == ev::Accepted && f == exportButton) {
      int kind = popup("Csv|Xml");
      if (!kind) continue;
      std::string name = "queue";
      // The suggested name is the lower-cased title with characters not allowed in file names
      // replaced by '_': "Orders/2" gives "orders_2".
      if (!clipText(title).empty()) {
        name = lower(clipText(title));
        for (char& ch : name)
          if (std::string_view("|><\"?*:/\\").find(ch) != std::string_view::npos) ch = '_';
      }
      FileDialogArgs a;
      a.kind = ModalKind::FileSave;
      a.fileName = name + (kind == 1 ? ".csv" : ".xml");
      a.title = kind == 1 ? "Save queue to csv file" : "Save queue to xml file";
      a.filterDescription = kind == 1 ? "CSV" : "xml";
      a.filterPattern = kind == 1 ? "*.csv" : "*.xml";
      std::string file = fileDialog(a);
      if (file.empty()) continue;
      int ok = kind == 1 ? ExportQueueCsv(q, file, title, true) : ExportQueueXml(q, file, "Queue", "");
      if (ok) say(file, "Exported", icon::Application);
    } else if (ev == ev::Sized) {
      WindowGeometry now = w.geometry();
      // A window sized below its opening size is set back to it before the controls are laid out
      // again.
      if (now.width < width || now.height < height) {
        now.width = std::max(now.width, width);
        now.height = std::max(now.height, height);
        w.setGeometry(now);
      }
      layOut(now.width, now.height);
    }
  }
  w.close();
}

std::vector<std::pair<std::string, std::string>> GroupRows(const ReflectedQueue& q, int entry, bool stripPrefixes) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int p = 1; !q.who(p).empty(); ++p) {
    if (q.isGroup(p)) continue;
    std::string name = lower(q.who(p));
    if (stripPrefixes)
      if (auto colon = name.find(':'); colon != std::string::npos && colon < 79) name.erase(0, colon + 1);
    auto row = [&](std::string n, std::string v) {
      if (!n.empty()) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
      std::string clipped = clipText(v);
      // Any integer text inside the date range, whatever the field, gets its date in parentheses
      // after it.
      if (isNumericText(clipped) && clipped.find('.') == std::string::npos && inDateRange(clipped))
        v = clipped + " (" + Picture("@d06").format(Number::parse(clipped)) + ")";
      rows.emplace_back(std::move(n), std::move(v));
    };
    int n = q.howMany(p);
    if (n <= 1)
      row(name, q.what(entry, p));
    else
      for (int i = 1; i <= n; ++i) row(clipText(name) + "_" + std::to_string(i), q.what(entry, p, i));
  }
  return rows;
}

void ViewGroup(const ReflectedQueue& q, int entry, bool stripPrefixes, bool recordTitle, std::string_view title) {
  RowsQueue rows(GroupRows(q, entry, stripPrefixes));
  // Nothing is shown when no viewQueue hook is set.
  if (auto& v = translatorUi().viewQueue) v(rows, recordTitle ? std::string_view("Record") : title);
}

}  // namespace trev
