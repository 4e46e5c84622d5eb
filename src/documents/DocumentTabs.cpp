#include "documents/DocumentTabs.h"

#include <QLineEdit>

void TDocumentTabs::ChangeYUL_FL()
{
    const bool organisation = INN_CZ->text().trimmed().size() == 10;
    sizeWithdrawalPlace(organisation);
    sizeUtilisationPlace(organisation);
}
