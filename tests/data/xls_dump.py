#!/usr/bin/python3
"""Prints every cell, merged range and hyperlink of a binary workbook as JSON, read by xlrd (for the workbook tests)."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = cell.value
            if isinstance(value, float):
                value = repr(value)
            cells.append([r, c, cell.ctype, value, cell.xf_index])
    links = [[h.frowx, h.lrowx, h.fcolx, h.lcolx, h.url_or_path] for h in sheet.hyperlink_list]
    sheets.append({'name': sheet.name, 'cells': cells, 'merged': [list(m) for m in sheet.merged_cells],
                   'links': links})
json.dump({'sheets': sheets}, sys.stdout, ensure_ascii=True)
