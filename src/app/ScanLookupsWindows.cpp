#include "app/Markirovka.h"
#include "app/ScanLookups.h"
#include "catalogue/core/SuzCatalogue.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "operator/InfoKM.h"
#include "operator/SUZ_Form.h"

#include <QFrame>

using namespace Qt::StringLiterals;

void MainScanLookups::showCodeInformation(const QString& code, const QString& scanned)
{
    if (!InfoKM || !SUZ_Form)
        return;
    InfoKM->setWindowTitle(u"Информация о коде маркировки в ГИС МТ и ГС1"_s);
    InfoKM->Panel2->setVisible(true);
    InfoKM->clearReport();
    // An EAN-8 or EAN-13 names a product, not a code: the operator is not asked.
    const bool ean = code.size() == 8 || code.size() == 13;
    if (!ean) {
        int result = 0;
        QString answer;
        SUZ_Form->InfoCIS_Full((u"[\""_s + Shoes::JSONtoString(code) + u"\"]"_s).toUtf8(), Shoes::TokenCRPT,
                               result, answer);
        SUZ_Form->PrintInfoOneCisTrueApi(answer, scanned);
    }
    // A code of other than 20 characters asks for the card of the EAN itself, or of the
    // code's characters 4 to 16 (its GTIN without the leading digit), added to the report.
    if (code.size() != 20)
        if (TSuzCatalogue* catalogue = suzCatalogue())
            catalogue->InfoOneTovarGS1(ean ? code : code.mid(3, 13), 0);
    InfoKM->ShowModal();
}

void MainScanLookups::fillProductColumns(int how)
{
    if (!Markirovka)
        return;
    if (how == 1)
        Markirovka->btnFillGTINClick();
    else if (how == 2)
        Markirovka->btnCheckGSClick();
}

void MainScanLookups::printSelectedLabel()
{
    if (Markirovka)
        Markirovka->N2Click();
}
