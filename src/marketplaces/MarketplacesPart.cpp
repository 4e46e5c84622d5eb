#include "marketplaces/MarketplacesPart.h"

#include "common/CodeGridKind.h"
#include "marketplaces/MarketplacesSettings.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TMarketplacesPart::TMarketplacesPart()
{
    CodeGridKind::slot(CodeGridKind::Kind::WB) = {
        .marketplaceReport = true, .reportPlaces = true, .reportReturns = true};
}

TMarketplacesPart::~TMarketplacesPart()
{
    CodeGridKind::slot(CodeGridKind::Kind::WB) = {};
}

QWidget* TMarketplacesPart::buildMarketplacePanel(QWidget* page)
{
    edCisWB = platform::make<QLineEdit>(page, "edCisWB");
    edCisWB->hide();

    // A column beside the tab's fields: the marketplace's picture and the two
    // commands, the protocol memo, the price unit.
    pWB = platform::make<QWidget>(page, "pWB");
    auto* v = new QVBoxLayout(pWB);
    v->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout();
    imgWB = platform::make<QLabel>(pWB, "imgWB");
    imgOZ = platform::make<QLabel>(pWB, "imgOZ");
    sbCheckWB = platform::make<QPushButton>(pWB, "sbCheckWB");
    sbCheckWB->setText(u"Контроль"_s);
    sbVivodWB = platform::make<QPushButton>(pWB, "sbVivodWB");
    sbVivodWB->setText(u"Вывод"_s);
    top->addWidget(imgWB);
    top->addWidget(imgOZ);
    top->addStretch(1);
    top->addWidget(sbCheckWB);
    top->addWidget(sbVivodWB);
    v->addLayout(top);

    mmWB = platform::make<QPlainTextEdit>(pWB, "mmWB");
    mmWB->setMinimumWidth(300);
    v->addWidget(mmWB, 1);

    pPriceWB = platform::make<QWidget>(pWB, "pPriceWB");
    auto* hp = new QHBoxLayout(pPriceWB);
    hp->setContentsMargins(0, 0, 0, 0);
    rgPrice = platform::make<QGroupBox>(pPriceWB, "rgPrice");
    auto* hr = new QHBoxLayout(rgPrice);
    rgPriceItems = new QButtonGroup(rgPrice);
    const QString items[] = {u"в рублях"_s, u"в копейках"_s};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], rgPrice);
        rgPriceItems->addButton(item, i);
        hr->addWidget(item);
    }
    hp->addWidget(rgPrice);
    v->addWidget(pPriceWB);

    // As the command enabling leaves them for a grid without a marketplace report,
    // and the clearing of the grid for the price unit.
    pWB->hide();
    resetPriceUnit();
    return pWB;
}

void TMarketplacesPart::resetPriceUnit()
{
    pPriceWB->hide();
    rgPriceItems->button(0)->setChecked(true);
}

void TMarketplacesPart::WildBerriz1Click()
{
    const QString fileName = askFileToOpen(u"Выбор файла отчета, акта или УПД от Wildberries"_s,
                                           u"Файлы отчетов,актов или УПД от Wildberries|*.xlsx;*.xml"_s,
                                           MarketplacesSettings::PathWB);
    if (fileName.isEmpty())
        return;
    btnClearClick();
    sBarPanel1->setText(fileName);
    sBar->setToolTip(fileName);
    sBarPanel0->setText(u"Загружен файл: "_s);
    setFirstLabelNumber(u"1"_s);
    // A Wildberries UPD; ".XML" is one too, as it is for the OZON documents.
    if (QFileInfo(fileName).suffix().compare(u"xml"_s, Qt::CaseInsensitive) == 0) {
        showUpdFile(fileName, u"xmlWB"_s);
        return;
    }
    // STAND-IN(the Wildberries reports and acts, src/marketplaces): a workbook is not
    // read yet; the grid stays empty.
}

// STAND-IN(the OZON report reader, src/marketplaces): no report is read.
bool TMarketplacesPart::OpenXLSX_Ozon(const QString& path)
{
    Q_UNUSED(path);
    platform::prompt().showMessage(u"Ошибка! Не удалось разобрать отчет от Ozon"_s);
    return false;
}
