/*
 * Finds text in the code grid, each click going on from the row after the last hit, kept in
 * Shoes::SearchRow.
 */
#include "app/Markirovka.h"

#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"

#include <QLineEdit>
#include <QPushButton>

void TMarkirovka::sbSearchClick()
{
    const QString text = edSearch->text();
    if (text.trimmed().isEmpty())
        return;
    const int row = DocumentFields::findRow(*sgKod, text, Shoes::SearchRow);
    if (row < 0) {
        // The next search starts at the top again.
        Shoes::SearchRow = 0;
        return;
    }
    sgKod->setRow(row);
    // Wraps at the end: with 10 rows, a hit in row 9 stores 0, one in row 3 stores 4.
    Shoes::SearchRow = row + 1 >= sgKod->RowCount() ? 0 : row + 1;
}

void TMarkirovka::connectSearch()
{
    connect(sbSearch, &QPushButton::clicked, this, platform::guarded(this, &TMarkirovka::sbSearchClick));
}
