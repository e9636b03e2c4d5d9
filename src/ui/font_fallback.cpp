#include "ui/font_fallback.h"

#include <QFont>
#include <QStringList>

namespace zar {

void InstallFontFallbacks() {
  // The first installed family wins: the Windows fonts themselves, then the Noto CJK
  // fonts that scripts/deps.sh installs, then other common CJK families.
  const QStringList song = {QStringLiteral("SimSun"),          QStringLiteral("NSimSun"),
                            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")};
  const QStringList lishu = {QStringLiteral("LiSu"),              QStringLiteral("STLiti"),
                             QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")};
  const QString songFamily = QString::fromUtf8(kSongFamily);
  const QString lishuFamily = QString::fromUtf8(kLishuFamily);
  if (QFont::substitutes(songFamily) != song) {
    QFont::removeSubstitutions(songFamily);
    QFont::insertSubstitutions(songFamily, song);
  }
  if (QFont::substitutes(lishuFamily) != lishu) {
    QFont::removeSubstitutions(lishuFamily);
    QFont::insertSubstitutions(lishuFamily, lishu);
  }
}

}  // namespace zar
