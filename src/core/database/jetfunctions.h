#pragma once
// SQL functions that give SQLite the meaning of Jet's built-in functions and operators.

#include <QString>

struct sqlite3;

namespace db {

// Registers jet_val, jet_cstr, jet_str, jet_strn, jet_right, jet_like, jet_idiv, jet_mod,
// jet_pow, jet_cint, jet_int, jet_fix, jet_first and jet_last on the connection.
void registerJetFunctions(sqlite3* connection);

// Jet's Val(): the leading number of a text; blanks anywhere are skipped; 0 when none.
double jetVal(const QString& text, bool* integral = nullptr);

// Jet's Like with the wildcards * ? # [list] [!list], compared without regard to letter case.
bool jetLike(const QString& value, const QString& pattern);

// Text of a number as Jet's CStr writes it (no trailing ".0", up to 15 significant digits).
QString jetNumberText(double value);

} // namespace db
