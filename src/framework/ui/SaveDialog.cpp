#include "framework/ui/SaveDialog.h"

#include "core/usersettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace framework {

QString saveFolder() {
    const QString last = core::UserSettings::saveFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberSaveFolder(const QString& savedFile) {
    if (!savedFile.isEmpty()) core::UserSettings::setSaveFolder(QFileInfo(savedFile).absolutePath());
}

QString askSaveFile(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter) {
    const QString file = QFileDialog::getSaveFileName(parent, caption, QDir(saveFolder()).filePath(fileName), filter);
    rememberSaveFolder(file);
    return file;
}

QString savedNotice(const QString& file) {
    const QFileInfo info(file);
    return QStringLiteral("\"%1\" 파일로 저장했습니다 (폴더: %2).")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

} // namespace framework
