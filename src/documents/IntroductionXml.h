#pragma once
#include "documents/Introduction.h"

#include <QByteArray>
#include <QDate>

#include <vector>

class QIODevice;

// The introduction file for upload through the operator's own interface: the kinds
// "Производство РФ", "Контрактное производство РФ", "Получение от физических лиц" and
// "Импорт с ФТС" in the operator's XML layouts, one element per line, CR LF line ends,
// UTF-8. Texts are escaped and codes carried in CDATA sections, split wherever a code
// holds "]]>".
namespace IntroductionXml {

// The file of the kind f.kind; empty for a kind without a layout. With the permit
// documents from the cards, a row whose document has an empty date gets today's date
// ("dd.mm.yyyy") in its sertDate first, as the grid does.
QByteArray introductionFile(const Introduction::Fields& f, std::vector<Introduction::Row>& rows,
                            const QDate& today);
// The same file written into `to` as it is made, never held whole; false for a kind
// without a layout or when the device refused a write.
bool writeIntroductionFile(QIODevice& to, const Introduction::Fields& f, std::vector<Introduction::Row>& rows,
                           const QDate& today);

} // namespace IntroductionXml
