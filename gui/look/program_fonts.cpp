#include "gui/look/program_fonts.h"

#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/settings/settings.h"

namespace tamrix::gui {
namespace {

struct Follower {
  QPointer<QObject> owner;
  std::function<void()> follow;
};

// Followers whose owner is gone are dropped at the next notice.
std::vector<Follower>& followers() {
  static std::vector<Follower> all;
  return all;
}

}  // namespace

draw::FontSpec screenFontOf(const FontDescription& d) {
  draw::FontSpec spec;
  spec.face = d.face;
  spec.pixelHeight = draw::pointsToPixels(d.heightPoints, 96);
  spec.weight = d.weight;
  spec.italic = d.italic != 0;
  return spec;
}

draw::FontSpec programScreenFont() { return screenFontOf(globalSettings().workfileFont); }

void programFontsChanged() {
  std::vector<Follower>& all = followers();
  std::erase_if(all, [](const Follower& f) { return f.owner.isNull(); });
  // A follower may add others or close windows while it runs.
  const std::vector<Follower> now = all;
  for (const Follower& f : now) {
    if (!f.owner.isNull()) f.follow();
  }
}

void followProgramFonts(QObject* owner, std::function<void()> follow) {
  if (owner == nullptr || !follow) return;
  followers().push_back(Follower{QPointer<QObject>(owner), std::move(follow)});
}

}  // namespace tamrix::gui
