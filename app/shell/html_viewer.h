#pragma once
// Whether the desktop would show a web page in a window. xdg-open exits 0
// once it has started whatever viewer it chose, and on a machine without a
// desktop session its own rules may choose a text browser (w3m, lynx) that
// needs a terminal: started without one it ends at once and shows nothing,
// and a help page "opened" that way is never seen. This reads xdg-open's
// choice before the page is handed over, so that the program can say why
// the page cannot be shown instead.

#include <functional>
#include <optional>
#include <string>

namespace tamrix {

// What the choice depends on. The real answers come from the environment,
// PATH, `xdg-mime query default text/html` and the desktop entry it names.
struct HtmlViewerFacts {
  // A desktop session (GNOME, KDE, Xfce ...) runs: its opener starts a
  // terminal for a text browser.
  bool desktopSession = false;
  // The desktop entry the MIME lists make the default for HTML, when one is.
  struct Entry {
    std::string exec;   // its Exec line
    bool terminal = false;
  };
  std::optional<Entry> defaultEntry;
  // $BROWSER, as xdg-open reads it.
  std::string browserVariable;
  // Whether a program of that name lies on PATH.
  std::function<bool(const std::string&)> onPath;
};

// The text browser xdg-open would hand an HTML page to, by its program
// name; empty when it would choose a viewer with a window, or none at all
// (xdg-open then fails, which its exit code says).
std::string terminalOnlyHtmlViewer(const HtmlViewerFacts& facts);

// The facts of this session.
HtmlViewerFacts desktopHtmlViewerFacts();

}  // namespace tamrix
