/*
 * Turns the main window's code grid into a numbered print list, in an order picked by two radio
 * buttons. The constructor builds the dialog; its button copies the grid into rows, has PrintList
 * convert them and writes the result back into the same grid. The dialog then closes as accepted.
 */
#include "aggregation/AgregatForm.h"

#include "aggregation/PrintList.h"

#include "common/MainParts.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAgregatForm* AgregatForm = nullptr;

TAgregatForm::TAgregatForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"AgregatForm"_s);
    setCaption(u"Задание для печати этикеток"_s);
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(u"Параметры печати"_s, this);
    auto* inner = new QVBoxLayout(box);
    rbUpakFirst = platform::make<QRadioButton>(box, "rbUpakFirst");
    rbUpakFirst->setText(u"Сначала упаковки потом вложения"_s);
    // Both buttons share one parent, so Qt keeps them exclusive, and reading rbUpakFirst alone
    // gives the order.
    rbUpakFirst->setChecked(true);
    RadioButton2 = platform::make<QRadioButton>(box, "RadioButton2");
    RadioButton2->setText(u"Сначала вложения потом упаковки"_s);
    inner->addWidget(rbUpakFirst);
    inner->addWidget(RadioButton2);
    v->addWidget(box);
    SpeedButton1 = platform::make<QPushButton>(this, "SpeedButton1");
    SpeedButton1->setText(u"Подготовить"_s);
    v->addWidget(SpeedButton1);
    v->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(SpeedButton1, &QPushButton::clicked, this,
                     platform::guarded([this] { SpeedButton1Click(); }));
}

void TAgregatForm::SpeedButton1Click()
{
    TMainParts* main = MainParts;
    // Without a main window there is nothing to convert, and the dialog still closes as accepted.
    if (!main) {
        accept();
        return;
    }
    platform::StringGrid* grid = main->sgKod;
    // The rows are copied out first, because the same grid is refilled below. Column 0 is left
    // out.
    QList<PrintList::AggregationRow> rows;
    rows.reserve(grid->RowCount());
    for (int r = 0; r < grid->RowCount(); ++r)
        rows.append({grid->Cells(1, r), grid->Cells(2, r), grid->Cells(3, r), grid->Cells(4, r)});
    const QList<PrintList::Entry> list = PrintList::convert(rows, rbUpakFirst->isChecked());

    main->btnClearClick();
    grid->beginUpdate();
    grid->setColCount(3);
    main->sgKodZ->setColCount(3);
    grid->setShowGrid(true);
    // An empty list still leaves one row in the grid; the loop then writes nothing into it.
    grid->setRowCount(std::max(1, int(list.size())));
    for (int r = 0; r < list.size(); ++r)
        grid->setRows(r, {QString::number(r + 1), list[r].code, list[r].tail});
    grid->endUpdate();
    main->CorrektColumn();
    main->refreshCommandState();
    platform::pumpEvents();
    accept();
}
