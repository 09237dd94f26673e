#pragma once
// The save dialogs of the program (Excel files, chart pictures, PDF files): they open in the
// user's documents folder the first time and then in the folder a file was last saved to, while
// the program runs; never in the clinic's data folder.

#include <QString>

class QWidget;

namespace framework {

// Asks for the file to save `fileName` as (a name without a folder); "" when the user cancelled.
QString askSaveFile(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter);

// The folder the next save dialog opens in.
QString saveFolder();
// Remembers the folder of a file saved (askSaveFile does it for its own files).
void rememberSaveFolder(const QString& savedFile);

// The notice after a save, naming the file and its folder.
QString savedNotice(const QString& file);

} // namespace framework
