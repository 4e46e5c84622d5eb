/*
 * Creates the shipment page, connects its controls and keeps its modes from contradicting each
 * other. buildShipmentTab has to run before the other methods, which use the widgets it creates. A
 * change of product group first returns the page to the domestic state and then shows the switches
 * that group allows. Signals lead to small handlers that adjust captions, visibility and the
 * recipient's name, while the send button leads to the checks and the submission.
 */
#include "documents/ShipmentTab.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

// The main form is the context of the connections, so Qt drops them when that form is destroyed.
// Controls created with a null parent are handed to a panel further down.
void TShipmentTab::buildShipmentTab(QTabWidget* pages)
{
    QWidget* main = mainForm();
    tsShipment = tab(pages, "tsShipment", u"Отгрузка"_s);
    auto* f = new QFormLayout(tsShipment);
    edName_Resiv = edit(tsShipment, "edName_Resiv");
    INN_Resiv = edit(tsShipment, "INN_Resiv");
    INN_Resiv->setMaxLength(12);
    lbINN_Resiv = platform::make<QLabel>(tsShipment, "lbINN_Resiv");
    lbINN_Resiv->setText(u"ИНН получателя:"_s);
    DocNamber = edit(tsShipment, "DocNamber");
    DateDoc = date(tsShipment, "DateDoc");
    cbNameWB = check(tsShipment, "cbNameWB", u"Наименования из акта"_s);
    cbNameWB->hide();
    cbEDO = check(tsShipment, "cbEDO", u"Отгрузка по ЭДО (УПД)"_s);
    // Ticked before its signal is connected, so cbEDOClick doesn't run, and doesn't touch the code
    // grid, while the page is being built. The box is hidden; ckbEaESClick switches it.
    cbEDO->setChecked(true);
    cbEDO->hide();
    ckbEaES = check(nullptr, "ckbEaES", u"Отгрузка (ЕАЭС)"_s);
    cbContryEAES = list(nullptr, "cbContryEAES", {u"Беларусь"_s, u"Казахстан"_s});
    cbContryEAES->setCurrentIndex(0);
    DateOtgr = date(nullptr, "DateOtgr");
    lGln = platform::make<QLabel>(nullptr, "lGln");
    lGln->setText(u"GLN:"_s);
    edGln = edit(nullptr, "edGln");
    edGln->setMaxLength(14);
    edGln->setToolTip(u"Глобальный номер места нахождения предприятия"_s);
    pEAES = panel(tsShipment, "pEAES",
                  {new QLabel(u"Страна отгрузки:"_s), cbContryEAES, new QLabel(u"Дата отгрузки: "_s),
                   DateOtgr, lGln, edGln});
    pEAES->hide();
    pEaEsShip = panel(tsShipment, "pEaEsShip", {ckbEaES});
    cbOSU = check(nullptr, "cbOSU", u"Объемно-сортовой учет"_s);
    pOsuShip = panel(tsShipment, "pOsuShip", {cbOSU});
    f->addRow(u"Получатель:"_s, edName_Resiv);
    f->addRow(lbINN_Resiv, INN_Resiv);
    f->addRow(u"Документ №"_s, DocNamber);
    f->addRow(u"Дата документа:"_s, DateDoc);
    f->addRow(cbNameWB);
    f->addRow(pEaEsShip);
    f->addRow(pEAES);
    f->addRow(pOsuShip);
    // The EAEU switch uses toggled, so changes made by code also run its handler. The volume-sort
    // switch uses clicked, which setChecked doesn't emit.
    QObject::connect(ckbEaES, &QCheckBox::toggled, main, platform::guarded([this](bool) { ckbEaESClick(); }));
    QObject::connect(cbOSU, &QCheckBox::clicked, main, platform::guarded([this] { cbOSUClick(); }));
    QObject::connect(cbContryEAES, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this](int) { cbContryEAESSelect(); }));
    QObject::connect(edGln, &QLineEdit::textEdited, main, platform::guarded([this] { edGlnKeyUp(); }));

    btnSheepGoods = button(tsShipment, "btnSheepGoods", u"Отправить в ГИС МТ"_s);
    appendToTab(tsShipment, btnSheepGoods);
    QObject::connect(btnSheepGoods, &QPushButton::clicked, main,
                     platform::guarded([this] { btnSheepGoodsClick(); }));

    platform::routeTypedKeys(INN_Resiv, [this](QChar& key) {
        // In the EAEU mode the field holds a foreign id, so INN filtering and the name lookup are
        // skipped.
        if (ckbEaES->isChecked())
            return;
        const QString inn = innKeyPress(INN_Resiv, edName_Resiv, key,
                                        [this](const QString& i) { return SearchNameFromINN(i); });
        if (!inn.isEmpty())
            recipientChanged(inn);
    });
    platform::onLeave(INN_Resiv, platform::guarded([this] { INN_ResivExit(); }));
    markEmptyOnChange(DocNamber, main);
    QObject::connect(cbEDO, &QCheckBox::toggled, main, platform::guarded([this] { cbEDOClick(); }));
}

// Everything is reset before the group's switches are shown, so nothing carries over from the
// previous group. An empty country list keeps the countries already there.
void TShipmentTab::applyShipmentGroup(const GroupTables::Layout& g)
{
    using GroupTables::Eaes;
    // The base state. The EAEU mode goes first: leaving it shows the volume-sort panel,
    // which the group decides on below.
    ckbEaES->setChecked(false);
    // This emits no clicked signal, so cbOSUClick isn't run from here.
    cbOSU->setChecked(false);
    cbOSU->hide();
    pOsuShip->hide();
    ckbEaES->hide();
    pEaEsShip->hide();
    pEAES->hide();
    if (!g.eaesCountries.isEmpty())
        setList(cbContryEAES, g.eaesCountries, 0);

    // The group's changes.
    if (g.eaes != Eaes::Keep) {
        // A value other than Keep and Shown shows the panel but leaves the switch inside it
        // hidden.
        pEaEsShip->show();
        ckbEaES->setVisible(g.eaes == Eaes::Shown);
    }
    if (g.osuShipment) {
        cbOSU->show();
        pOsuShip->show();
    }
}

// Hiding the EAEU panel keeps the user from turning that mode on while volume-sort is active.
void TShipmentTab::cbOSUClick()
{
    const bool on = cbOSU->isChecked();
    showVolumeSort(on);
    pEaEsShip->setVisible(!on);
}

// setChecked doesn't emit clicked, so the handler is called directly to apply the mode.
void TShipmentTab::setShipmentVolumeSort(bool on)
{
    cbOSU->setChecked(on);
    cbOSUClick();
}

// The caption follows the EAEU switch, not the box that triggered the call. An empty grid, meaning
// a single row with a blank code, keeps its current caption.
void TShipmentTab::cbEDOClick()
{
    if (sgKod->RowCount() <= 1 && sgKod->Cells(1, 0).trimmed().isEmpty())
        return;
    btnSheepGoods->setText(ckbEaES->isChecked() ? u"Отправить в ГИС МТ"_s : u"Создать УПД на отгрузку"_s);
}

// An INN that fails the check also clears the name, so the previous recipient's name doesn't stay
// beside the new number. The EAEU mode has no name field in view and skips all this.
void TShipmentTab::INN_ResivExit()
{
    if (ckbEaES->isChecked())
        return;
    const QString inn = INN_Resiv->text();
    if (Shoes::CheckINN(inn)) {
        Shoes::PaintRequired(INN_Resiv, false);
        edName_Resiv->setText(SearchNameFromINN(inn));
    } else {
        Shoes::PaintRequired(INN_Resiv, true);
        edName_Resiv->clear();
    }
    recipientChanged(inn);
}

// This only takes the option away. For a marketplace INN the box stays as it is, hidden or shown.
void TShipmentTab::recipientChanged(const QString& inn)
{
    if (marketplaceInn(inn))
        return;
    cbNameWB->setChecked(false);
    cbNameWB->hide();
}

void TShipmentTab::showShipmentTab()
{
    // QTabWidget keeps its pages inside an inner stacked widget, so the direct parent isn't the
    // tab widget and the search climbs to the nearest one. Without a page the loop doesn't start.
    for (QWidget* w = tsShipment ? tsShipment->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(tsShipment);
            return;
        }
}
