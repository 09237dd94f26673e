// What the demo clinic treats and charges: its diagnoses (KCD codes with their Korean names),
// its fee items and the insurers and medical-aid offices its patients belong to.

#pragma once

#include <QString>
#include <vector>

namespace demo {

struct Disease {
    QString code, name;
};
const std::vector<Disease>& diseases();
const Disease& disease(const QString& code);

// A fee item of the master: its official Korean name (nmk5), the name the order lists, the
// reports and the dialogs show (nme5, the suite's "English" field, which clinics fill with the
// name they order by, in Korean), price, its classes br1 (항목분류), br3 (일반분류), br4
// (추가분류), br5 (마약분류: 1 마약, 2 향정), the claim item its amounts are claimed under
// (2 진찰료, 3 입원료, 6 투약료(약품), 7 주사료(행위), 8 주사료(약품), 10 처치및수술료, 11 검사료,
// 12 영상진단료, 15 재활및물리치료료, 16 정신요법료, 21 초음파진단료, 24 분만료) and whether
// insurance covers it (급여) or the patient pays it all (비급여).
struct Fee {
    QString code, official, name;
    int price = 0;
    int br1 = 0, br3 = 0, br4 = 1, br5 = 0;
    int claimItem = 2;
    bool covered = true;
    QString unit = QStringLiteral("회");
};
const std::vector<Fee>& fees();
const Fee& fee(const QString& code);

// An insurer of the master: health insurance branches (kind 1, claimed as "연합"), the civil
// servants' and teachers' scheme (kind 3, "공단") and the district offices paying medical aid
// (kind 2).
struct Insurer {
    QString code, name;
    int kind;
};
const std::vector<Insurer>& insurers();

} // namespace demo
