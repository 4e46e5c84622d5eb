#include "documents/VolumeSortPart.h"

#include "common/AppSettings.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using platform::controls::button;
using platform::controls::check;

namespace {

// [Application] hOsu, 180 when it is no usable height.
int volumeSortPanelHeight()
{
    bool ok = false;
    const int h = AppSettings::read(AppSettings::hOsu).trimmed().toInt(&ok);
    return ok && h > 0 && h <= QWIDGETSIZE_MAX ? h : 180;
}

} // namespace

QWidget* TVolumeSortPart::buildVolumeSortPanel()
{
    pOSU = platform::make<QWidget>(nullptr, "pOSU");
    auto* v = new QVBoxLayout(pOSU);
    v->setContentsMargins(0, 0, 0, 0);

    auto* tools = new QHBoxLayout();
    sbSaveGtinXls = button(pOSU, "sbSaveGtinXls", u"Excel"_s);
    sbSaveGtinXls->setToolTip(u"Сохранить в формате Excel"_s);
    sbOpenXls = button(pOSU, "sbOpenXls", u"Открыть"_s);
    sbOpenXls->setToolTip(u"Открыть Excel файл с данными для объемно сортового учета"_s);
    sbClearZ = button(pOSU, "sbClearZ", u"Очистить таблицу"_s);
    sbDelString = button(pOSU, "sbDelString", u"Удалить строку"_s);
    sbMyGtin = button(pOSU, "sbMyGtin", u"Заполнить доступными ГТИН"_s);
    sbKmOsu = button(pOSU, "sbKmOsu", u"Преобразовать для ОСУ"_s);
    sbKmOsu->setEnabled(false);
    sbSkladOSU = button(pOSU, "sbSkladOSU", u"Заполнить остатками на виртуалном складе"_s);
    lbNameTab = platform::make<QLabel>(pOSU, "lbNameTab");
    pSearchOsu = platform::make<QWidget>(pOSU, "pSearchOsu");
    auto* search = new QHBoxLayout(pSearchOsu);
    search->setContentsMargins(0, 0, 0, 0);
    edSearchOSU = platform::make<QLineEdit>(pSearchOsu, "edSearchOSU");
    edSearchOSU->setPlaceholderText(u"Поиск в таблице"_s);
    search->addWidget(edSearchOSU);
    for (QWidget* w : std::initializer_list<QWidget*>{sbSaveGtinXls, sbOpenXls, sbClearZ, sbDelString,
                                                      sbMyGtin, sbKmOsu, sbSkladOSU, lbNameTab})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(pSearchOsu);
    v->addLayout(tools);

    sgOSU = new platform::StringGrid(pOSU);
    sgOSU->setObjectName(u"sgOSU"_s);
    v->addWidget(sgOSU, 1);
    pOSU->hide();
    emptyVolumeSortGrid();
    return pOSU;
}

QWidget* TVolumeSortPart::buildVolumeSortSwitch(QWidget* page)
{
    pSposobOSU = platform::make<QWidget>(page, "pSposobOSU");
    auto* h = new QHBoxLayout(pSposobOSU);
    h->setContentsMargins(0, 0, 0, 0);
    cboxOSU = check(pSposobOSU, "cboxOSU", u"Сортовой учет (ОСУ)"_s);
    cboxOSU->setToolTip(u"Вывод по объемно-сортовому учету"_s);
    // The mode is switched on from the shipment tab, for the groups that have it.
    cboxOSU->setEnabled(false);
    h->addWidget(cboxOSU);
    pSposobOSU->hide();
    return pSposobOSU;
}

void TVolumeSortPart::showVolumeSort(bool on)
{
    cboxOSU->setChecked(on);
    if (on) {
        pOSU->setFixedHeight(volumeSortPanelHeight());
        pOSU->show();
    } else {
        pOSU->hide();
    }
}

void TVolumeSortPart::resetVolumeSort()
{
    pOSU->hide();
    cboxOSU->setChecked(false);
    cboxOSU->setEnabled(false);
    pSposobOSU->hide();
}

void TVolumeSortPart::ClearSgOsu()
{
    emptyVolumeSortGrid();
    refreshCommandState();
}

void TVolumeSortPart::emptyVolumeSortGrid()
{
    sgOSU->clearCells();
    sgOSU->setFixedRows(0);
    sgOSU->setFixedCols(0);
    sgOSU->setRowCount(1);
    sgOSU->setColCount(1);
    sgOSU->setShowGrid(false);
    sgOSU->setDefaultColWidth(-1);
    sbDelString->hide();
    sbClearZ->hide();
    pSearchOsu->hide();
    lbNameTab->clear();
}

bool TVolumeSortPart::volumeSortHasValue() const
{
    return cboxOSU && cboxOSU->isChecked() && sgOSU && sgOSU->RowCount() > 1 && sgOSU->ColCount() > 2 &&
           !sgOSU->Cells(2, 1).trimmed().isEmpty();
}
