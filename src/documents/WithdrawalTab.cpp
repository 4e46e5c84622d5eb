/*
 * Builds the tab for withdrawing goods from circulation and turns its controls into a document to
 * send or a file to save. The chosen reason is looked up in the Withdrawal table, and that row
 * decides which panels appear, which document kinds are offered and which fields are tinted as
 * required. Both commands take the same path: the price is normalised, the controls are copied
 * into Withdrawal::Fields, the check may correct that copy and the grid's prices, and the grid
 * rows are read after that. The controls are the shared state, so code that changes a list by
 * itself has to call the matching change handler afterwards.
 */
#include "documents/WithdrawalTab.h"

#include "documents/PlaceFields.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/LamodaAct.h"
#include "documents/VolumeSort.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

namespace {

// A panel of labelled controls, one pair a row, so the tab stays narrow.
QWidget* rows(QWidget* parent, const char* name, std::initializer_list<std::pair<QWidget*, QWidget*>> pairs)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    for (const auto& [label, field] : pairs) {
        // Callers create most labels and fields without a parent; this gives them to the panel,
        // which then owns and deletes them.
        label->setParent(p);
        field->setParent(p);
        g->addWidget(label, r, 0);
        g->addWidget(field, r, 1);
        ++r;
    }
    // Column 2 holds no widget. It takes the spare width, so the labels and fields stay together
    // on the left.
    g->setColumnStretch(2, 1);
    return p;
}

} // namespace

// Creates the controls first and connects the handlers last, so texts and dates set during
// construction trigger none of them. The connections use the pointers directly, so a control has
// to exist before its connect line. sidePanel supplies the widget that fills the side column under
// the place of activity.
void TWithdrawalTab::buildWithdrawalTab(QTabWidget* pages,
                                        const std::function<QWidget*(QWidget* page)>& sidePanel)
{
    QWidget* main = mainForm();
    tsReceipt = tab(pages, "tsReceipt", u"Вывод из оборота"_s);
    auto* receipt = new QHBoxLayout(tsReceipt);
    // The fields in panels, each shown as the reason and the kind ask.
    auto* fields = new QVBoxLayout();
    receipt->addLayout(fields, 1);
    // The side column: the place of activity, the marketplace panel, then the tab's
    // commands.
    auto* side = new QVBoxLayout();
    receipt->addLayout(side);
    // Holds the reasons common to all groups for now; applyWithdrawalGroup puts the group's own
    // after them.
    cbPrichina = list(tsReceipt, "cbPrichina", GroupTables::basePrichina());
    fields->addWidget(panel(tsReceipt, "pPrichina", {new QLabel(u"Причина вывода:"_s), cbPrichina}));

    lbVidDoc = new QLabel(u"Вид документа:"_s);
    lbVidDoc->setObjectName(u"lbVidDoc"_s);
    cbVidDoc = list(nullptr, "cbVidDoc", {}, true);
    lbDateReceipt = new QLabel(u"Дата вывода:"_s);
    lbDateReceipt->setObjectName(u"lbDateReceipt"_s);
    DateReceipt = date(nullptr, "DateReceipt");
    DateReceipt->setDate(QDate::currentDate());
    pVivod = rows(tsReceipt, "pVivod", {{lbVidDoc, cbVidDoc}, {lbDateReceipt, DateReceipt}});
    fields->addWidget(pVivod);

    DocVivod = edit(nullptr, "DocVivod");
    DateSpisan = date(nullptr, "DateSpisan");
    pDtNm =
        rows(tsReceipt, "pDtNm",
             {{new QLabel(u"Номер документа:"_s), DocVivod}, {new QLabel(u"Дата документа:"_s), DateSpisan}});
    fields->addWidget(pDtNm);

    // The position in this list is the country's value: it goes to exporterInnLength, into
    // Fields::country and into the saved settings. Reordering the names would change what a stored
    // number means.
    cbOKSM = list(nullptr, "cbOKSM", {u"Беларусь"_s, u"Киргизия"_s, u"Казахстан"_s, u"Армения"_s});
    edINNexp = edit(nullptr, "edINNexp");
    pContry =
        rows(tsReceipt, "pContry",
             {{new QLabel(u"Страна:"_s), cbOKSM}, {new QLabel(u"ИНН (или аналог) экспортера:"_s), edINNexp}});
    fields->addWidget(pContry);

    // The container of the name, price, buyer and description panels.
    pDopVivod = platform::make<QWidget>(tsReceipt, "pDopVivod");
    auto* dop = new QVBoxLayout(pDopVivod);
    dop->setContentsMargins(0, 0, 0, 0);
    edNameDoc = edit(nullptr, "edNameDoc");
    pNameDocVivod = panel(pDopVivod, "pNameDocVivod", {new QLabel(u"Наименование документа:"_s), edNameDoc});
    dop->addWidget(pNameDocVivod);
    edPriceWB = edit(nullptr, "edPriceWB");
    // Written with a dot whatever the locale; edPriceWBExit rewrites it with the current decimal
    // separator when the field is left or a command starts.
    edPriceWB->setText(u"0.00"_s);
    edPriceWB->setToolTip(u"Введите любую цену или оставьте 0.00 (проверка не осуществляется)"_s);
    ckbTabPrice = check(nullptr, "ckbTabPrice", u"Подставлять из таблицы"_s);
    cbPriceKol = list(nullptr, "cbPriceKol");
    // Stays hidden and empty until ckbTabPrice is ticked; ckbTabPriceClick then fills it and swaps
    // it with the price field.
    cbPriceKol->hide();
    pDopKKT = panel(pDopVivod, "pDopKKT", {new QLabel(u"Цена:"_s), edPriceWB, cbPriceKol, ckbTabPrice});
    dop->addWidget(pDopKKT);
    edPokINN = edit(nullptr, "edPokINN");
    // An INN has 10 digits for an organisation and 12 for a person, so 12 is the upper limit.
    edPokINN->setMaxLength(12);
    edPokName = edit(nullptr, "edPokName");
    pPok = rows(pDopVivod, "pPok",
                {{new QLabel(u"ИНН покупателя:"_s), edPokINN}, {new QLabel(u"Покупатель:"_s), edPokName}});
    dop->addWidget(pPok);
    lOpisan = new QLabel(u"Описание причин"_s);
    lOpisan->setObjectName(u"lOpisan"_s);
    eOpisan = edit(nullptr, "eOpisan");
    pOpisan = panel(pDopVivod, "pOpisan", {lOpisan, eOpisan});
    dop->addWidget(pOpisan);
    fields->addWidget(pDopVivod);
    fields->addStretch(1);
    // The inner panels are hidden one by one, not just through their container, because
    // cbPrichinaChange asks isHidden(), which reports a widget's own flag. A panel left unhidden
    // inside a hidden container would count as wanted.
    for (QWidget* p : {pDopVivod, pDopKKT, pContry, pPok, pOpisan, pNameDocVivod})
        p->hide();

    // The tab's commands share its width: long reasons do not widen the lists.
    for (QComboBox* c : {cbPrichina, cbVidDoc, cbOKSM, cbPriceKol}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
    }
    // The place of activity, at the top of the side column: the FIAS id on a line
    // of its own, then the KPP (organisations only) and the address.
    acbFiasReceipt = list(nullptr, "acbFiasReceipt", {}, true);
    // lineEdit() is null for a combo box that is not editable, so these lists must be created
    // editable. The limit of 36 fits a GUID with its hyphens.
    acbFiasReceipt->lineEdit()->setMaxLength(36);
    acbKppReceipt = list(nullptr, "acbKppReceipt", {}, true);
    acbKppReceipt->lineEdit()->setMaxLength(9);
    // Wide enough for the KPP's nine digits whatever the address beside it takes.
    acbKppReceipt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    acbKppReceipt->setMinimumContentsLength(9);
    pKpp = panel(nullptr, "pKpp", {new QLabel(u"КПП:"_s), acbKppReceipt});
    acbAdresReceipt = list(nullptr, "acbAdresReceipt", {}, true);
    pFiasAdr = platform::make<QWidget>(tsReceipt, "pFiasAdr");
    auto* place = new QGridLayout(pFiasAdr);
    place->setContentsMargins(0, 0, 0, 0);
    // The caption and the FIAS list span columns 0 and 1, the KPP and the address share the row
    // below, and column 2 keeps the two buttons.
    place->addWidget(new QLabel(u"Место деятельности:"_s, pFiasAdr), 0, 0, 1, 2);
    place->addWidget(acbFiasReceipt, 1, 0, 1, 2, Qt::AlignLeft);
    pKpp->setParent(pFiasAdr);
    acbAdresReceipt->setParent(pFiasAdr);
    place->addWidget(pKpp, 2, 0);
    place->addWidget(acbAdresReceipt, 2, 1);
    bbMyMod = button(pFiasAdr, "bbMyMod", u"..."_s);
    bbMyMod->setToolTip(u"Запросить места осуществления деятельности"_s);
    bbAddMod = button(pFiasAdr, "bbAddMod", u"+"_s);
    bbAddMod->setToolTip(u"Добавить место осуществления деятельности (МОД)"_s);
    place->addWidget(bbMyMod, 1, 2);
    place->addWidget(bbAddMod, 2, 2);
    for (QComboBox* c : {acbFiasReceipt, acbKppReceipt, acbAdresReceipt})
        setPlaceFieldStyle(c, PlaceFieldStyle::Plain);
    // Gives the spare width to the address, the longest text of the place.
    place->setColumnStretch(1, 1);
    pFiasAdr->hide();
    side->addWidget(pFiasAdr);
    side->addWidget(sidePanel(tsReceipt), 1);

    appendToTab(tsReceipt, buildVolumeSortSwitch(tsReceipt));
    const CommandRow r = commandRow(tsReceipt, "sbVivodXml", u"Создать файл вывода из оборота"_s, "sbVivod");
    sbVivodXml = r.file;
    sbVivod = r.send;
    appendToTab(tsReceipt, r.row);

    platform::routeTypedKeys(edPokINN, [this](QChar& key) {
        innKeyPress(edPokINN, edPokName, key, [this](const QString& inn) { return SearchNameFromINN(inn); });
    });
    // The filter sees a key before it enters the field. With a required length of 12, the digit
    // typed while the field holds 11 completes the INN and removes the tint; a backspace brings it
    // back. Setting the key to a null QChar drops it, so letters never arrive by typing.
    platform::routeTypedKeys(edINNexp, [this](QChar& key) {
        if (key == kBackspace) {
            Shoes::PaintRequired(edINNexp, true);
            return;
        }
        if (!key.isDigit()) {
            key = QChar();
            return;
        }
        const int length = DocumentFields::exporterInnLength(cbOKSM->currentIndex());
        if (edINNexp->text().size() == length - 1)
            Shoes::PaintRequired(edINNexp, false);
    });
    QObject::connect(cbOKSM, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbOKSMChange(); }));
    markEmptyOnTyping(edNameDoc);
    platform::routeTypedKeys(edPriceWB, [this](QChar& key) {
        const QChar typed = DocumentFields::priceKey(edPriceWB->text(), key, Shoes::FS.decimalSeparator);
        // The key filter only passes or drops keys: a replaced mark is typed here.
        if (!typed.isNull() && typed != key) {
            edPriceWB->insert(QString(typed));
            key = QChar();
            return;
        }
        key = typed;
    });
    platform::onLeave(edPriceWB, platform::guarded([this] { edPriceWBExit(); }));
    // activated comes from a choice by the user, not from setCurrentIndex. Code that fills or
    // switches these lists therefore calls cbPrichinaChange, cbVidDocChange or cbOKSMChange
    // itself.
    QObject::connect(cbPrichina, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded(this, &TWithdrawalTab::cbPrichinaChange));
    QObject::connect(cbVidDoc, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded(this, &TWithdrawalTab::cbVidDocChange));
    // textChanged also fires when the program sets the text, so the tint follows numbers filled in
    // by code as well as typed ones.
    QObject::connect(DocVivod, &QLineEdit::textChanged, main,
                     platform::guarded([this] { DocVivodChange(); }));
    QObject::connect(eOpisan, &QLineEdit::textChanged, main, platform::guarded([this] { eOpisanChange(); }));
    platform::routeTypedKeys(eOpisan, [this](QChar& key) { eOpisanKeyPress(key); });
    QObject::connect(ckbTabPrice, &QCheckBox::toggled, main,
                     platform::guarded([this] { ckbTabPriceClick(); }));
    // The volume-sort switch changes what the reasons withdraw.
    QObject::connect(cboxOSU, &QCheckBox::toggled, main,
                     platform::guarded(this, &TWithdrawalTab::cboxOSUClick));
    QObject::connect(sbVivod, &QPushButton::clicked, main,
                     platform::guarded(this, &TWithdrawalTab::sbVivodClick));
    QObject::connect(sbVivodXml, &QPushButton::clicked, main,
                     platform::guarded(this, &TWithdrawalTab::sbVivodXmlClick));
}

// Rebuilds the reasons for a newly chosen group: the common ones first, then the group's, with the
// first selected. It does not call cbPrichinaChange itself, so the panels still show the previous
// reason until that runs.
void TWithdrawalTab::applyWithdrawalGroup(const GroupTables::Layout& g)
{
    // Volume-sort accounting disables this command, so a change of group has to enable it again.
    sbVivodXml->setEnabled(true);
    resetVolumeSort();
    setList(cbPrichina, GroupTables::basePrichina() + g.prichina, 0);
}

// Switching volume-sort accounting on replaces the reasons with those the group allows for it.
// Switching it off goes through cbGruppSelect, the group selection, instead of undoing each step
// here.
void TWithdrawalTab::cboxOSUClick()
{
    if (cbPrichina->currentIndex() < 0 && cbPrichina->count() > 0)
        cbPrichina->setCurrentIndex(0);
    if (!cboxOSU->isChecked()) {
        cbGruppSelect();
        return;
    }
    setShipmentVolumeSort(true);
    // The withdrawal file is built from code rows alone and has no place for quantities, so its
    // command is off in this mode.
    enableWithdrawalFile(false);
    showVolumeSort(true);
    setList(cbPrichina, VolumeSort::reasonsOf(Shoes::KodTG), 0);
    // Needed because filling the list from code does not emit activated; the panels would
    // otherwise keep the layout of the old reason.
    cbPrichinaChange();
    refreshCommandState();
}

void TWithdrawalTab::enableWithdrawalFile(bool enabled)
{
    sbVivodXml->setEnabled(enabled);
}

void TWithdrawalTab::Lamoda1Click()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString name = platform::prompt().openFile(u"Файл акта расхождения Lamoda"_s,
                                                     u"Файлы полученные по ЭДО (*.xml)|*.xml"_s,
                                                     AppSettings::read(ini, DocumentsSettings::PathLamoda));
    if (name.isEmpty())
        return;
    // The folder is stored before the conversion, so the next dialog opens there even if this act
    // cannot be converted.
    AppSettings::write(ini, DocumentsSettings::PathLamoda, QFileInfo(name).absolutePath());
    platform::prompt().showMessage(LamodaAct::Convert(name).message);
}

// Without the KPP panel the FIAS field grows from 265 to 401 pixels.
void TWithdrawalTab::sizeWithdrawalPlace(bool organisation)
{
    acbFiasReceipt->setFixedWidth(organisation ? 265 : 401);
    pKpp->setVisible(organisation);
}

namespace {

// Returns null when the container's layout is not a vertical box. cbPrichinaChange uses the result
// without a test, so pDopVivod has to keep its QVBoxLayout.
QVBoxLayout* containerLayout(QWidget* container)
{
    return qobject_cast<QVBoxLayout*>(container->layout());
}

} // namespace

// Returns the tab to a neutral layout, then opens what the reason's table row asks for. A caption
// without a row leaves the kinds empty and the price, country, buyer, description and place panels
// hidden. Running it again for the same reason is not neutral: the description is cleared and the
// first document kind is selected again.
void TWithdrawalTab::cbPrichinaChange()
{
    const Withdrawal::Reason* r = Withdrawal::reasonOf(cbPrichina->currentText());
    cbVidDoc->clear();
    cbVidDoc->setEnabled(true);
    cbVidDoc->show();
    lbVidDoc->show();
    for (QWidget* p : {pDopKKT, pContry, pPok, pOpisan})
        p->hide();
    pDtNm->show();
    pVivod->show();
    eOpisan->clear();
    // 32767 is QLineEdit's default limit; it undoes the limit of 25 that a state-contract reason
    // sets below.
    eOpisan->setMaxLength(32767);
    // Painted explicitly because clearing an already empty field emits no textChanged, so
    // eOpisanChange would not run.
    Shoes::PaintRequired(eOpisan, true);
    // The description goes back under the other panels of its container.
    QVBoxLayout* dop = containerLayout(pDopVivod);
    dop->removeWidget(pOpisan);
    dop->addWidget(pOpisan);
    if (r) {
        cbVidDoc->addItems(r->kinds);
        cbVidDoc->setEnabled(!r->locked);
        if (r->price != Withdrawal::Price::None)
            pDopKKT->show();
        if (r->price == Withdrawal::Price::Full)
            pDopVivod->show();
        if (r->buyer != Withdrawal::Buyer::None) {
            const bool required = r->buyer == Withdrawal::Buyer::Required;
            pPok->show();
            Shoes::PaintRequired(edPokINN, required);
            edPokINN->setToolTip(required ? u"ИНН покупателя (обязателен)"_s
                                          : u"Обязателен при продаже не участнику оборота ЧЗ"_s);
        }
        if (r->opisan == Withdrawal::Opisan::Contract) {
            lOpisan->setText(u"ID контракта"_s);
            eOpisan->setMaxLength(25);
            eOpisan->setToolTip(
                u"Идентификатор государственного контракта (25 цифр, 13 символ должен быть 1, 2 или 3)"_s);
            pOpisan->show();
        } else if (r->opisan == Withdrawal::Opisan::Description) {
            lOpisan->setText(u"Описание причин"_s);
            eOpisan->setToolTip(u"Любая информация о причине вывода"_s);
            pOpisan->show();
        }
        if (r->country) {
            pContry->show();
            // The country may not have changed, but the INN's length limit and tint have to match
            // it whenever the panel appears.
            cbOKSMChange();
        }
        if (r->action == u"OTHER"_s) {
            // For this action the description is the main input, so it moves to the top:
            // description, document name, price, buyer. The next change of reason puts it back at
            // the end.
            dop->removeWidget(pOpisan);
            dop->insertWidget(0, pOpisan);
        }
        // A panel of the container is seen only with the container: the buyer, the
        // description and the price alone would otherwise stay out of reach.
        if (!pDopKKT->isHidden() || !pPok->isHidden() || !pOpisan->isHidden())
            pDopVivod->show();
    }
    if (cbVidDoc->count() > 0)
        cbVidDoc->setCurrentIndex(0);
    // Called by hand since selecting an index from code emits no activated; it sets the name,
    // number and date panels for the first kind.
    cbVidDocChange();
    // The place is offered when both the reason and the group ask for it. With plain codes in the
    // grid, the fields are emptied before the saved values are read, so nothing of an earlier
    // place remains. A group that does not show the place also has its fields emptied, because
    // withdrawalFields reads them even while hidden. A reason without a place just hides the panel
    // and keeps the texts.
    if (r && r->place) {
        if (Withdrawal::placeShown(Shoes::KodTG)) {
            if (CodeGridKind::current().plainCodes) {
                pFiasAdr->show();
                ClearModFields();
                ReadModIni();
            }
        } else {
            pFiasAdr->hide();
            ClearModFields();
        }
    } else {
        pFiasAdr->hide();
    }
    refreshCommandState();
}

// Shows the document name for the kind "Прочее" and hides the number and date for the two kinds
// that state no document. Kinds are compared by text because their positions differ between
// reasons.
void TWithdrawalTab::cbVidDocChange()
{
    const QString kind = cbVidDoc->currentText();
    if (kind == Withdrawal::kOther) {
        // The name panel sits inside this container, so showing it alone would display nothing.
        // The other branch leaves the container open, as the price, buyer or description may still
        // need it.
        pDopVivod->show();
        pNameDocVivod->show();
    } else {
        pNameDocVivod->hide();
    }
    pDtNm->setHidden(kind == Withdrawal::kNotGiven || kind == Withdrawal::kNotStated);
}

void TWithdrawalTab::DocVivodChange()
{
    Shoes::PaintRequired(DocVivod, DocVivod->text().trimmed().isEmpty());
}

// A blank description is tinted for any reason. A contract id is also tinted until it has exactly
// 25 characters: 24 keep the tint, 25 remove it. Free text loses it at the first character that is
// not a space.
void TWithdrawalTab::eOpisanChange()
{
    const Withdrawal::Reason* r = Withdrawal::reasonOf(cbPrichina->currentText());
    const bool contract = r && r->opisan == Withdrawal::Opisan::Contract;
    const QString text = eOpisan->text();
    if (text.trimmed().isEmpty())
        Shoes::PaintRequired(eOpisan, true);
    else
        Shoes::PaintRequired(eOpisan, contract && text.size() != 25);
}

void TWithdrawalTab::eOpisanKeyPress(QChar& key)
{
    const Withdrawal::Reason* r = Withdrawal::reasonOf(cbPrichina->currentText());
    if (!r || r->opisan != Withdrawal::Opisan::Contract)
        return;
    // Backspace, copy and paste reach the filter as keys too, so they have to be let through by
    // name or they would stop working.
    if ((key >= u'0' && key <= u'9') || key == kBackspace || key == kCopy || key == kPaste)
        return;
    key = QChar();
}

// Swaps the typed price for a choice of grid column and back. Unticking leaves the column list
// filled but hidden; Fields::tablePrice tells the later steps which source counts.
void TWithdrawalTab::ckbTabPriceClick()
{
    if (!ckbTabPrice->isChecked()) {
        cbPriceKol->hide();
        edPriceWB->show();
        ckbTabPrice->setText(u"Подставлять из таблицы"_s);
        return;
    }
    edPriceWB->hide();
    ckbTabPrice->setText(u"из колонки в таблице"_s);
    cbPriceKol->clear();
    // Each column is added in order from 0, so a position in the list equals a grid column number.
    // withdrawalRows uses it directly as one; skipping a column here would shift the prices.
    for (int c = 0; c < sgKodZ->ColCount(); ++c)
        cbPriceKol->addItem(sgKodZ->Cells(c, 0));
    // No column is chosen until the user picks one.
    cbPriceKol->setCurrentIndex(-1);
    cbPriceKol->show();
    // A popup needs a list that is on screen; the box can also be toggled by code while another
    // tab is open.
    if (cbPriceKol->isVisible())
        cbPriceKol->showPopup();
}

// Converts the report's price column, to kopecks for unit 1 and to rubles for other values. The
// cells carry no mark of their current unit, so this must run once per actual switch.
void TWithdrawalTab::rgPriceClick(int unit)
{
    constexpr int kPrice = 8;
    sgKod->beginUpdate();
    for (int r = 0; r < sgKod->RowCount(); ++r) {
        const QString price = sgKod->Cells(kPrice, r);
        const QString changed =
            unit == 1 ? Withdrawal::reportPriceToKopecks(price) : Withdrawal::reportPriceToRubles(price);
        // Cells the conversion leaves alone, such as a text without a comma, are not written back.
        if (changed != price)
            sgKod->setCells(kPrice, r, changed);
    }
    sgKod->endUpdate();
}

// Without a country there is no length to apply, and the field stays as it is.
void TWithdrawalTab::cbOKSMChange()
{
    const int length = DocumentFields::exporterInnLength(cbOKSM->currentIndex());
    if (length <= 0)
        return;
    // Judged before the new limit applies, which would cut a longer INN to size. The
    // main window's activation applies the country again: an INN still being typed
    // for it stays.
    if (edINNexp->text().size() != length) {
        // Say the limit is 12 and the new country needs 10: a full 12-digit INN is cleared and the
        // field tinted. If the same country is applied again with 7 of 12 digits typed, the limits
        // match, so the digits stay and just the tint is set.
        if (edINNexp->maxLength() != length)
            edINNexp->clear();
        Shoes::PaintRequired(edINNexp, true);
    }
    edINNexp->setMaxLength(length);
}

// False as well before the tab is built, while DocVivod is still null.
bool TWithdrawalTab::withdrawalFromReport() const
{
    // Locked by the report itself, not merely disabled with the window around it.
    return DocVivod && DocVivod->testAttribute(Qt::WA_ForceDisabled);
}

// Undoes what a marketplace report fixed on the tab: today's date returns, the reason can be
// chosen again, and the panels are rebuilt by hand, as enabling a list emits no signal.
void TWithdrawalTab::withdrawalReportLeft()
{
    DateSpisan->setDate(QDate::currentDate());
    cbPrichina->setEnabled(true);
    cbPrichinaChange();
}

void TWithdrawalTab::edPriceWBExit()
{
    // Read and written by the same whole-number rule as the prices of the grid.
    edPriceWB->setText(Withdrawal::normalisePrice(edPriceWB->text(), Shoes::FS.decimalSeparator));
}

// Takes a snapshot of the controls, with texts as typed. The check may fill in a place of activity
// afterwards, so later steps use the checked copy and do not call this again.
Withdrawal::Fields TWithdrawalTab::withdrawalFields() const
{
    Withdrawal::Fields f;
    f.reason = cbPrichina->currentText();
    f.kind = cbVidDoc->currentText();
    f.kindIndex = cbVidDoc->currentIndex();
    f.inn = INN_CZ->text();
    f.group = Shoes::KodTG;
    f.marketplaceReport = CodeGridKind::current().marketplaceReport;
    f.actionDate = DateReceipt->date();
    f.docNumber = DocVivod->text();
    f.docDate = DateSpisan->date();
    f.docName = edNameDoc->text();
    f.price = edPriceWB->text();
    f.tablePrice = ckbTabPrice->isChecked();
    f.priceColumn = cbPriceKol->currentIndex();
    f.country = cbOKSM->currentIndex();
    f.exporter = edINNexp->text();
    f.buyer = edPokINN->text();
    f.description = eOpisan->text();
    f.fias = acbFiasReceipt->currentText();
    f.kpp = acbKppReceipt->currentText();
    // This field may not exist, in which case the value is empty.
    f.cisWB = cisWB ? cisWB->text() : QString();
    f.volumeSort = cboxOSU->isChecked();
    return f;
}

// Reads the codes from row 0, since the headings live in the separate grid sgKodZ. With grid
// prices, priceColumn has to be a real column, not the -1 of an unmade choice; both commands call
// this with fields that passed CheckVivod, which also normalises the price cells.
std::vector<Withdrawal::Row> TWithdrawalTab::withdrawalRows(const Withdrawal::Fields& f) const
{
    std::vector<Withdrawal::Row> rows;
    rows.reserve(size_t(sgKod->RowCount()));
    for (int r = 0; r < sgKod->RowCount(); ++r)
        rows.push_back({sgKod->Cells(1, r), f.tablePrice ? sgKod->Cells(f.priceColumn, r) : QString()});
    return rows;
}

// Empty unless volume-sort accounting is on. Reading starts at row 1, unlike the code grid, with
// the quantity in column 1 and the GTIN in column 2.
std::vector<Withdrawal::QuantityRow> TWithdrawalTab::quantityRows() const
{
    std::vector<Withdrawal::QuantityRow> rows;
    if (!cboxOSU->isChecked())
        return rows;
    for (int r = 1; r < sgOSU->RowCount(); ++r)
        rows.push_back({sgOSU->Cells(1, r), sgOSU->Cells(2, r)});
    return rows;
}

// Runs the checks and returns the fields they approved, including a place fetched on the way. On
// failure the message has already been shown, so this just directs the user to the field and
// returns nullopt.
std::optional<Withdrawal::Fields> TWithdrawalTab::CheckVivod()
{
    // The places are fetched into the tab's fields, which the check then reads.
    struct Host : Withdrawal::CheckHost
    {
        TWithdrawalTab& tab;
        explicit Host(TWithdrawalTab& t) : tab(t) {}
        Places requestPlaces() override
        {
            // Pending window events are handled before the request and again after it, so the
            // lists are read once queued updates have been delivered.
            platform::pumpEvents();
            tab.bbMyModClick();
            platform::pumpEvents();
            return {tab.acbFiasReceipt->currentText(), tab.acbKppReceipt->currentText(),
                    tab.acbFiasReceipt->count(), tab.acbKppReceipt->count()};
        }
    } host(*this);
    Withdrawal::Fields f = withdrawalFields();
    // Kept in a named variable because the check receives a span, which does not own the rows.
    const auto quantities = quantityRows();
    const Withdrawal::CheckResult r =
        Withdrawal::CheckVivod(f, *sgKod, quantities, Shoes::FS.decimalSeparator, host);
    if (r.ok)
        return f;
    QWidget* focus = nullptr;
    switch (r.focus) {
    // No field belongs to this failure, so the focus stays where it is.
    case Withdrawal::Field::None:
        break;
    case Withdrawal::Field::INN_CZ:
        focus = INN_CZ;
        break;
    case Withdrawal::Field::DocVivod:
        focus = DocVivod;
        break;
    case Withdrawal::Field::edINNexp:
        focus = edINNexp;
        break;
    case Withdrawal::Field::edNameDoc:
        focus = edNameDoc;
        break;
    case Withdrawal::Field::edPokINN:
        focus = edPokINN;
        break;
    case Withdrawal::Field::cbPriceKol:
        focus = cbPriceKol;
        break;
    }
    if (focus) {
        if (r.pale)
            Shoes::PaintRequired(focus, true);
        focus->setFocus();
    }
    if (r.dropDown && cbPriceKol->isVisible())
        cbPriceKol->showPopup();
    return std::nullopt;
}

void TWithdrawalTab::sbVivodClick()
{
    // The focus may never have left the price field, so it is normalised here too, before the
    // check reads it.
    edPriceWBExit();
    const std::optional<Withdrawal::Fields> f = CheckVivod();
    if (!f)
        return;
    // Built after the check, which has normalised the grid's prices, and before the question, so
    // what is sent is what the tab held when the button was pressed. Declining leaves the settings
    // unchanged.
    const QByteArray document = Withdrawal::JsonVivod(*f, withdrawalRows(*f), quantityRows());
    if (!platform::prompt().confirmCenter(
            u"ВНИМАНИЕ! Все коды из таблицы будут выведены из оборота\r\n\r\n    Вы "
            u"уверены, что хотите отправить документ в ГИС МТ?"_s))
        return;
    platform::ScopedHourglass hourglass;
    platform::pumpEvents();
    // The type comes from the same checked fields as the text, so the two agree on volume-sort
    // accounting even if the switch changes meanwhile.
    DocSubmission::CreateDocTrueApi({.document = document,
                                     .type = Withdrawal::documentType(*f),
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
    // Kept whatever the sending's outcome.
    SaveVivodParams(*f);
}

void TWithdrawalTab::sbVivodXmlClick()
{
    edPriceWBExit();
    const std::optional<Withdrawal::Fields> f = CheckVivod();
    if (!f)
        return;
    // VivodXml returns no bytes for this reason; stopping here keeps an empty file from being
    // written.
    if (f->reason == Withdrawal::kEas) {
        platform::prompt().showMessage(
            u"Документ \"Трансграничная продажа в страны ЕАЭС\" в xml формате не поддерживается ЧЗ"_s);
        return;
    }
    const QString chosen = platform::prompt().saveFile(
        u"Сохранение файла вывода из оборота КМ (кодов маркировки)"_s,
        u"Файлы вывода КМ из оборота (*.xml)|*.xml"_s, QString(), u"Вывод из оборота"_s);
    if (chosen.isEmpty())
        return;
    // The save dialog adds the extension already; a name that has it keeps it once.
    const QString name = platform::withExtension(chosen, u".xml"_s);
    const QByteArray text = Withdrawal::VivodXml(*f, withdrawalRows(*f));
    // A failed write ends here without saving the settings, unlike sending, where they are saved
    // in any case.
    if (!DocumentTabKit::writeDocumentFile(name, text, u"Ошибка записи файла "_s + name))
        return;
    SaveVivodParams(*f);
    platform::prompt().showMessage(u"Документ вывода из оборота успешно записан в файл  "_s + name);
}

void TWithdrawalTab::SaveVivodParams(const Withdrawal::Fields& f)
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    // Stores a position in the present list of reasons, not the caption; it is -1 if the list no
    // longer has that caption. The number is meaningful just for the same group and volume-sort
    // mode.
    AppSettings::write(ini, DocumentsSettings::VidReceipt, QString::number(cbPrichina->findText(f.reason)));
    if (f.reason == Withdrawal::kEas) {
        AppSettings::write(ini, DocumentsSettings::INN_Cross, f.exporter);
        AppSettings::write(ini, DocumentsSettings::Country, QString::number(f.country));
    }
    AppSettings::write(ini, DocumentsSettings::VidDok, QString::number(f.kindIndex));
    const Withdrawal::Reason* r = Withdrawal::reasonOf(f.reason);
    const QString inn = f.inn.trimmed();
    // A place is stored per participant and product group, so without an INN there is no key to
    // store it under.
    if (!r || !r->place || inn.isEmpty())
        return;
    using DocumentsSettings::PlaceKey;
    // The address is not part of Fields, so it is taken from its control. Empty values are skipped
    // below, which leaves an earlier stored value in force instead of erasing it.
    const std::pair<PlaceKey, QString> fields[] = {
        {PlaceKey::Fias, f.fias.trimmed()},
        {PlaceKey::Kpp, f.kpp.trimmed()},
        {PlaceKey::Adres, acbAdresReceipt->currentText().trimmed()}};
    for (const auto& [key, value] : fields)
        if (!value.isEmpty())
            DocumentsSettings::writePlace(ini, inn, key, f.group, value);
}
