#!/usr/bin/python3
# Reads a workbook with openpyxl and prints what a test compares, as JSON: the sheet
# names and, per sheet, every non-empty or formatted cell and the column widths.
import datetime
import json
import sys

import openpyxl


def value(v):
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.isoformat()
    return v


def main(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and c.style_id == 0:
                    continue
                cells[c.coordinate] = {
                    "v": value(c.value),
                    "t": c.data_type,
                    "fmt": c.number_format,
                    "bold": bool(c.font.b),
                    "size": c.font.sz,
                    "font": c.font.name,
                    "align": c.alignment.horizontal,
                    "wrap": bool(c.alignment.wrap_text),
                    "date": c.is_date,
                }
        widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        out[ws.title] = {"cells": cells, "widths": widths, "max_row": ws.max_row}
    json.dump(out, sys.stdout)


main(sys.argv[1])
