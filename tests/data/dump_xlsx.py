#!/usr/bin/python3
"""Prints what openpyxl reads from a workbook, one line per fact, so that the workbook tests can compare a
workbook before and after it was saved: sheet names, merged ranges, and every cell with its value type, value,
number format and boldness.

Usage: /usr/bin/python3 dump_xlsx.py <workbook.xlsx>
"""
import datetime
import sys

import openpyxl


def main(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print("S\t%s" % ws.title)
        for merged in sorted(str(r) for r in ws.merged_cells.ranges):
            print("M\t%s\t%s" % (ws.title, merged))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = cell.value
                if isinstance(value, (datetime.date, datetime.datetime)):
                    value = value.isoformat()
                print("C\t%s\t%s\t%s\t%s\t%s\t%s" % (ws.title, cell.coordinate, type(cell.value).__name__,
                                                   repr(value), cell.number_format, bool(cell.font.b)))


if __name__ == "__main__":
    main(sys.argv[1])
