#include "runtime/browse/UpdateFormManager.h"

#include "runtime/browse/RecordChanged.h"
#include "runtime/window/Thread.h"

namespace trev {

void UpdateFormManager::AddFileToUpdate(FileManager& fm, RecordCopy* history) {
  update_ = &fm;
  history_ = history;
}

void UpdateFormManager::AddHistoryEntry(int control, std::string_view field) {
  historyFields_[control] = std::string(field);
}

void UpdateFormManager::CompleteHistoryEntry() {
  if (history_ && update_) *history_ = update_->file().saveBuffer();
}

int UpdateFormManager::Init() {
  int l = WindowManager::Init();
  if (l == level::Benign) {
    switch (REQUEST) {
      case request::View: ActionMessage = "View Record"; break;
      case request::Insert: ActionMessage = "Record will be Added"; break;
      case request::Change: ActionMessage = "Record will be Changed"; break;
      default: break;
    }
    if (statusControl) window.setText(statusControl, ActionMessage);
  }
  return l;
}

int UpdateFormManager::BeginUpdate() {
  if (!update_) return level::Benign;
  KeyedFile& f = update_->file();
  discarded_ = false;
  switch (REQUEST) {
    case request::Insert:
      if (int l = update_->PrimeRecord()) return l;
      PrimeFields();
      original_ = f.saveBuffer();
      return level::Benign;
    case request::Change: original_ = f.saveBuffer(); return level::Benign;
    case request::Delete:
      // Deleting needs no form: confirmed, then gone with its children.
      if (ConfirmDelete() == level::Benign) RESPONSE = response::Completed;
      return level::Notify;
    default: return level::Benign;
  }
}

bool UpdateFormManager::RecordChanged() {
  if (!update_ || original_.empty()) return false;
  window.update();
  const KeyedFile& f = update_->file();
  return !sameRecord(f.decl().layout, f.record(), original_.data());
}

int UpdateFormManager::SaveRecord() {
  switch (REQUEST) {
    case request::Insert: return SaveInsert();
    case request::Change: return SaveChange();
    case request::Delete: return ConfirmDelete();
    default: return level::Benign;
  }
}

int UpdateFormManager::SaveInsert() {
  if (!update_) return level::Benign;
  // The file manager checks the fields first; a failure is reported and the form stays open.
  int l = update_->Insert();
  if (l == level::Benign) CompleteHistoryEntry();
  return l;
}

void UpdateFormManager::ShowChangedMeanwhile() {
  message(recordChangedText(language), {}, icon::Exclamation, button::Ok);
  if (update_) original_ = update_->file().saveBuffer();
  window.display();
}

void UpdateFormManager::CompareWithOriginal() {
  if (update_) update_->file().takeAsRead(original_);
}

int UpdateFormManager::SaveChange() {
  if (!update_) return level::Benign;
  RelationManager* rm = PRIMARY;
  KeyedFile& f = update_->file();
  CompareWithOriginal();
  for (;;) {
    int l = rm ? rm->Update(false) : update_->Update(false);
    if (l == level::Benign) {
      CompleteHistoryEntry();
      return l;
    }
    // A refused field or a duplicate was reported: the user corrects it in the form. Other
    // failures (a lock, the disk) may go away: the user may try again.
    int e = f.error();
    if (e == 0 || e == DupKeyErr) return level::Notify;
    if (e == RecordChangedErr) {
      // Saving again would write over the other change: the form shows the record as stored
      // now (the buffer holds it) and stays open for the change to be made on it.
      ShowChangedMeanwhile();
      return level::Notify;
    }
    if (e == RecordNotFoundErr) {
      // Deleted meanwhile: nothing to try again on; closing asks nothing more.
      update_->errors().setError(e, f.errorText());
      update_->errors().setFile(update_->FILENAMEVALUE);
      update_->errors().throwMessage(Msg::PutFailed);
      original_ = f.saveBuffer();
      return level::Notify;
    }
    update_->errors().setErrorFromLast();
    update_->errors().setFile(update_->FILENAMEVALUE);
    if (update_->errors().throwMessage(Msg::RetrySave) != LevelBenign) return level::Notify;
  }
}

int UpdateFormManager::ConfirmDelete() {
  if (!update_) return level::Benign;
  RelationManager* rm = PRIMARY;
  int l =
      rm ? rm->Delete(true, false)
         : (update_->errors().throwMessage(Msg::ConfirmDelete) == LevelBenign ? update_->Delete(false) : level::Cancel);
  // Another user changed the record since it was read, or deleted it: told as a change is.
  const KeyedFile& f = update_->file();
  if (l == level::Notify && f.error() == RecordChangedErr) {
    // Asked before the window opens: the language is not yet kept in `language`.
    const FrameHooks& h = frameHooks();
    message(recordChangedText(h.getLanguage ? h.getLanguage() : language), {}, icon::Exclamation, button::Ok);
  } else if (l == level::Notify && f.error() == RecordNotFoundErr) {
    update_->errors().setError(RecordNotFoundErr, f.errorText());
    update_->errors().setFile(update_->FILENAMEVALUE);
    update_->errors().throwMessage(Msg::DeleteFailed);
  }
  return l;
}

void UpdateFormManager::discard() {
  if (discarded_ || !update_) return;
  discarded_ = true;
  if (REQUEST == request::Insert) {
    update_->CancelAutoInc();
  } else if (REQUEST == request::Change && !original_.empty()) {
    update_->file().restoreBuffer(original_);
  }
}

int UpdateFormManager::OnWindowEvent(int event) {
  if (event == ev::CloseWindow && RESPONSE != response::Completed &&
      (REQUEST == request::Insert || REQUEST == request::Change)) {
    if (!neverAsk && RecordChanged()) {
      int answer = update_->errors().throwMessage(Msg::SaveRecord);
      if (answer == LevelBenign) {  // Yes: save, and stay open when that fails
        if (!AcceptAll() || SaveRecord() != level::Benign) {
          window.keepOpen();
          RESPONSE = 0;
          return level::Notify;
        }
        RESPONSE = response::Completed;
        return level::Benign;
      }
      if (answer == LevelCancel) {  // Cancel: back to the form
        window.keepOpen();
        RESPONSE = 0;
        return level::Notify;
      }
    }
    discard();
    RESPONSE = response::Cancelled;
    return level::Benign;
  }
  if (event == ev::CloseDown && RESPONSE != response::Completed) discard();
  return WindowManager::OnWindowEvent(event);
}

int UpdateFormManager::OnAlertKey(int control, int keycode) {
  if (keycode == HISTORYKEY && history_ && !history_->empty() && update_) {
    auto it = historyFields_.find(control);
    if (it != historyFields_.end()) {
      KeyedFile& f = update_->file();
      int i = f.decl().layout.find(it->second);
      if (i >= 0) {
        const FieldDesc& d = f.decl().layout.fields[static_cast<std::size_t>(i)];
        RecordCopy now = f.saveBuffer();
        // Only the one field comes back from the history record.
        f.restoreBuffer(*history_);
        Var from = d.var(f.record());
        std::string text = from.text();
        Number num = from.isNumeric() ? from.number() : Number();
        f.restoreBuffer(now);
        Var to = d.var(f.record());
        if (to.isNumeric())
          to.setNumber(num);
        else
          to.setText(text);
        window.display(control);
      }
      return level::Notify;
    }
  }
  return WindowManager::OnAlertKey(control, keycode);
}

}  // namespace trev
