#include "core/usersettings.h"

#include <QSettings>
#include <array>

namespace core {

namespace {

// The keys of the user's settings file.
enum class Key { ClinicFolder, Printer, Paper, ShowWholeIds };

QString keyName(Key k) {
    switch (k) {
    case Key::ClinicFolder:
        return QStringLiteral("clinicFolder");
    case Key::Printer:
        return QStringLiteral("printer");
    case Key::Paper:
        return QStringLiteral("paper");
    case Key::ShowWholeIds:
        return QStringLiteral("showWholeIds");
    }
    return {};
}

QVariant stored(Key k, const QVariant& otherwise = QVariant()) {
    return QSettings().value(keyName(k), otherwise);
}

void store(Key k, const QVariant& v) {
    QSettings().setValue(keyName(k), v);
}

// Keeps a name, or forgets the choice when it is "".
void storeName(Key k, const QString& name) {
    if (name.isEmpty())
        QSettings().remove(keyName(k));
    else
        store(k, name);
}

struct WhileRunning {
    QString saveFolder;
    std::array<std::any, size_t(UserSettings::Dialog::Count)> choices;
};

WhileRunning& whileRunning() {
    static WhileRunning w;
    return w;
}

} // namespace

QString UserSettings::clinicFolder() {
    return stored(Key::ClinicFolder).toString();
}

void UserSettings::setClinicFolder(const QString& folder) {
    store(Key::ClinicFolder, folder);
}

QString UserSettings::printer() {
    return stored(Key::Printer).toString();
}

void UserSettings::setPrinter(const QString& name) {
    storeName(Key::Printer, name);
}

QString UserSettings::paper() {
    return stored(Key::Paper).toString();
}

void UserSettings::setPaper(const QString& name) {
    storeName(Key::Paper, name);
}

bool UserSettings::showWholeIds() {
    return stored(Key::ShowWholeIds, false).toBool();
}

void UserSettings::setShowWholeIds(bool on) {
    store(Key::ShowWholeIds, on);
}

QString UserSettings::saveFolder() {
    return whileRunning().saveFolder;
}

void UserSettings::setSaveFolder(const QString& folder) {
    whileRunning().saveFolder = folder;
}

std::any& UserSettings::choice(Dialog d) {
    return whileRunning().choices[size_t(d)];
}

void UserSettings::forgetSessionChoices() {
    whileRunning() = WhileRunning();
}

} // namespace core
