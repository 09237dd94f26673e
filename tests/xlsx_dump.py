"""Prints an .xlsx file as JSON for the tests: sheets, print set-up and every cell's value,
type, the kind Excel stores it as ("s" text, "n" number, "f" formula, ...), number format, fill
and boldness (openpyxl, Debian python3-openpyxl)."""
import datetime
import json
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            kind = type(v).__name__
            if isinstance(v, datetime.datetime):
                v = v.strftime("%Y-%m-%d")
            fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else None
            cells.append({"v": v, "t": kind, "dt": c.data_type, "fmt": c.number_format, "fill": fill, "bold": bool(c.font and c.font.b)})
        rows.append(cells)
    out.append({"name": ws.title, "titles": ws.print_title_rows, "frozen": ws.freeze_panes, "paper": ws.page_setup.paperSize,
                "widths": {k: v.width for k, v in ws.column_dimensions.items()}, "rows": rows})
json.dump(out, sys.stdout, ensure_ascii=False)
