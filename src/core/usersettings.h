#pragma once
// What the program remembers for its user, in one place: what is kept across starts in the
// user's settings file (the clinic folder, the printer and its paper, whether lists show whole
// registration numbers), and what is kept while the program runs (the folder files were last saved in, the
// last choices of the report dialogs). Every key is named in usersettings.cpp alone.

#include <QString>
#include <any>

namespace core {

class UserSettings {
public:
    // Kept across starts.
    static QString clinicFolder(); // "" when none was chosen
    static void setClinicFolder(const QString& folder);
    static QString printer();                    // "" when none was chosen: the computer's default printer
    static void setPrinter(const QString& name); // "" forgets the choice
    static QString paper();                      // the paper's name ("A4", "Letter"); "" when none was chosen
    static void setPaper(const QString& name);   // "" forgets the choice
    static bool showWholeIds();
    static void setShowWholeIds(bool on);

    // Kept while the program runs.
    static QString saveFolder(); // "" before the first save
    static void setSaveFolder(const QString& folder);

    // The report dialogs whose last choices are offered again.
    enum class Dialog { FeeLists, FeeItems, Dm, ClaimFiles, Count };
    // The choices confirmed last in a dialog; nullptr before the first (or when they were kept
    // as another type).
    template <class T> static const T* lastChoice(Dialog d) { return std::any_cast<T>(&choice(d)); }
    template <class T> static void rememberChoice(Dialog d, T value) { choice(d) = std::move(value); }
    // Forgets what is kept while the program runs (tests start from nothing).
    static void forgetSessionChoices();

private:
    static std::any& choice(Dialog d);
};

} // namespace core
