// Which viewer xdg-open would hand a web page to, as the program reads it
// before handing one over: a text browser that needs a terminal is named,
// so that help can say it cannot be shown; a viewer with a window, or a
// desktop session that starts a terminal for a text browser, is not. The
// facts of a session without a desktop are read from a scratch home whose
// MIME list makes a text browser the default.

#include "app/shell/html_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

// Sets environment variables for one test (an empty value unsets one) and
// puts them back after.
class Environment {
 public:
  explicit Environment(std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
      if (value.empty()) {
        ::unsetenv(name);
      } else {
        ::setenv(name, value.c_str(), 1);
      }
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(HtmlViewer, ATextBrowserIsNamedWhereXdgOpenWouldChooseIt) {
  using Entry = HtmlViewerFacts::Entry;
  struct Case {
    const char* what;
    bool desktop;
    std::optional<Entry> entry;
    const char* browser;
    std::set<std::string> installed;
    const char* wanted;
  };
  const Case cases[] = {
      {"the default entry runs in a terminal", false, Entry{"w3m %U", true}, "", {"firefox"}, "w3m"},
      {"its program by a path and quoted", false, Entry{"\"/opt/text/lynx\" -force_html %u", true}, "", {}, "lynx"},
      {"the default entry has a window", false, Entry{"firefox %u", false}, "", {"w3m"}, ""},
      {"a desktop session starts the terminal itself", true, Entry{"w3m %U", true}, "", {}, ""},
      {"$BROWSER names a text browser", false, std::nullopt, "elinks:firefox", {"firefox"}, "elinks"},
      {"$BROWSER names one with a window", false, std::nullopt, "/usr/bin/firefox", {"w3m"}, ""},
      {"xdg-open's list finds a text browser first", false, std::nullopt, "", {"w3m", "lynx"}, "lynx"},
      {"xdg-open's list finds a window first", false, std::nullopt, "", {"w3m", "chromium"}, ""},
      {"Debian's text browser alternative", false, std::nullopt, "", {"www-browser", "w3m"}, "www-browser"},
      {"nothing at all: xdg-open fails by itself", false, std::nullopt, "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HtmlViewerFacts facts;
    facts.desktopSession = c.desktop;
    facts.defaultEntry = c.entry;
    facts.browserVariable = c.browser;
    facts.onPath = [&c](const std::string& program) { return c.installed.contains(program); };
    EXPECT_EQ(terminalOnlyHtmlViewer(facts), c.wanted);
  }
}

TEST(HtmlViewer, TheSessionsFactsComeFromTheMimeListsAndTheEntry) {
  if (std::system("command -v xdg-mime > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdg-mime is not installed";
  const std::filesystem::path home = testing::freshTestPath("viewer_home");
  const std::filesystem::path applications = home / "share" / "applications";
  std::filesystem::create_directories(applications);
  std::filesystem::create_directories(home / "config");
  // xdg-mime passes over an entry whose program is not on the path and
  // answers from the machine's own lists, so the entry's program is a fake
  // of the test's own and the machine's lists are out of its search.
  const std::filesystem::path bin = home / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(home / "system");
  {
    std::ofstream program(bin / "w3m");
    program << "#!/bin/sh\nexit 0\n";
  }
  std::filesystem::permissions(bin / "w3m", std::filesystem::perms::owner_all);
  {
    std::ofstream entry(applications / "w3m.desktop");
    entry << "[Desktop Entry]\nType=Application\nName=w3m\nExec=w3m %U\nTerminal=true\nMimeType=text/html;\n";
    std::ofstream list(home / "config" / "mimeapps.list");
    list << "[Default Applications]\ntext/html=w3m.desktop\n";
  }
  const char* path = std::getenv("PATH");
  Environment env({{"XDG_DATA_HOME", (home / "share").string()},
                   {"XDG_CONFIG_HOME", (home / "config").string()},
                   {"XDG_DATA_DIRS", (home / "system").string()},
                   {"XDG_CONFIG_DIRS", (home / "system").string()},
                   {"PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
                   {"XDG_CURRENT_DESKTOP", ""},
                   {"DESKTOP_SESSION", ""},
                   {"KDE_FULL_SESSION", ""},
                   {"GNOME_DESKTOP_SESSION_ID", ""}});
  const HtmlViewerFacts facts = desktopHtmlViewerFacts();
  EXPECT_FALSE(facts.desktopSession);
  ASSERT_TRUE(facts.defaultEntry.has_value());
  EXPECT_TRUE(facts.defaultEntry->terminal);
  EXPECT_EQ(terminalOnlyHtmlViewer(facts), "w3m");
}

}  // namespace
}  // namespace tamrix
