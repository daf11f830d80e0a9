#!/usr/bin/python3
"""Writes "Tarnwick Sample.xls", the sample mailing list copied into the user's Documents folder.

An Excel 97-2003 workbook with one sheet: a header row the column dialog recognises by name, then a dozen
invented records (names, streets and numbers made up for the sample). The barcode and tracking columns are
empty for a run to fill. Run with python3-xlwt from this folder: /usr/bin/python3 make_sample_workbook.py
"""
import os
import sys

import xlwt

HEADER = ["NAME", "COMPANY", "ADDRESS", "CITY", "STATE", "ZIP", "ZIP4", "DELIVERY POINT", "BARCODE", "TRACKING"]

RECORDS = [
    ["Marla Quintero", "", "418 Bramblewood Ln", "Springfield", "IL", "62704", "3318", "18"],
    ["Desmond Achterberg", "Achterberg Printing", "77 Foundry St Ste 200", "Lowell", "MA", "01852", "4421", "00"],
    ["Priya Ventakesan", "", "2905 Larkspur Ct", "Boulder", "CO", "80305", "6127", "05"],
    ["Gus Pellowski", "Pellowski Hardware", "1200 N Main St", "Decatur", "GA", "30030", "2207", "00"],
    ["Yvette Marchand", "", "16 Cobblestone Way Apt 3B", "Nashua", "NH", "03062", "1904", "53"],
    ["Olufemi Adeyanju", "", "5521 Sagebrush Dr", "Tucson", "AZ", "85718", "7340", "21"],
    ["Harriet Lindqvist", "Lindqvist & Daughters", "PO Box 1187", "Duluth", "MN", "55802", "1187", "87"],
    ["Tomasz Wierzbicki", "", "930 Harborview Rd", "Erie", "PA", "16505", "2219", "30"],
    ["Consuela Brightwater", "", "48 Juniper Hollow", "Asheville", "NC", "28804", "3650", "48"],
    ["Reuben Okafor-Hale", "Okafor-Hale Dental", "3100 Commerce Pkwy Ste 14", "Madison", "WI", "53719", "5012", "14"],
    ["Linnea Sorensen", "", "702 W Orchard Ave", "Fresno", "CA", "93711", "4806", "02"],
    ["Abner Castellanos", "", "255 Riverbend Blvd", "Knoxville", "TN", "37919", "6631", "55"],
]


def build(path):
    book = xlwt.Workbook(encoding="utf-8")
    book.owner = "Tarnwick"
    sheet = book.add_sheet("Mailing List")
    bold = xlwt.easyxf("font: bold on")
    # Text cells throughout, so ZIP codes keep their leading zeros.
    text = xlwt.easyxf(num_format_str="@")
    widths = [22, 24, 28, 14, 7, 8, 7, 16, 70, 24]
    for column, name in enumerate(HEADER):
        sheet.write(0, column, name, bold)
        sheet.col(column).width = 256 * widths[column]
    for row, record in enumerate(RECORDS, start=1):
        for column, value in enumerate(record + ["", ""]):
            sheet.write(row, column, value, text)
    book.save(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Tarnwick Sample.xls")
    build(target)
