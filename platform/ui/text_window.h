#pragma once
// Windows that show a text file or a program for editing, as the file
// commands (OPEN, EDIT) ask for them. The window system installs the
// factory when it starts; a run without windows has none, and the commands
// keep their documents open without a window.

#include <memory>
#include <string>

namespace tamrix::ui {

struct TextWindowRequest {
  std::string type;   // "TEXT" for a text file, "PROGRAM" for a program
  std::string title;  // the path, or the name the user gave
  std::string text;   // what the window shows first (Windows-1252)
};

class TextWindow {
 public:
  virtual ~TextWindow() = default;
  // Asks the user about unsaved changes (and saves when told to); true when
  // the window may close.
  virtual bool queryClose() = 0;
};

using TextWindowFactory = std::unique_ptr<TextWindow> (*)(const TextWindowRequest& request);
// Installs the factory (null: none) and returns the one it replaces.
TextWindowFactory installTextWindowFactory(TextWindowFactory factory);
// A new window for the request; null when no factory is installed.
std::unique_ptr<TextWindow> openTextWindow(const TextWindowRequest& request);
// A window for a listing nobody edits (a failed run's output, a trace),
// kept open until the program ends; nothing when no factory is installed.
void showListingWindow(const TextWindowRequest& request);

}  // namespace tamrix::ui
