#pragma once
// The question a workfile save asks when the settings want the user to
// choose how series values are stored: single or double precision, or no
// save at all. The save dialog of the windowed program installs its own
// answer; the one built in asks through a message box of the port.

#include <cstdint>

namespace tamrix {

struct SaveChoices;

class SeriesSavePrompt {
 public:
  virtual ~SeriesSavePrompt() = default;
  // Starts from the choices the settings give and changes what the user
  // chose; false when the user cancels the save.
  virtual bool ask(SaveChoices& choices) = 0;
};

// Installs a prompt (null: the built-in one) and answers the one it replaces.
SeriesSavePrompt* installSeriesSavePrompt(SeriesSavePrompt* prompt);
SeriesSavePrompt& seriesSavePrompt();

}  // namespace tamrix
