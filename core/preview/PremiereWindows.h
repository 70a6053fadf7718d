#pragma once
// The windows around the report previewer: the preview window itself, the small prompt for a
// file name and password (or a number of copies), and the three export windows.
#include <string>
#include <vector>

#include "core/preview/PreviewParms.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// The preview window's controls, numbered as the previewer is given them.
namespace pv {
constexpr int PageLabel = 1, ZoomIn = 2, ZoomOut = 3, Layout = 4, SelectAll = 5, SelectNone = 6, SearchEntry = 7,
              Search = 8, ImagesGroup = 9, ThumbList = 10, PageLabel2 = 11, PageNumberBox = 12, PageNumber = 13,
              OutOf = 14, First = 15, Previous = 16, Next = 17, Last = 18, SelectPrinter = 19, SaveAs = 20,
              SaveAsMenu = 21, Print = 22, PrintMenu = 23, Email = 24, EmailMenu = 25, Close = 26, Word = 27,
              Excel = 28, Pdf = 29;
}

WindowDef PreviewWindowDef();
WindowDef GetDataWindowDef();
WindowDef ExportWindowDef(SaveFormat format);

// Shows the pages until the window is closed (procedure "Premiere"); returns 0.
long RunPremiere(const std::vector<std::string>& pages, const PreviewParms& parms);

// Asks for one value, or two (the second masked) unless hideSecond or the second prompt is
// empty. A file mask ("*.pdf") shows the lookup button. 1 on OK (values taken), 0 on Cancel.
int PremiereGetData(const std::string& prompt1, const std::string& prompt2, const std::string& mask,
                    std::string& value1, bool hideSecond, std::string& value2);

// Write the pages to the file the parameters name (completed with extension and folder);
// return its full name. overwrite: the user agreed to replace an existing file.
std::string PremiereCreatePDFFromQueue(const std::vector<std::string>& pages, const PreviewParms& parms,
                                       bool overwrite = false);
std::string PremiereCreateExcelFromQueue(const std::vector<std::string>& pages, const PreviewParms& parms,
                                         bool overwrite = false);
std::string PremiereCreateWordFromQueue(const std::vector<std::string>& pages, const PreviewParms& parms,
                                        bool overwrite = false);

// Opens a written file with the desktop's program for it (xdg-open, never through a shell);
// tells the user and returns 1 when that fails, else 0.
int OpenOutputFile(const std::string& fileName, const std::string& viewer = {});

}  // namespace trev
