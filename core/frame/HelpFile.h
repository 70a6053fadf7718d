#pragma once
// The program's help: one HTML file per language beside the program ("Treve.html" English,
// "Treva.html" Afrikaans), shown by the desktop's help window.
#include <functional>
#include <string>

namespace trev {

enum class HelpCommand { Contents, Search, HowToUse };

// Names the help file that the help commands show (the runtime's HELP).
void HELP(const std::string& file);
std::string HelpFileName();

// Shows the help. Without a viewer (headless) it shows nothing.
void ShowHelp(HelpCommand command);
using HelpViewer = std::function<void(const std::string& file, HelpCommand command)>;
void setHelpViewer(HelpViewer viewer);

}  // namespace trev
