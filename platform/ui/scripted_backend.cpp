/*
 * Plays the user from queues: each expect call adds an answer at the back, and the matching
 * request takes one from the front. Requests are recorded before the queue is looked at, so even
 * an unanswered one shows up in the records. Each kind of request has its own queue, so order
 * matters within a kind but not between kinds, while unscripted requests of every kind share one
 * list. Only the event queue is locked here; the answers and records are not.
 */
#include "platform/ui/scripted_backend.h"

#include <utility>

namespace tamrix::ui {

ScriptedUiBackend::ScriptedUiBackend() = default;
ScriptedUiBackend::~ScriptedUiBackend() = default;

void ScriptedUiBackend::expectMessage(std::string style, int32_t answer) {
  script_.push_back({std::move(style), answer});
}

int32_t ScriptedUiBackend::showMessage(const NativeWindow*, const MessageRequest& request) {
  // The request holds only views, so the record takes its own copies of style and text.
  shown_.push_back({std::string(request.style), std::string(request.text)});
  if (!script_.empty()) {
    ScriptedAnswer next = script_.front();
    // Only the front answer is compared. With answers queued for styles A then B, a message of
    // style B gets its default, and A stays in front for the next message.
    if (next.style == request.style) {
      script_.pop_front();
      return next.answer;
    }
    unexpected_.push_back(shown_.back());
    return request.defaultAnswer;
  }
  // Information styles need no answer; a question nobody scripted is a test fault.
  const MessageStyle* style = findMessageStyle(request.style);
  // A style the table does not know counts as a question, so a misspelled name is recorded too.
  if (style == nullptr || style->asksQuestion()) unexpected_.push_back(shown_.back());
  return request.defaultAnswer;
}

std::optional<std::string> ScriptedUiBackend::chooseFolder(const FolderRequest& request) {
  folderRequests_.push_back(request);
  if (folderAnswers_.empty()) {
    unexpected_.push_back({"FOLDER", request.title});
    return std::nullopt;
  }
  // An empty optional taken from the queue is a scripted cancel and is not recorded as unexpected,
  // unlike the empty queue above, though both return nothing.
  std::optional<std::string> answer = std::move(folderAnswers_.front());
  folderAnswers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUiBackend::promptForText(const TextPromptRequest& request) {
  textPrompts_.push_back(request);
  if (promptAnswers_.empty()) {
    unexpected_.push_back({"PROMPT", request.templateName});
    return std::nullopt;
  }
  std::optional<std::string> answer = std::move(promptAnswers_.front());
  promptAnswers_.pop_front();
  return answer;
}

std::optional<AlphaToNumRequest> ScriptedUiBackend::runAlphaToNumDialog(const AlphaToNumRequest& request) {
  alphaRequests_.push_back(request);
  if (alphaAnswers_.empty()) {
    unexpected_.push_back({"SERIES_ALPHATONUM", request.seriesName});
    return std::nullopt;
  }
  std::optional<AlphaToNumRequest> answer = std::move(alphaAnswers_.front());
  alphaAnswers_.pop_front();
  return answer;
}

void ScriptedUiBackend::expectDialog(std::string templateName, int32_t button, DialogValues values) {
  dialogAnswers_.push_back({std::move(templateName), button, std::move(values)});
}

DialogAnswer ScriptedUiBackend::runModalDialog(const DialogRequest& request) {
  dialogRequests_.push_back(request);
  if (dialogAnswers_.empty() || dialogAnswers_.front().templateName != request.templateName) {
    unexpected_.push_back({"DIALOG", request.templateName});
    return DialogAnswer{kAnswerCancel, request.values};
  }
  ScriptedDialog scripted = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  DialogAnswer answer{scripted.button, request.values};
  // Scripted values go over the request's own: numbers {1: 3, 2: 4} with {2: 9} scripted return as
  // {1: 3, 2: 9}.
  for (const auto& [id, text] : scripted.values.texts()) answer.values.setText(id, text);
  for (const auto& [id, number] : scripted.values.numbers()) answer.values.setNumber(id, number);
  return answer;
}

void ScriptedUiBackend::expectFileDialog(FileDialogAnswer answer) {
  fileAnswers_.push_back(std::move(answer));
}

FileDialogAnswer ScriptedUiBackend::showFileDialog(const NativeWindow*, const FileDialogRequest& request) {
  fileDialogs_.push_back(request);
  if (fileAnswers_.empty()) {
    // A dialog nobody scripted is a test fault; it answers as if cancelled.
    unexpected_.push_back({"file dialog", request.initialName});
    return {};
  }
  FileDialogAnswer answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

void ScriptedUiBackend::postEvent(const UiEvent& event) {
  std::lock_guard guard(eventLock_);
  events_.push_back(event);
}

void ScriptedUiBackend::pumpEvents(UiEventFilter filter) {
  ++pumps_;
  // Calls run before events, so an event that a call posts is still taken by this pump.
  runQueuedCalls();
  for (;;) {
    UiEvent event;
    {
      std::lock_guard guard(eventLock_);
      // The pump ends only on an empty queue, so events posted while it runs, by the filter or
      // another thread, are taken as well.
      if (events_.empty()) return;
      event = events_.front();
      events_.pop_front();
    }
    // The filter runs outside the lock: it may post further events.
    (shouldDropEvent(event, filter) ? dropped_ : delivered_).push_back(event);
  }
}

}  // namespace tamrix::ui
