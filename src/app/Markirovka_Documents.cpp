#include "app/Markirovka.h"

#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "operator/DocSubmission.h"
#include "operator/InfoKM.h"
#include "operator/OperatorSession.h"
#include "operator/SUZ_Form.h"

#include <QFrame>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void TMarkirovka::LK_GTIN_RECEIPT_CANCEL(const QString& receiptId)
{
    // The builder writes the values through the JSON writer, so quotes or backslashes
    // in the id cannot break the document.
    DocSubmission::CreateDocTrueApi(
        {.document = DocumentFields::receiptCancelDocument(INN_CZ ? INN_CZ->text() : QString(), receiptId),
         .type = u"LK_GTIN_RECEIPT_CANCEL"_s,
         .group = Shoes::KodTG,
         .token = Shoes::TokenCRPT,
         .signer = SUZ_Unit::ChosenSigner(),
         .log = SUZ_Unit::LogEnabled()});
}

void TMarkirovka::N9Click()
{
    if (!InfoKM || !SUZ_Form)
        return;
    InfoKM->setWindowTitle(u"Информация о коде маркировки в ГИС МТ"_s);
    InfoKM->Panel2->setVisible(true);
    InfoKM->clearReport();
    SUZ_Form->btnInfoOneKMClick();
}
