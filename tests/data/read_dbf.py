#!/usr/bin/env python3
"""Reads a dBase table with dbfread (independent of Tarnwick) and prints it as JSON.

Field values are the raw bytes of each field, decoded as Latin-1 so that every byte maps to one
character; live and deleted records are listed apart.
Usage: read_dbf.py TABLE.dbf
"""
import json
import sys

from dbfread import DBF


def main():
    table = DBF(sys.argv[1], raw=True, load=True)
    as_text = lambda record: [value.decode('latin-1') for value in record.values()]
    print(json.dumps({
        'numrecords': table.header.numrecords,
        'headerlen': table.header.headerlen,
        'recordlen': table.header.recordlen,
        'fields': [[field.name, field.length] for field in table.fields],
        'records': [as_text(record) for record in table.records],
        'deleted': [as_text(record) for record in table.deleted],
    }))


if __name__ == '__main__':
    main()
