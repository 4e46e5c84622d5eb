#pragma once
#include "marketplaces/FbsBases.h"

#include <QList>
#include <QString>
#include <QStringList>

// The sticker files and assembly templates of the marketplaces: the sticker numbers
// in a sticker PDF's text, its QR texts, and the template workbooks.
namespace FbsUnit {

// The sticker numbers of a sticker file's text (lines ending in "\r\n", a form feed
// after each page), one per sticker in page order, by the marketplace's rules.
// Wildberries: the form feeds, the "WB" heading lines and the blank lines dropped.
// OZON: blanks dropped; lines with a form feed or "_" dropped; a line beginning with
// "-" continues the line before it; lines under 13 characters dropped.
QStringList StickerNumbers(const QString& text, Marketplace marketplace);

// The decoded QR texts as they pair with the numbers: trimmed, without empty ones and
// without one equal to the one just before it (a sticker read twice).
QStringList StickerQrTexts(const QStringList& decoded);

// Whether row 0 of a sheet holds the marketplace's assembly template headings:
// Wildberries "№ задания", "Стикер", "КИЗ" in columns 0 to 2; OZON "Номер заказа",
// "Артикул, название" in columns 0 and 1 and "Код маркировки (КИЗ)" in column 3.
bool TemplateHeadingsFit(const QStringList& heading, Marketplace marketplace);

// The first sheet of an assembly template, at most 10 columns, as rows of texts
// (row 0 the headings). False with the reason for a file that is not a readable
// workbook or has no sheet. A sheet without the marketplace's headings is read no
// further than its row 0, which alone is given.
bool ReadAssemblyTemplate(const QString& path, Marketplace marketplace, QList<QStringList>& rows,
                          QString* error = nullptr);

// The filled template as a workbook: one sheet "Сборочные задания", row 0 in the
// heading style, A4 landscape, the given column widths in pixels. A group separator
// inside a code is written as "_x001D_".
bool WriteAssemblyTemplate(const QString& path, const QList<QStringList>& rows, const QList<int>& widths,
                           QString* error = nullptr);

} // namespace FbsUnit

namespace FbsUnit {

// The file name an OZON label file is saved under in "!OZON!": the last part of its
// address (before any query), only the characters A-Z, a-z, 0-9, ".", "_" and "-",
// ending in ".pdf". An address naming nothing usable gives "labels.pdf".
QString LabelFileName(const QString& address);

// Saves a downloaded label file into `folder` under LabelFileName(address); a body
// that is not a PDF (does not begin with "%PDF-") is refused. The saved path, or
// empty with the reason (kLabelNotPdf or kLabelNotSaved).
QString SaveLabelFile(const QString& folder, const QString& address, const QByteArray& body,
                      QString* error = nullptr);

// At start: removes from "!OZON!" the temporary copies of label files whose save was
// killed (a whole label file each), as the INI writes' leftovers are.
void RemoveLabelSaveLeftovers();

} // namespace FbsUnit
