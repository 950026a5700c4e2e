#!/usr/bin/python3
# Writes sample.xls, the legacy workbook the reader test reads (Debian
# package python3-xlwt).  The file is kept in the repository, so the tests
# need no Python; run this only to change it.
import datetime
import os
import xlwt

book = xlwt.Workbook(encoding="utf-8")
first = book.add_sheet("货物")
first.write(0, 0, "编号")
first.write(0, 1, "品名")
first.write(0, 2, "单价")
first.write(1, 0, "000123")
first.write(1, 1, "螺丝 M3")
first.write(1, 2, 12.5)
first.write(2, 0, "0099")
first.write(2, 2, 8)
first.write(3, 1, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
second = book.add_sheet("qfxcompany")
second.write(0, 0, "单位编号")
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample.xls"))
