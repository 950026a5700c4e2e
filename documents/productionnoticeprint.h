#pragma once
// The print of a production notice on 210 × 140 mm paper: the title with the
// number, schedule and completion dates, group, kind of work and remark;
// the picture below; "验收员:" and "验收日期:" at the foot of the page.

#include "documents/productionnotice.h"
#include "report/renderer.h"

#include <QImage>

namespace qf {

// The notice's picture read from its file.  A missing, unreadable or
// undecodable file gives an empty picture (the notice prints without it),
// as does a file of the open database.
QImage NoticePicture(const QString& path);
// The pages of the notice with its picture (which may be empty).
report::Document RenderNotice(const ProductionNotice& n, const QImage& picture);

}  // namespace qf
