#pragma once
// "도움말 → 정보": the program's version, the clinic folder in use, where this user's settings,
// cache and the access log are kept, and the licence.

#include <QString>

class QWidget;

namespace core {
class Session;
}

namespace shell {

// The box's text (rich text, every path escaped).
QString aboutText(const core::Session& s);

// Shows the box over `parent`.
void showAbout(const core::Session& s, QWidget* parent);

} // namespace shell
