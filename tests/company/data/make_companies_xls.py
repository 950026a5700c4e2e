#!/usr/bin/python3
# Writes companies.xls, the legacy workbook the import test reads (Debian
# package python3-xlwt).  The file is kept in the repository, so the tests
# need no Python; run this only to change it.
import os
import xlwt

book = xlwt.Workbook(encoding="utf-8")
other = book.add_sheet("说明")
other.write(0, 0, "导入客户资料")
sheet = book.add_sheet("qfxcompany")
for col, title in enumerate(["单位编号", "单位名称", "电话", "传真", "联系人", "手机", "地址", "期初数"]):
    sheet.write(0, col, title)
rows = [
    ["007", "O'Hara 贸易", "0571-8888", "", "王'五", 13800000000, "杭州路1号", 1250.5],
    ["C02", "东方商行", "", "", "", "", "", ""],
    [108, "北方公司", 12345, "", "", "", "", 0],
]
for r, row in enumerate(rows, start=1):
    for col, value in enumerate(row):
        if value != "":
            sheet.write(r, col, value)
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "companies.xls"))
