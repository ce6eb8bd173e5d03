#pragma once
// A backend for tests: it records every message, status text and beep, and
// answers questions from a queue of answers the test scripted beforehand.
// A question nobody scripted takes its default and is recorded as unexpected.
// Tests post events (keys, clicks, application messages) from any thread; the
// pump delivers or drops them and records which. The clipboard lives in the
// process, and a test can make it refuse to be taken.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/alpha_to_num_dialog.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "platform/ui/ui_port.h"

namespace tamrix::ui {

struct ShownMessage {
  std::string style;
  std::string text;
};

class ScriptedUiBackend final : public UiBackend {
 public:
  // Made and destroyed in the .cpp: the queues and records are many
  // containers, whose construction and destruction would otherwise be
  // compiled again in every test file that makes a backend.
  ScriptedUiBackend();
  ~ScriptedUiBackend() override;

  // Queues the answer to the next message box of `style`.
  void expectMessage(std::string style, int32_t answer);
  void setMainFrameVisible(bool visible) { mainFrameVisible_ = visible; }
  // Queues the answer to the next folder request: a folder, or nothing to cancel.
  void expectFolder(std::optional<std::string> folder) { folderAnswers_.push_back(std::move(folder)); }
  const std::vector<FolderRequest>& folderRequests() const { return folderRequests_; }
  // Queues the answer to the next text prompt: a text, or nothing to cancel.
  void expectTextPrompt(std::optional<std::string> answer) { promptAnswers_.push_back(std::move(answer)); }
  const std::vector<TextPromptRequest>& textPrompts() const { return textPrompts_; }
  // Queues the answer to the next alpha-to-numeric dialog: the confirmed
  // request, or nothing to cancel.
  void expectAlphaToNum(std::optional<AlphaToNumRequest> answer) {
    alphaAnswers_.push_back(std::move(answer));
  }
  const std::vector<AlphaToNumRequest>& alphaToNumRequests() const { return alphaRequests_; }
  // Queues the answer to the next modal dialog of `templateName`: the button
  // and the values to set over the request's own (fields not given keep the
  // values the engine put in).
  void expectDialog(std::string templateName, int32_t button, DialogValues values = {});
  const std::vector<DialogRequest>& dialogRequests() const { return dialogRequests_; }
  // Queues the answer to the next file dialog.
  void expectFileDialog(FileDialogAnswer answer);
  const std::vector<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
  // Queues an event for the next pump; safe from any thread.
  void postEvent(const UiEvent& event);

  const std::vector<ShownMessage>& shownMessages() const { return shown_; }
  const std::vector<std::string>& statusTexts() const { return statusTexts_; }
  // How many of them were to be shown at once (forced), not when the status
  // line's pacing allows.
  size_t forcedStatusTexts() const { return forcedStatusTexts_; }
  int32_t beepCount() const { return beeps_; }
  int32_t pumpCount() const { return pumps_; }
  const std::vector<UiEvent>& deliveredEvents() const { return delivered_; }
  const std::vector<UiEvent>& droppedEvents() const { return dropped_; }
  const std::vector<CursorShape>& cursorShapes() const { return cursorShapes_; }
  // Questions that came without a scripted answer, or in another style than scripted.
  const std::vector<ShownMessage>& unexpectedMessages() const { return unexpected_; }
  // For a test that lets whatever comes cancel: what came so far is let go.
  void forgetUnexpectedMessages() { unexpected_.clear(); }
  // Scripted answers no message box has taken.
  size_t pendingAnswers() const {
    return script_.size() + fileAnswers_.size() + folderAnswers_.size() + promptAnswers_.size() +
           alphaAnswers_.size() + dialogAnswers_.size();
  }

  int32_t showMessage(const NativeWindow* owner, const MessageRequest& request) override;
  void beep() override { ++beeps_; }
  void setStatusText(std::string_view text, bool force) override {
    statusTexts_.emplace_back(text);
    if (force) ++forcedStatusTexts_;
  }
  void pumpEvents(UiEventFilter filter) override;
  void setCursorShape(CursorShape shape) override { cursorShapes_.push_back(shape); }
  bool isMainFrameVisible() const override { return mainFrameVisible_; }
  InProcessClipboard& clipboard() override { return clipboard_; }
  // A request nobody scripted cancels and is recorded as unexpected.
  std::optional<std::string> chooseFolder(const FolderRequest& request) override;
  FileDialogAnswer showFileDialog(const NativeWindow* owner, const FileDialogRequest& request) override;
  // A prompt nobody scripted cancels and is recorded as unexpected.
  std::optional<std::string> promptForText(const TextPromptRequest& request) override;
  // A dialog nobody scripted cancels.
  std::optional<AlphaToNumRequest> runAlphaToNumDialog(const AlphaToNumRequest& request) override;
  // A dialog nobody scripted, or another template than scripted, cancels and
  // is recorded as unexpected.
  DialogAnswer runModalDialog(const DialogRequest& request) override;

 private:
  struct ScriptedAnswer {
    std::string style;
    int32_t answer;
  };
  std::deque<ScriptedAnswer> script_;
  std::vector<ShownMessage> shown_;
  std::vector<ShownMessage> unexpected_;
  std::deque<FileDialogAnswer> fileAnswers_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::vector<std::string> statusTexts_;
  size_t forcedStatusTexts_ = 0;
  std::mutex eventLock_;
  std::deque<UiEvent> events_;
  std::vector<UiEvent> delivered_;
  std::vector<UiEvent> dropped_;
  std::vector<CursorShape> cursorShapes_;
  InProcessClipboard clipboard_;
  std::deque<std::optional<std::string>> folderAnswers_;
  std::vector<FolderRequest> folderRequests_;
  std::deque<std::optional<std::string>> promptAnswers_;
  std::vector<TextPromptRequest> textPrompts_;
  std::deque<std::optional<AlphaToNumRequest>> alphaAnswers_;
  std::vector<AlphaToNumRequest> alphaRequests_;
  struct ScriptedDialog {
    std::string templateName;
    int32_t button;
    DialogValues values;
  };
  std::deque<ScriptedDialog> dialogAnswers_;
  std::vector<DialogRequest> dialogRequests_;
  int32_t beeps_ = 0;
  int32_t pumps_ = 0;
  bool mainFrameVisible_ = true;
};

}  // namespace tamrix::ui
