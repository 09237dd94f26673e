#pragma once
// Direct mail ("DM", report 13): the conditions of the selection dialog, the selection of the
// people to write to, and the label sheets their addresses print on.

#include "core/grid/grid.h"
#include "core/printsettings.h"
#include "framework/generators.h"
#include "framework/reportunit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace core {
class Session;
}
namespace framework {
struct QueryState;
}

namespace reports {

// What the DM condition dialog (FrmQ13) works on. A new one holds the defaults: every run starts
// from them. Masked ranges hold their digit values: the digits typed, without separators.
struct DmConditions : framework::ConditionDialog {
    enum Mode { Area = 0, BirthOrAge = 1, Reservation = 2, Vaccination = 3, FeeItems = 4, Diseases = 5 };
    enum List { FeeList = 0, DiseaseList = 1 };
    static constexpr int MaxEntries = 38;

    DmConditions(core::Session& s, const QDate& today);

    core::Session& session;
    QStringList departments; // the lookup combo's names, in ascending order
    int department = 0;      // its chosen entry
    int mode = Diseases;     // the tab showing when confirmed
    // Every post code: see areaDigits.
    QString area = QStringLiteral("00000999999");
    bool byAge = false; // "나이선택" rather than "생일선택"
    QString birthday = QStringLiteral("01011231");
    QString age = QStringLiteral("000100");
    QString reservation, vaccination, feePeriod, diseasePeriod;
    bool fromSchedule = false; // "예방접종표" rather than "다음접종일"
    bool japaneseEncephalitis = false;
    std::array<QStringList, 2> lists;

    // Selects the combo's department (ComboQuery_Click).
    void chooseDepartment(int index);
    // The name of a fee item or disease code in the first department (in index order, of those
    // the combo admits) that knows it; "" when none does. That department stays selected.
    QString lookUp(List list, const QString& code);
    enum class Added { Yes, NoName, Full, Duplicate };
    // Adds "code (10 characters) + name" unless the name is empty, the list is full or holds the
    // code already (case and blanks aside).
    Added add(List list, const QString& code, const QString& name);
    // Removes the selected entries, or every entry when none is selected.
    void remove(List list, const QList<int>& selected);
    // The message of a full list, for the box titled "확인".
    static QString fullMessage(List list);
};

// The command-line options that stand for the DM dialog and the label window's paper, declared
// once (report 13's unit lists them).
struct DmOptions {
    framework::DialogOption mode, range, birth, vaccine, je, codes, department, paper;
    std::vector<framework::DialogOption> all() const {
        return {mode, range, birth, vaccine, je, codes, department, paper};
    }
};
const DmOptions& dmOptions();

// The digits of a masked field's text.
QString maskDigits(const QString& text);

// A post code as the list and the labels show it, always as text: six digits (the codes before
// 2015) as "###-###", five digits (today's codes, Seoul's beginning with 0) as they are, leading
// zeros kept; anything else trimmed, as stored.
QString postCodeText(const QString& post);

// The area of the first tab: one post code or a range "from~to" of them, each of five digits
// (today's codes) or six (the codes before August 2015, written with or without their dash).
// Five-digit codes come before six-digit ones: "06000~06399" takes today's codes of that range
// only, "135-000~135-999" the old ones, "00000~999-999" every code. As the conditions keep it,
// its digits: 5 or 6 for one code, 10 (5 and 5), 11 (5 and 6) or 12 (6 and 6) for a range;
// areaDigits gives "" for a text that is no area.
QString areaDigits(const QString& text);
QString areaText(const QString& digits);

// Fills the conditions from a headless run's options (--dm-mode, --dm-range, --dm-birth,
// --dm-vaccine, --dm-je, --dm-codes, --dm-department); a Korean message for a wrong value.
QString dmFromOptions(const framework::DialogInputs& in, DmConditions& c);

// Due date of a schedule step: birth year, birth month + `months`, birth day, a day past the
// month's end carried into the next month ("yyyymmdd").
QString dueDate(const QString& birth, int months);

// Birth date "yyyymmdd" of a resident registration number, by its seventh character.
QString birthDate(const QString& id);

void ReadReport13(framework::RunContext& ctx);

// ---- the label sheet (FrmDMPrint)

enum DmPaper { Label14 = 0, Label16 = 1, PlainPaper = 2, PosPaper = 3 };
QString dmPaperName(int paper);

// Lays the selection out as labels on `sheet`: paper kind 0..3, memo halves when `withMemo`.
// The sender line names the toolbar's department, else department 1.
void buildDmSheet(core::Session& s, const framework::QueryState& q, const grid::Grid& selection, int paper,
                  bool withMemo, grid::Grid& sheet);

// How a label sheet falls on the paper: a label (three rows; on POS paper with its memo half,
// six) never split across pages, the label papers with their number of labels on every sheet,
// the columns across the width inside the margins.
core::PageFlow dmPageFlow(int paper, bool withMemo);

// The print settings in memory while labels print: no headers, lines, border or title, page
// numbers off, the range of label blocks 1 to `rows` (the people listed).
void dmPrintSettings(core::PrintSettings& p, int rows);

// The paper kind remembered in "ini/dmpaper.ini": 0 when the file is missing or damaged.
int readDmPaper(const core::Session& s);
// Remembers the paper kind; a Korean message when the file cannot be written.
QString writeDmPaper(const core::Session& s, int paper);

// Grid rows of label blocks from..to (three rows a block), clamped to the sheet.
grid::Block dmBlocks(const grid::Grid& sheet, int from, int to);

} // namespace reports
