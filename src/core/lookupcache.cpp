/*
 * Keeps what one command needs between the outermost begin() and its matching end(): read-only
 * tables opened once per path, table and index, and whether files were found. Nested begin/end
 * pairs only count depth, and only the outermost end() drops everything and closes the read
 * windows, so a nested command shares the outer one's state.
 */
#include "core/lookupcache.h"

#include "core/clinicsetup.h"

namespace core {

LookupCache::LookupCache() = default;
LookupCache::~LookupCache() = default;

void LookupCache::begin() {
    // Only the call that lifts the depth from zero opens the read windows; nested calls just
    // count.
    if (depth_++ == 0) db::beginReadWindows();
}

void LookupCache::end() {
    // The depth check keeps an end() without a begin() from driving the depth negative.
    if (depth_ > 0 && --depth_ == 0) {
        // recent_ holds raw pointers into the tables_ entries, so it must be emptied along with
        // them.
        recent_.clear();
        tables_.clear();
        existing_.clear();
        db::endReadWindows();
    }
}

LookupCache::OpenTable* LookupCache::table(const ClinicSetup& setup, const QString& suitePath, const QString& table,
                                           const QString& index) {
    if (!active()) return nullptr;
    // A report looks up in a few tables, record after record: those are found by the texts as
    // given, without building the key.
    for (const Recent& r : recent_)
        if (r.path == suitePath && r.table == table && r.index == index) return r.entry;
    // Path upper-cased, table and index lower-cased: "c:\Data", "Person", "ByName" give
    // "C:\DATA|person|byname", so texts differing only in case share one open table.
    const QString key = suitePath.toUpper() + u'|' + table.toLower() + u'|' + index.toLower();
    auto it = tables_.find(key);
    OpenTable* found = nullptr;
    if (it != tables_.end()) {
        found = it->get();
    } else {
        auto entry = std::make_shared<OpenTable>();
        entry->database = setup.openReadOnly(suitePath);
        entry->recordset = entry->database->OpenRecordset(table, db::dbOpenTable);
        entry->recordset->SetIndex(index);
        tables_.insert(key, entry);
        found = entry.get();
    }
    // Holds at most eight entries, dropping the oldest; hits in recent_ return before this and are
    // not appended again.
    if (recent_.size() >= 8) recent_.erase(recent_.begin());
    recent_.push_back({suitePath, table, index, found});
    return found;
}

std::optional<bool> LookupCache::knownFile(const QString& suitePath) const {
    if (!active()) return std::nullopt;
    auto it = existing_.constFind(suitePath);
    if (it == existing_.constEnd()) return std::nullopt;
    return *it;
}

void LookupCache::rememberFile(const QString& suitePath, bool exists) {
    if (active()) existing_.insert(suitePath, exists);
}

} // namespace core
