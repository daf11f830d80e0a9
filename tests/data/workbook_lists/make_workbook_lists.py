#!/usr/bin/python3
"""Makes the small workbook mailing lists that the workbook list tests open.

.xlsx files with python3-openpyxl, .xls files with python3-xlwt. Run from anywhere:
/usr/bin/python3 tests/data/workbook_lists/make_workbook_lists.py
"""
import datetime
import os

import openpyxl
from openpyxl.styles import PatternFill
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["NAME", "ADDRESS", "ZIP", "ZIP4", "DP", "BARCODE", "TRACKING"]
RECORDS = [
    ["Ann Lee", "12 Elm St", "12345", "6789", "12", "", ""],
    ["Bo Park", "9 Oak Ave", "54321", "1234", "07", "", ""],
    ["Cy Diaz", "3 Low Ln", "02134", "0001", "99", "", ""],
]
FILL = PatternFill(fill_type="solid", start_color="FFFFFF00", end_color="FFFFFF00")


def path(name):
    return os.path.join(HERE, name)


def xlsx_rows(sheet, rows):
    for row in rows:
        sheet.append([value if value != "" else None for value in row])


def one_sheet_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "List"
    xlsx_rows(sheet, [HEADER] + RECORDS)
    book.save(path("one_sheet.xlsx"))


def three_sheets_xlsx():
    book = openpyxl.Workbook()
    notes = book.active
    notes.title = "Notes"
    xlsx_rows(notes, [["Read me first"]])
    members = book.create_sheet("Members")
    xlsx_rows(members, [HEADER] + RECORDS)
    archive = book.create_sheet("Archive")
    xlsx_rows(archive, [["OLD", "ZIP"], ["x", "99999"]])
    book.save(path("three_sheets.xlsx"))


def trailing_empty_xlsx():
    # Header and three records, then five rows that hold only formatted empty cells.
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "List"
    xlsx_rows(sheet, [HEADER] + RECORDS)
    for row in range(5, 10):
        for column in range(1, 4):
            sheet.cell(row=row, column=column).fill = FILL
    book.save(path("trailing_empty.xlsx"))


def all_empty_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Empty"
    for row in range(1, 5):
        for column in range(1, 3):
            sheet.cell(row=row, column=column).fill = FILL
    book.save(path("all_empty.xlsx"))


def header_100_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "List"
    rows = [HEADER]
    for n in range(1, 101):
        rows.append(["Person %d" % n, "%d Main St" % n, "%05d" % (10000 + n), "%04d" % n, "%02d" % (n % 100), "", ""])
    xlsx_rows(sheet, rows)
    book.save(path("header_100.xlsx"))


def formatted_xlsx():
    # Values that a spreadsheet shows through their number formats.
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Formats"
    sheet.append(["DATE", "AMOUNT", "ZIP", "SHARE", "TEXT"])
    sheet.append([datetime.date(2024, 3, 15), 1234.5, 2134, 0.25, "  padded "])
    sheet["A2"].number_format = "mm/dd/yyyy"
    sheet["B2"].number_format = "#,##0.00"
    sheet["C2"].number_format = "00000"
    sheet["D2"].number_format = "0%"
    book.save(path("formatted.xlsx"))


def xls_rows(sheet, rows, style=None):
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value != "":
                sheet.write(r, c, value) if style is None else sheet.write(r, c, value, style)


def one_sheet_xls():
    book = xlwt.Workbook(encoding="utf-8")
    xls_rows(book.add_sheet("List"), [HEADER] + RECORDS)
    book.save(path("one_sheet.xls"))


def three_sheets_xls():
    book = xlwt.Workbook(encoding="utf-8")
    xls_rows(book.add_sheet("Notes"), [["Read me first"]])
    xls_rows(book.add_sheet("Members"), [HEADER] + RECORDS)
    xls_rows(book.add_sheet("Archive"), [["OLD", "ZIP"], ["x", "99999"]])
    book.save(path("three_sheets.xls"))


def trailing_empty_xls():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("List")
    xls_rows(sheet, [HEADER] + RECORDS)
    yellow = xlwt.easyxf("pattern: pattern solid, fore_colour yellow")
    for row in range(4, 9):
        for column in range(0, 3):
            sheet.write(row, column, "", yellow)  # a formatted blank cell
    book.save(path("trailing_empty.xls"))


def damaged_xlsx():
    # The first 300 bytes of a real package: a zip whose central directory is missing.
    with open(path("one_sheet.xlsx"), "rb") as whole:
        head = whole.read(300)
    with open(path("damaged.xlsx"), "wb") as damaged:
        damaged.write(head)


if __name__ == "__main__":
    one_sheet_xlsx()
    three_sheets_xlsx()
    trailing_empty_xlsx()
    all_empty_xlsx()
    header_100_xlsx()
    formatted_xlsx()
    one_sheet_xls()
    three_sheets_xls()
    trailing_empty_xls()
    damaged_xlsx()
