#!/usr/bin/python3
"""Makes the binary workbook fixtures of the workbook tests.

Run from any folder:  /usr/bin/python3 tests/data/make_xls_fixtures.py
Needs python3-xlwt, python3-openpyxl and LibreOffice (soffice) for the second producer.

xls_sheets.xls      (xlwt)  three sheets, shared strings, ZIP and date formats, merged cells, blank trailing rows,
                            a shared string table long enough to need CONTINUE records, non-Latin-1 text
xls_formulas.xls    (LibreOffice from an openpyxl .xlsx) formulas with cached number, text, bool, error and empty
                            results, 70 rows, shared formulas, merged cells
xls_links.xls       (LibreOffice from an openpyxl .xlsx) hyperlinks and conditional formats on a ten-row list
"""
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def make_sheets():
    book = xlwt.Workbook(encoding='utf-8')
    cover = book.add_sheet('Cover')
    cover.write(0, 0, 'Cover sheet')

    data = book.add_sheet('Mailing List')
    zip5 = xlwt.easyxf(num_format_str='00000')
    zip9 = xlwt.easyxf(num_format_str='00000-0000')
    date = xlwt.easyxf(num_format_str='mm/dd/yyyy')
    money = xlwt.easyxf(num_format_str='#,##0.00')
    bold = xlwt.easyxf('font: bold on')
    header = ['Name', 'Address', 'ZIP5', 'ZIP9', 'Mailed', 'Amount', 'Note', 'Barcode']
    for c, text in enumerate(header):
        data.write(0, c, text, bold)
    rows = [
        ('Ann Smith', '12 Main St', 1234, 12345678, datetime.date(2024, 3, 5), 1234.5, 'Zürich – Ω'),
        ('Bob Jones', '12 Main St', 90210, 902101234, datetime.date(1999, 12, 31), 0.25, 'first class'),
        ('Ann Smith', 'PO Box 7', 501, 5011, datetime.date(2000, 2, 29), -7, 'first class'),
        ('Cy Twombly', '1 Elm Rd', 2134, 21340001, datetime.date(2010, 1, 1), 1e6, ''),
    ]
    for r, row in enumerate(rows, start=1):
        name, addr, z5, z9, when, amount, note = row
        data.write(r, 0, name)
        data.write(r, 1, addr)
        data.write(r, 2, z5, zip5)
        data.write(r, 3, z9, zip9)
        data.write(r, 4, when, date)
        data.write(r, 5, amount, money)
        if note:
            data.write(r, 6, note)
        data.write(r, 7, '', money)  # a formatted empty cell to be written into
    data.write(5, 0, 'Plain number')
    data.write(5, 1, 42)
    data.write(5, 2, 3.75)
    data.write(5, 3, True)
    data.write(5, 4, xlwt.Formula('B6*2'))
    data.write_merge(6, 7, 0, 1, 'Merged title')
    data.write(6, 2, 'beside merge')
    # Trailing rows holding formatted empty cells only.
    for r in range(8, 13):
        data.write(r, 0, '', money)
        data.write(r, 3, '', zip5)

    long_sheet = book.add_sheet('Long strings')
    for r in range(600):
        long_sheet.write(r, 0, 'Street number %d of the long list' % r)
        long_sheet.write(r, 1, r)
    long_sheet.write(600, 0, 'Ωmega ' * 700)
    long_sheet.write(601, 0, 'x' * 9000)
    book.save(os.path.join(HERE, 'xls_sheets.xls'))


def make_formulas_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = 'Data'
    sheet.append(['Label', 'Value', 'Double', 'Text', 'Flag', 'Error', 'Empty'])
    for r in range(2, 72):
        sheet.cell(row=r, column=1, value='Row %d' % r)
        sheet.cell(row=r, column=2, value=r * 10 + 0.5)
        sheet.cell(row=r, column=3, value='=B%d*2' % r)
        sheet.cell(row=r, column=4, value='="ZIP "&TEXT(B%d,"00000")' % r)
        sheet.cell(row=r, column=5, value='=B%d>300' % r)
        sheet.cell(row=r, column=6, value='=1/(B%d-B%d)' % (r, r))
        sheet.cell(row=r, column=7, value='=""')
    sheet['B2'].number_format = '0.00'
    sheet.merge_cells('H2:I3')
    sheet['H2'] = 'Merged'
    other = book.create_sheet('Other')
    other['A1'] = 'Second sheet'
    book.save(path)


def make_links_xlsx(path):
    from openpyxl.formatting.rule import CellIsRule
    from openpyxl.styles import PatternFill
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = 'Links'
    for r in range(1, 11):
        sheet.cell(row=r, column=1, value='Row %d' % r)
        sheet.cell(row=r, column=2, value=r)
    sheet['A5'].hyperlink = 'https://example.com/five'
    sheet['A8'].hyperlink = 'https://example.com/eight'
    yellow = PatternFill('solid', start_color='FFFF00')
    red = PatternFill('solid', start_color='FF0000')
    sheet.conditional_formatting.add('B2:B10', CellIsRule(operator='greaterThan', formula=['5'], fill=yellow))
    sheet.conditional_formatting.add('B3:B3', CellIsRule(operator='lessThan', formula=['5'], fill=red))
    book.save(path)


def convert(source, target, filter_name):
    out_dir = tempfile.mkdtemp()
    try:
        subprocess.run(['soffice', '--headless', '--convert-to', 'xls:' + filter_name, '--outdir', out_dir, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        produced = os.path.join(out_dir, os.path.splitext(os.path.basename(source))[0] + '.xls')
        shutil.move(produced, target)
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)


def make_libreoffice_files():
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, 'formulas.xlsx')
        make_formulas_xlsx(source)
        convert(source, os.path.join(HERE, 'xls_formulas.xls'), 'MS Excel 97')
        links = os.path.join(work, 'links.xlsx')
        make_links_xlsx(links)
        convert(links, os.path.join(HERE, 'xls_links.xls'), 'MS Excel 97')
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    make_sheets()
    make_libreoffice_files()
