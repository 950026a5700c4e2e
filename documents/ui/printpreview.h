#pragma once
// Showing the document prints (documents/documentprint.h) from the screens:
// the session's company header, configuration and rights as a print
// context, and the preview of a print after its question.

#include "documents/documentprint.h"

class QWidget;

namespace qf {

// The company header, the configured company name, the operator's name and
// right 108 of this session.
PrintContext SessionPrintContext();
// Asks the print's question (No prints nothing), renders the pages and opens
// the preview.  True when the preview was opened.
bool ShowDocumentPrint(const DocumentPrint& print, QWidget* parent);

}  // namespace qf
