#pragma once
// The pieces of marvane-stats' --help around its options: the name and what the program does
// (the manual page's 이름 and 설명), and the examples and files (its 예 and 파일). The manual
// page is made from --help at build time (scripts/man-from-help.py), so these texts are the
// page's too.

#include <QString>

namespace app {

// The first line ("marvane-stats — ...") and the description, each followed by a blank line.
QString helpIntro();

// Lines that close the options before them (--help, --version), then the examples and files.
QString helpClosing();

} // namespace app
