#!/usr/bin/python3
"""Makes long_format.xlsx: a mailing list whose ZIP column carries a number format of more than 300 characters.

openpyxl writes such a format as it stands (spreadsheet programs let users type only 255 characters, but other
writers and LibreOffice go beyond that). Run from anywhere:  /usr/bin/python3 tests/data/make_long_format.py
"""
import os

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))

LONG_FORMAT = (
    '[<=99999]"ZIP Code "00000" - five digits: this record gets a barcode without the ZIP+4 and the delivery'
    ' point, so the piece pays the five-digit price";'
    '[<=999999999]"ZIP+4 "00000-0000" - nine digits: this record gets a barcode with the ZIP+4 and the delivery'
    ' point taken from its address line";'
    '"Not a ZIP Code: "#,##0.00" - check this record before the mailing"'
)


def main():
    assert len(LONG_FORMAT) > 300
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "List"
    sheet.append(["NAME", "ZIP"])
    for name, zip_code in [("Ann Lee", 2134), ("Bo Park", 123456789), ("Cy Diaz", 1234567890.5)]:
        sheet.append([name, zip_code])
        sheet.cell(row=sheet.max_row, column=2).number_format = LONG_FORMAT
    book.save(os.path.join(HERE, "long_format.xlsx"))


if __name__ == "__main__":
    main()
