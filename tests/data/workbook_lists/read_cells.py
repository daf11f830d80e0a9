#!/usr/bin/python3
"""Prints the cells of a workbook's first sheet as another program reads them, one line per cell that holds
something: "<row>,<column>\t<text|number|other>\t<value>" (rows and columns from 1). xlrd reads .xls, openpyxl
.xlsx. Usage: /usr/bin/python3 read_cells.py <workbook>
"""
import sys


def xls_cells(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            kind = "text" if cell.ctype == xlrd.XL_CELL_TEXT else "number" if cell.ctype == xlrd.XL_CELL_NUMBER else "other"
            yield r + 1, c + 1, kind, cell.value


def xlsx_cells(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = "text" if isinstance(cell.value, str) else "number" if isinstance(cell.value, (int, float)) else "other"
            yield cell.row, cell.column, kind, cell.value


if __name__ == "__main__":
    path = sys.argv[1]
    cells = xlsx_cells(path) if path.lower().endswith(".xlsx") else xls_cells(path)
    for row, column, kind, value in cells:
        print("%d,%d\t%s\t%s" % (row, column, kind, value))
