/*
 * Gives the file dialogs and message boxes their labels in the language asked for: language 2
 * picks the Afrikaans texts, and any other number the English ones.
 */
#include "desktop/DialogTexts.h"

#include <QAbstractButton>

namespace trev {

void labelFileDialog(QFileDialog& dialog, ModalKind kind, int language) {
  const bool af = language == 2;
  const bool folder = kind == ModalKind::Folder;
  dialog.setLabelText(QFileDialog::LookIn, af ? QString::fromUtf8("Kyk in:") : "Look in:");
  // A folder dialog shows "Folder" for the name and "Choose" to accept. A save dialog accepts with
  // "Save", and any other kind with "Open". '&' marks the shortcut letter.
  dialog.setLabelText(QFileDialog::FileName, folder ? (af ? QString::fromUtf8("Gids:") : "Folder:")
                                                    : (af ? QString::fromUtf8("Lêernaam:") : "File name:"));
  dialog.setLabelText(QFileDialog::FileType, af ? QString::fromUtf8("Lêertipe:") : "Files of type:");
  const QString accept = folder                        ? (af ? "&Kies" : "&Choose")
                         : kind == ModalKind::FileSave ? (af ? "&Stoor" : "&Save")
                                                       : (af ? "&Maak oop" : "&Open");
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, af ? "Kanselleer" : "Cancel");
}

void labelMessageButtons(MessageDialog& box, int language) {
  if (language != 2) return;  // the toolkit's own texts are the English ones
  const std::pair<int, const char*> texts[] = {{button::Ok, "OK"},
                                               {button::Yes, "&Ja"},
                                               {button::No, "&Nee"},
                                               {button::Abort, "&Staak"},
                                               {button::Retry, "&Probeer weer"},
                                               {button::Ignore, "&Ignoreer"},
                                               {button::Cancel, "Kanselleer"},
                                               {button::Help, "&Hulp"}};
  for (const auto& [code, text] : texts)
    if (QAbstractButton* b = box.buttonFor(code)) b->setText(QString::fromUtf8(text));
}

}  // namespace trev
