#pragma once
// Page, title and range settings of the current report and view, and how a composed document's
// rows fall on the paper.

#include <QString>

namespace core {

struct PrintSettings {
    qint16 Orientation = 0; // 0 automatic (fit to page), 1 portrait, 2 landscape
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0; // centimetres
    qint16 ColHeaders = 1, RowHeaders = 1, GridLines = 1, BorderLines = 1;
    qint16 DataCellsOnly = 0, Color = 0, Shadows = 0;
    QString TitleFont = QStringLiteral("가는각진제목체");
    float TitleSize = 18;
    qint16 TitleBold = 1, TitleItalic = 0, TitleUnderline = 0, TitleStrike = 0;
    QString PageNumbers = QStringLiteral("1");
    // Not stored: every load resets them.
    qint16 PrintRange = 0; // 0 all rows, 1 RowFrom..RowTo
    qint32 RowFrom = 1;
    qint32 RowTo = 0;
};

// How the rows and columns of a printed sheet fall on the paper, for sheets laid out for paper
// of their own (mailing labels).
struct PageFlow {
    // Rows that print together, counted from the first row printed: a page breaks only between
    // two such groups (a label's address, name and post code).
    int keepRows = 1;
    // Above 0: exactly this many groups on every full page, their rows stretched or shrunk to
    // share the height inside the margins (label paper with a fixed number of labels a sheet).
    int groupsPerPage = 0;
    // The columns widened to share the width inside the margins (label columns).
    bool fillWidth = false;
    // Room before and after a cell's text, in points (0: the usual hair).
    double inset = 0;
};

} // namespace core
