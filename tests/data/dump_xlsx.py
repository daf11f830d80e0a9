#!/usr/bin/python3
"""Prints what openpyxl reads from a workbook, one line per fact, so that the workbook tests can compare a
workbook before and after it was saved: sheet names, merged ranges, and every cell with its value type, value,
number format and boldness. With --styles, every cell line also gives its fill colour, and the formats of rows
and columns are listed too.

Usage: /usr/bin/python3 dump_xlsx.py <workbook.xlsx> [--styles]
"""
import datetime
import sys

import openpyxl


def fill(styled):
    if styled.fill is None or styled.fill.fill_type is None:
        return "none"
    return "%s:%s" % (styled.fill.fill_type, styled.fill.fgColor.rgb)


def main(path, styles):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print("S\t%s" % ws.title)
        if styles:
            for key, dim in sorted(ws.column_dimensions.items(), key=lambda item: item[1].min or 0):
                if dim.style_id:
                    print("K\t%s\t%s:%s\t%s\t%s" % (ws.title, dim.min, dim.max, fill(dim), dim.number_format))
            for number, dim in sorted(ws.row_dimensions.items()):
                if dim.customFormat:
                    print("R\t%s\t%d\t%s\t%s" % (ws.title, number, fill(dim), dim.number_format))
        for merged in sorted(str(r) for r in ws.merged_cells.ranges):
            print("M\t%s\t%s" % (ws.title, merged))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = cell.value
                if isinstance(value, (datetime.date, datetime.datetime)):
                    value = value.isoformat()
                line = "C\t%s\t%s\t%s\t%s\t%s\t%s" % (ws.title, cell.coordinate, type(cell.value).__name__,
                                                     repr(value), cell.number_format, bool(cell.font.b))
                print(line + ("\t" + fill(cell) if styles else ""))


if __name__ == "__main__":
    main(sys.argv[1], "--styles" in sys.argv[2:])
