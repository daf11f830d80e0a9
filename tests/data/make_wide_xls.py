#!/usr/bin/python3
"""Makes wide.xls: a binary workbook list with cells beyond the 256 columns its format gives a sheet.

Other programs write such cells (xlwt refuses to, so its workbook stream is patched before it is packed): the cells
of column IV (the last one) are moved to column 301 (0-based 300), and the number in row 4 to column 1000. Run from anywhere:  /usr/bin/python3 tests/data/make_wide_xls.py
"""
import os
import struct

import xlwt
from xlwt import CompoundDoc

HERE = os.path.dirname(os.path.abspath(__file__))
LAST = 255  # the last column xlwt writes
CELL_RECORDS = {0x0203, 0x00FD, 0x027E, 0x0201, 0x0205, 0x0006}  # NUMBER LABELSST RK BLANK BOOLERR FORMULA


def main():
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('List')
    zip5 = xlwt.easyxf(num_format_str='00000')
    rows = [('NAME', 'ZIP'), ('Ann Lee', 2134), ('Bo Park', 54321), ('Cy Diaz', 90210)]
    for r, (name, zip_code) in enumerate(rows):
        sheet.write(r, 0, name)
        sheet.write(r, 1, zip_code, zip5 if r else xlwt.Style.default_style)
    sheet.write(0, LAST, 'Far note')
    sheet.write(1, LAST, 12345.5)
    sheet.write(2, LAST, 'far text')
    sheet.write(3, LAST - 1, 7.25)  # moved to column 1000
    stream = bytearray(book.get_biff_data())

    moved = 0
    pos = 0
    while pos + 4 <= len(stream):
        rid, length = struct.unpack_from('<HH', stream, pos)
        if rid in CELL_RECORDS and length >= 4:
            row, col = struct.unpack_from('<HH', stream, pos + 4)
            if col == LAST:
                struct.pack_into('<H', stream, pos + 6, 300)
                moved += 1
            elif col == LAST - 1 and row == 3:
                struct.pack_into('<H', stream, pos + 6, 999)
                moved += 1
        pos += 4 + length
    assert moved == 4, moved
    CompoundDoc.XlsDoc().save(os.path.join(HERE, 'wide.xls'), bytes(stream))


if __name__ == '__main__':
    main()
