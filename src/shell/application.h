#pragma once
// Sets the application up the way a Korean clinic reads it: Qt's own texts in Korean, Korean
// dates and numbers, and fonts that print Korean text correctly.

namespace shell {

// Loads Qt's Korean translations and the Korean locale (for windows and dialogs).
void useKoreanTexts();
// Chooses the program font; the suite's title font maps to it.
void useKoreanFonts();

} // namespace shell
