#!/usr/bin/python3
"""Makes the mailing-list workbooks that the whole list job test barcodes: job.xlsx with python3-openpyxl and
job.xls with python3-xlwt, the same cells in both. Row 1 holds the column names; ZIP codes come as text, as plain
numbers and as a number shown through the format 00000; two output cells hold old values and one has a yellow fill,
all of which a run must replace or keep. Run from anywhere:
/usr/bin/python3 tests/data/workbook_job/make_job_workbooks.py
"""
import os

import openpyxl
from openpyxl.styles import PatternFill
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["Name", "Address", "City", "State", "Zip", "Zip4", "DP", "Barcode", "Tracking"]
ROWS = [
    ["Ann Lee", "12 Elm St", "Springfield", "IL", "62704", "1234", "12", None, None],
    ["Bo Park", "9 Oak Ave", "Boston", "MA", 2134, 5678, 7, "OLD BARS", None],  # Zip shown as 02134
    ["Cy Diaz", "3 Low Ln", "Austin", "TX", 78701, "0001", "99", None, "12345678901234567890"],
    ["Di Moss", "40 Hill Rd", "Denver", "CO", "80202", 3300, 5, None, None],
    ["Ed Ruiz", "7 Bay Ct", "Miami", "FL", "33101", "0420", "03", None, None],
]
ZIP_FORMAT_ROW = 3      # 1-based row whose Zip cell has the format 00000
FILLED_BARCODE_ROW = 4  # 1-based row whose Barcode cell is yellow


# A list whose column names match no known name: the column dialog proposes its columns from rows 1 to 3, the
# header row being one of the three samples. The ZIP of row 3 is a number shown through the format 00000.
GUESS_HEADER = ["Person", "Street", "Postcode", "Plus4", "Dlv", "Bars", "Track"]
GUESS_ROWS = [
    ["Ann Lee", "12 Elm St", "62704", "1234", "12", None, None],
    ["Bo Park", "9 Oak Ave", 2134, "5678", "07", None, None],
]


def path(name):
    return os.path.join(HERE, name)


def job_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Mailing"
    sheet.append(HEADER)
    for row in ROWS:
        sheet.append(row)
    sheet.cell(row=ZIP_FORMAT_ROW, column=5).number_format = "00000"
    sheet.cell(row=FILLED_BARCODE_ROW, column=8).fill = PatternFill(fill_type="solid", start_color="FFFFFF00",
                                                                    end_color="FFFFFF00")
    book.save(path("job.xlsx"))


def job_xls():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Mailing")
    zip_format = xlwt.easyxf(num_format_str="00000")
    yellow = xlwt.easyxf("pattern: pattern solid, fore_colour yellow")
    for c, name in enumerate(HEADER):
        sheet.write(0, c, name)
    for r, row in enumerate(ROWS, start=1):
        for c, value in enumerate(row):
            if r + 1 == ZIP_FORMAT_ROW and c == 4:
                sheet.write(r, c, value, zip_format)
            elif r + 1 == FILLED_BARCODE_ROW and c == 7:
                sheet.write(r, c, "" if value is None else value, yellow)
            elif value is not None:
                sheet.write(r, c, value)
    book.save(path("job.xls"))


def guess_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Guess"
    sheet.append(GUESS_HEADER)
    for row in GUESS_ROWS:
        sheet.append(row)
    sheet.cell(row=3, column=3).number_format = "00000"
    book.save(path("guess.xlsx"))


def guess_xls():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Guess")
    zip_format = xlwt.easyxf(num_format_str="00000")
    for c, name in enumerate(GUESS_HEADER):
        sheet.write(0, c, name)
    for r, row in enumerate(GUESS_ROWS, start=1):
        for c, value in enumerate(row):
            if r == 2 and c == 2:
                sheet.write(r, c, value, zip_format)
            elif value is not None:
                sheet.write(r, c, value)
    book.save(path("guess.xls"))


if __name__ == "__main__":
    job_xlsx()
    job_xls()
    guess_xlsx()
    guess_xls()
