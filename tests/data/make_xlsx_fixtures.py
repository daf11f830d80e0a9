#!/usr/bin/python3
"""Writes the workbook fixtures of the workbook tests with openpyxl, then adds what openpyxl cannot write itself
(inline strings, a cached formula result) by editing the sheet XML inside the package.

Run from this folder: /usr/bin/python3 make_xlsx_fixtures.py
"""
import datetime
import io
import re
import zipfile

import openpyxl
import openpyxl.utils.datetime
from openpyxl.styles import Font, PatternFill


def mailing_list(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Addresses"
    ws.append(["Name", "Address", "City", "ST", "ZIP", "ZIP+4", "Joined", "Amount", "Double", "Note"])
    ws["A1"].font = Font(bold=True)
    rows = [
        ["Ann Lee", "12 Oak St", "Hartford", "CT", 6103, 61031234, datetime.date(2023, 3, 15), 1234.5, None, "Inline note"],
        ["Bob Ray", "9 Elm Ave", "Boston", "MA", 2108, 21080001, datetime.date(1999, 12, 31), 0.25, None, None],
        ["Cy Dunn", "1 Main St", "Beverly Hills", "CA", 90210, 902101234, datetime.date(2024, 2, 29), -987654.321, None, None],
        ["Dee Fox", "5 Pine Rd", "Anchorage", "AK", 99501, 995012345, datetime.date(2000, 1, 1), 1000000, None, None],
    ]
    for r in rows:
        ws.append(r)
    for row in range(2, 6):
        ws.cell(row, 5).number_format = "00000"
        ws.cell(row, 6).number_format = "00000-0000"
        ws.cell(row, 7).number_format = "mm/dd/yyyy"
        ws.cell(row, 8).number_format = "#,##0.00"
        ws.cell(row, 9).value = "=H%d*2" % row
        ws.cell(row, 9).number_format = "#,##0.00"
    # A note merged across three columns, then rows that hold only formatting.
    ws["A6"] = "Merged note"
    ws.merge_cells("A6:C6")
    fill = PatternFill("solid", fgColor="FFFF00")
    for row in range(7, 12):
        for col in range(1, 4):
            ws.cell(row, col).fill = fill

    second = wb.create_sheet("Second Sheet")
    second["A1"] = "Flag"
    second["B1"] = True
    second["A2"] = "Error"
    second["B2"] = "#N/A"
    second["A3"] = 3.5
    second["C3"] = "far"
    wb.create_sheet("Empty")

    buffer = io.BytesIO()
    wb.save(buffer)
    edit_package(buffer.getvalue(), path)


INLINE = re.compile(r'<c r="([A-Z]+[0-9]+)"([^>]*) t="inlineStr"><is><t>([^<]*)</t></is></c>')


def edit_package(data, path):
    """Moves the strings of every cell but J2 into a shared string table, adds cached formula results and a
    rich inline string."""
    source = zipfile.ZipFile(io.BytesIO(data))
    strings = []

    def share(match):
        ref, attributes, text = match.groups()
        if ref == "J2":
            return match.group(0)
        if text not in strings:
            strings.append(text)
        return '<c r="%s"%s t="s"><v>%d</v></c>' % (ref, attributes, strings.index(text))

    parts = {}
    for item in source.infolist():
        parts[item.filename] = source.read(item.filename)
    sheet1 = parts["xl/worksheets/sheet1.xml"].decode("utf-8")
    for row, value in ((2, "2469"), (3, "0.5"), (4, "-1975308.642"), (5, "2000000")):
        sheet1 = sheet1.replace("<f>H%d*2</f><v></v>" % row, "<f>H%d*2</f><v>%s</v>" % (row, value))
    sheet1 = INLINE.sub(share, sheet1)
    parts["xl/worksheets/sheet1.xml"] = sheet1.encode("utf-8")
    sheet2 = parts["xl/worksheets/sheet2.xml"].decode("utf-8")
    sheet2 = sheet2.replace('<is><t>far</t></is>', '<is><r><t>Rich </t></r><r><rPr><b/></rPr><t>text</t></r></is>')
    sheet2 = INLINE.sub(share, sheet2)
    parts["xl/worksheets/sheet2.xml"] = sheet2.encode("utf-8")

    sst = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n',
           '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
           % (len(strings), len(strings))]
    for text in strings:
        sst.append('<si><t xml:space="preserve">%s</t></si>' % text)
    sst.append("</sst>")
    parts["xl/sharedStrings.xml"] = "".join(sst).encode("utf-8")
    rels = parts["xl/_rels/workbook.xml.rels"].decode("utf-8")
    rels = rels.replace("</Relationships>",
                        '<Relationship Id="rIdSst" Target="sharedStrings.xml" Type="http://schemas.openxmlformats.org/'
                        'officeDocument/2006/relationships/sharedStrings"/></Relationships>')
    parts["xl/_rels/workbook.xml.rels"] = rels.encode("utf-8")
    types = parts["[Content_Types].xml"].decode("utf-8")
    types = types.replace("</Types>",
                          '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    parts["[Content_Types].xml"] = types.encode("utf-8")

    order = ["[Content_Types].xml"] + [name for name in parts if name != "[Content_Types].xml"]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for name in order:
            out.writestr(name, parts[name])


def mac_dates(path):
    wb = openpyxl.Workbook()
    wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws["A1"] = datetime.date(2023, 3, 15)
    ws["A1"].number_format = "yyyy-mm-dd"
    ws["A2"] = datetime.datetime(2024, 2, 29, 18, 30)
    ws["A2"].number_format = "m/d/yyyy h:mm AM/PM"
    wb.save(path)


def styled_columns(path):
    """A list whose barcode and tracking columns, and two of whose rows, carry formats of their own."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Mail"
    ws.append(["Name", "Barcode", "Tracking", "Note", "Extra"])
    for name in ["Ann Lee", "Bob Ray", "Cy Dunn", "Dee Fox"]:
        ws.append([name])
    ws.column_dimensions["B"].fill = PatternFill("solid", fgColor="FFFF00")
    ws.column_dimensions["C"].number_format = "@"
    ws.column_dimensions["C"].fill = PatternFill("solid", fgColor="00FF00")
    extra = ws.column_dimensions["E"]  # one col element for E:G
    extra.min, extra.max = 5, 7
    extra.fill = PatternFill("solid", fgColor="FF00FF")
    ws.row_dimensions[3].fill = PatternFill("solid", fgColor="0000FF")  # a row with cells
    ws.row_dimensions[4].height = 30                                     # size only, no format
    ws.row_dimensions[7].fill = PatternFill("solid", fgColor="FF0000")  # a row without cells
    ws["B2"] = "old"
    ws["B2"].font = Font(bold=True)
    wb.save(path)


if __name__ == "__main__":
    mailing_list("mailing.xlsx")
    mac_dates("dates1904.xlsx")
    styled_columns("styled_columns.xlsx")
