#!/usr/bin/python3
"""Makes long_formats.xls and long_formats.csv: a binary workbook list whose number formats run on from their FORMAT
record into CONTINUE records, and LibreOffice's own display of its cells.

openpyxl writes the list as .xlsx, LibreOffice converts it to .xls (writing each format longer than one record across
CONTINUE records) and then converts that .xls to CSV, which holds the texts LibreOffice shows. The formats: 8,220
one-byte characters (one more than a FORMAT record holds), 32,767 one-byte characters (the most a format may have,
with a text section) and 4,200 two-byte characters. Needs LibreOffice (soffice). Run from anywhere:
/usr/bin/python3 tests/data/make_long_formats_xls.py
"""
import csv
import os
import shutil
import struct
import subprocess
import tempfile

import openpyxl
from xlrd import compdoc

HERE = os.path.dirname(os.path.abspath(__file__))
FORMAT, CONTINUE = 0x041E, 0x003C


def literal_format(head, length, character):
    code = head + '"' + character * (length - len(head) - 2) + '"'
    assert len(code) == length
    return code


ONE_RECORD_AND_MORE = literal_format('00000 ', 8220, 'Z')
LONGEST = literal_format('00000;00000;0;@ ', 32767, 'y')
TWO_BYTE = literal_format('0 ', 4200, '\u03a9')


def convert(soffice, profile, source, target_format, outdir):
    subprocess.run([soffice, '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', target_format,
                    '--outdir', outdir, source], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def format_records(path):
    """(character count, two-byte flag, flags of its CONTINUE records) of every FORMAT record."""
    with open(path, 'rb') as f:
        stream = compdoc.CompDoc(f.read(), logfile=open(os.devnull, 'w')).get_named_stream('Workbook')
    found = []
    pos = 0
    while pos + 4 <= len(stream):
        rid, length = struct.unpack_from('<HH', stream, pos)
        if rid == FORMAT:
            count, flags = struct.unpack_from('<HB', stream, pos + 6)
            found.append((count, flags & 1, []))
        elif rid == CONTINUE and found and pos == previous_end:
            found[-1][2].append(stream[pos + 4] & 1)
        if rid != CONTINUE:
            previous_end = None if rid != FORMAT else pos + 4 + length
        else:
            previous_end = pos + 4 + length if previous_end == pos else None
        pos += 4 + length
    return found


def main():
    soffice = shutil.which('soffice')
    assert soffice, 'LibreOffice (soffice) is needed'
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = 'List'
    sheet.append(['FORMAT', 'VALUE'])
    for name, code, value in [('8220 one-byte', ONE_RECORD_AND_MORE, 2134), ('32767 number', LONGEST, 90210),
                              ('32767 text', LONGEST, 'Ann Lee'), ('4200 two-byte', TWO_BYTE, 7)]:
        sheet.append([name, value])
        sheet.cell(row=sheet.max_row, column=2).number_format = code
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, 'profile')
        source = os.path.join(work, 'long_formats.xlsx')
        book.save(source)
        convert(soffice, profile, source, 'xls', work)
        xls = os.path.join(work, 'long_formats.xls')
        records = format_records(xls)
        # Every long format goes on in CONTINUE records, each starting with the format's one- or two-byte flag.
        for length, wide, continued in [(8220, 0, [0]), (32767, 0, [0, 0, 0]), (4200, 1, [1])]:
            assert (length, wide, continued) in records, (length, records)
        convert(soffice, profile, xls, 'csv:Text - txt - csv (StarCalc):44,34,76', work)
        with open(os.path.join(work, 'long_formats.csv'), encoding='utf-8', newline='') as f:
            shown = list(csv.reader(f))
        assert shown[1][1] == '02134 ' + 'Z' * 8212, shown[1][1][:40]
        assert shown[3][1] == 'Ann Lee ' + 'y' * 32749, shown[3][1][:40]
        shutil.copy(xls, os.path.join(HERE, 'long_formats.xls'))
        shutil.copy(os.path.join(work, 'long_formats.csv'), os.path.join(HERE, 'long_formats.csv'))


if __name__ == '__main__':
    main()
