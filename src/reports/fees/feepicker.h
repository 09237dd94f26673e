#pragma once
// What the fee-usage condition dialog (FrmQ22) does, without its widgets: the category lists,
// the fee items found in the fee master or the selection list, and the picked items with their
// keys. The dialog shows it; headless runs drive it from options.

#include "reports/fees/fees.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace core {
class Session;
}

namespace reports {

// A picked-item line: the code field (trimmed, padded or cut to 8) and the trimmed name.
QString pickedLine(const QString& code, const QString& name);
// The key of a line: its first 8 characters, trimmed and upper-cased.
QString pickedKey(const QString& line);

class FeePicker {
public:
    explicit FeePicker(core::Session& s) : s_(s) {}

    bool ownFees = ownFeesOption().isOn({}); // "자기수가만": Setup code 23, else 353
    int categoryKind = 0;                    // 0 "항목분류", 1 "마약분류"
    QStringList picked;                      // ListQuery(2)

    static QStringList categories(int kind);
    QString feeMaster() const;

    // Fee items of category line k (its position in the category list; -1 none selected).
    // When more than 500 rows match, `limit` is asked with the count and answers how many to
    // list (0 lists none).
    QStringList FindFromMedi(int k, const std::function<int(int count)>& limit,
                             const std::function<void(int)>& progress = {}) const;
    // The selection fee items (Setup code 25), rows marked "*" left out.
    QStringList FindFromSelect(const std::function<void(int)>& progress = {}) const;
    // Looks a typed code up in the fee master (one trailing "*" dropped); its name or "".
    QString FindFromMediSingle(const QString& typed) const;

    // Adds lines whose key no picked line has (without the test while the list is empty).
    void addLines(const QStringList& lines);
    // "추가" after typing: adds the typed code (as typed, padded or cut to 8) with its name when
    // both are filled and the key is new. Returns whether it was added.
    bool addTyped(const QString& typed, const QString& name);
    bool hasKey(const QString& key) const;

private:
    core::Session& s_;
};

} // namespace reports
