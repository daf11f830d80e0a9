#!/usr/bin/python3
"""Prints every cell of a workbook's first sheet that holds a value or a fill, as another program reads it, one
line per cell: "<row>,<column>\t<text|number|other>\t<value>\t<fill>" (rows and columns from 1; fill is "yellow"
for a solid yellow fill, else "-"). xlrd reads .xls, openpyxl .xlsx.
Usage: /usr/bin/python3 read_job_cells.py <workbook>
"""
import sys


def kind_of(value):
    if isinstance(value, str):
        return "text"
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return "number"
    return "other"


def xls_cells(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            background = book.xf_list[cell.xf_index].background
            yellow = background.fill_pattern == 1 and background.pattern_colour_index in (5, 13)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                if yellow:
                    yield r + 1, c + 1, "empty", "", "yellow"
                continue
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_NUMBER and value == int(value):
                value = int(value)
            yield r + 1, c + 1, kind_of(value), value, "yellow" if yellow else "-"


def xlsx_cells(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            fill = cell.fill
            yellow = fill is not None and fill.fill_type == "solid" and str(fill.fgColor.rgb).upper().endswith("FFFF00")
            if cell.value is None or cell.value == "":
                if yellow:
                    yield cell.row, cell.column, "empty", "", "yellow"
                continue
            yield cell.row, cell.column, kind_of(cell.value), cell.value, "yellow" if yellow else "-"


if __name__ == "__main__":
    workbook = sys.argv[1]
    cells = xlsx_cells(workbook) if workbook.lower().endswith(".xlsx") else xls_cells(workbook)
    for row, column, kind, value, fill in cells:
        print("%d,%d\t%s\t%s\t%s" % (row, column, kind, value, fill))
