#pragma once
// Page, title and range settings of the current report and view.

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

} // namespace core
