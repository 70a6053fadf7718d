#pragma once
// The desktop's own dialogs speak the program's language (2 Afrikaans, any other English):
// the file dialogs' labels and the message boxes' buttons, whose texts would otherwise be
// the toolkit's English.
#include <QFileDialog>

#include "desktop/MessageDialog.h"
#include "runtime/window/Desktop.h"

namespace trev {

// Look in, File name, Files of type, the accept button (Open, Save or Choose) and Cancel.
void labelFileDialog(QFileDialog& dialog, ModalKind kind, int language);

// Every button of the box by its program code (button::Yes, ...).
void labelMessageButtons(MessageDialog& box, int language);

}  // namespace trev
