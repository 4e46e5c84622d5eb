/*
 * Builds the tab for introduction into circulation, lays its panels out for the chosen kind, and
 * turns its controls and the code grid into a document that is sent as JSON or written as an XML
 * file. Both commands start from runCheckVvod, which copies the controls into Fields, lets
 * CheckVvod correct that copy, writes corrections back to the controls and hands the copy on only
 * when the check passes. The check reaches back into the tab through TabCheckHost, for instance to
 * fill permit documents from the cards; that fill changes the code grid, so the rows have to be
 * read after the check. The layout depends on the kind, the product group and m_kindLaidOut, the
 * kind last laid out. ReadVvodIni and WriteVvodIni carry the values between runs.
 */
#include "documents/IntroductionTab.h"

#include "catalogue/core/PermitDocuments.h"
#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "common/GroupForms.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/IntroductionXml.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "operator/Vocabularies.h"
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
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;
using namespace Introduction;
namespace Keys = DocumentsSettings;

namespace {

// The first item of cbHu and the comparison in cbHuChange share this text; if the two differed,
// the caption beside edHu would name the wrong party.
const QString kProducer = u"Производитель"_s;
const QString kOwnerInn = u"ИНН собственника"_s;
const QString kProducerInn = u"ИНН производителя"_s;
const QString kStateRegistration = u"Свидетельство о гос. регистрации"_s;

// A row of labelled controls laid out side by side.
QWidget* row(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets)
{
    return panel(parent, name, widgets);
}

// The label starts without a parent, so it has to be put into a panel to be owned and deleted with
// it.
QLabel* label(const QString& text)
{
    return new QLabel(text);
}

// A panel of panels, one under the other.
QWidget* column(QWidget* parent, const char* name, std::initializer_list<QWidget*> rows)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    for (QWidget* w : rows) {
        // Rows are mostly made with a null parent; here the panel takes ownership of them, and
        // hiding the panel hides them all while each row keeps its own shown or hidden state.
        w->setParent(p);
        v->addWidget(w);
    }
    return p;
}

// QLineEdit applies the maximum length to pasted text as well, cutting what is over. Use this for
// values where that is acceptable; a number that may arrive with blanks needs a plain edit.
QLineEdit* limitedEdit(const char* name, int maxLength, int width)
{
    QLineEdit* e = edit(nullptr, name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(width);
    return e;
}

// Gives CheckVvod access to the tab without the check knowing any widget. It holds a plain
// reference, so it must not outlive the tab; runCheckVvod keeps it on the stack for one check.
class TabCheckHost : public CheckHost
{
public:
    explicit TabCheckHost(TIntroductionTab& tab) : m_tab(tab) {}
    // The TN VED picker of the group chosen in cbGrupp holds the code.
    bool tnvedKnown(const QString& code) override
    {
        const int row = GroupTables::indexOf(m_tab.cbGrupp->currentText(), true);
        // A group text that is not in the tables gives a negative row. It has to be caught before
        // the cast to size_t below, which would turn it into a huge index.
        if (row < 0)
            return false;
        const GroupForms::TnVedPicker* picker = GroupForms::groupSlots[size_t(row)].picker;
        // A group without a picker has no directory to look in, so the code counts as unknown.
        return picker && GroupTables::CheckTNVED(picker->nodeTexts(), code);
    }
    void checkCodes() override
    {
        // Pending events run before the code check, and again after it, so that the window catches
        // up on both sides of the step.
        platform::pumpEvents();
        m_tab.btnCheckClick();
        platform::pumpEvents();
    }
    bool fillFromCards() override { return m_tab.fillPermitsFromCards(); }

private:
    TIntroductionTab& m_tab;
};

} // namespace

// Creates the controls, gives them their starting values and connects the signals last. That order
// matters: the handlers use controls from several panels, and a value set earlier than the
// connections does not run a handler on a half-built tab.
void TIntroductionTab::buildIntroductionTab(QTabWidget* pages)
{
    tsIntroduse = tab(pages, "tsIntroduse", u"Ввод в оборот"_s);
    QWidget* t = tsIntroduse;
    auto* h = new QHBoxLayout(t);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    h->addLayout(left, 3);
    h->addLayout(right, 2);

    cbVvodVid = list(nullptr, "cbVvodVid", GroupTables::baseVvodVid());
    cbVvodVid->setMinimumWidth(230);
    left->addWidget(row(t, "pVvodVid", {label(u"Вид документа: "_s), cbVvodVid}));

    // The date and the TN VED line.
    lbDateVvod = platform::make<QLabel>(nullptr, "lbDateVvod");
    lbDateVvod->setText(u"Дата производства: "_s);
    cbDateProd = check(nullptr, "cbDateProd", QString());
    cbDateProd->setToolTip(u"Не требуется если дата производства была указана в отчете о нанесении"_s);
    cbDateProd->setChecked(true);
    DateVvod = date(nullptr, "DateVvod");
    pDatePart = row(nullptr, "pDatePart", {lbDateVvod, cbDateProd, DateVvod});
    btnTNVED = tnVedButton(nullptr, "btnTNVED", u"Открыть справочник ТН ВЭД ЕАЭС"_s);
    edTnVED = limitedEdit("edTnVED", 10, 110);
    edTnVED->setToolTip(u"Код ТН ВЭД ЕАЭС (10 цифр)"_s);
    cbTnvedGS = check(nullptr, "cbTnvedGS", QString());
    cbTnvedGS->setToolTip(u"Заполнять ТН ВЭД данными из карточки товара"_s);
    cbTnvedGS->setFixedWidth(18);
    pTnVed = row(nullptr, "pTnVed", {label(u"ТН ВЭД:"_s), btnTNVED, edTnVED, cbTnvedGS});
    // The date and the TN VED line are separate rows in one panel because kinds hide them
    // separately: the import hides just the date, receiving from individuals just the TN VED line,
    // and others hide the whole panel.
    pDateVvod = column(t, "pDateVvod", {pDatePart, pTnVed});
    left->addWidget(pDateVvod);

    // The other party of a contract.
    cbHu = list(nullptr, "cbHu", {kProducer, u"Собственник"_s});
    lbHu = platform::make<QLabel>(nullptr, "lbHu");
    // The caption is set by hand to match the first item of cbHu, since cbHuChange is not
    // connected yet. A producer who introduces goods has to name the owner, hence the owner's INN.
    lbHu->setText(kOwnerInn);
    edHu = limitedEdit("edHu", 12, 120);
    pHuyes = row(t, "pHuyes", {label(u"Вводит в оборот:"_s), cbHu, lbHu, edHu});
    left->addWidget(pHuyes);

    // Cross-border trade.
    cbTrans = list(nullptr, "cbTrans", {u"Белоруссия"_s, u"Киргизия"_s, u"Казахстан"_s, u"Армения"_s});
    cbTrans->setCurrentIndex(0);
    pTrans = row(t, "pTrans", {label(u"Страна экспортер:"_s), cbTrans});
    eExportInn = limitedEdit("eExportInn", 20, 120);
    eExportInn->setToolTip(u"ИНН экспортера"_s);
    eNameInn = edit(nullptr, "eNameInn");
    eNameInn->setToolTip(u"Наименование экспортера"_s);
    eNameInn->setMinimumWidth(200);
    pExport = column(t, "pExport",
                     {row(nullptr, "pExportInn", {label(u"ИНН экспортера:"_s), eExportInn}),
                      row(nullptr, "pExportName", {label(u"Наименование экспортера:"_s), eNameInn})});
    edPDNamber = edit(nullptr, "edPDNamber");
    edPDNamber->setToolTip(u"Номер первичного документа импортера"_s);
    PDDate = date(nullptr, "PDDate");
    PDDate->setToolTip(u"Дата первичного документа импортера"_s);
    pPD = row(t, "pPD", {label(u"Первичный документ №:"_s), edPDNamber, label(u"от"_s), PDDate});
    for (QWidget* w : {pTrans, pExport, pPD})
        left->addWidget(w);

    // The declaration, the customs decision, the country.
    // The number's length is the check's: a pasted number keeps its blanks until then.
    edFTS = edit(nullptr, "edFTS");
    edFTS->setFixedWidth(200);
    edFTS->setToolTip(u"Номер декларации на товары"_s);
    dtFTS = date(nullptr, "dtFTS");
    dtFTS->setToolTip(u"Дата декларации на товары"_s);
    pFtsVvod = row(t, "pFtsVvod", {label(u"Декларация №: "_s), edFTS, label(u"Дата ДТ:"_s), dtFTS});
    cbReshTamog =
        list(nullptr, "cbReshTamog",
             {u"10: Выпуск товаров разрешен"_s, u"11: Выпуск товаров при условии оплаты пошлины"_s,
              u"12: Выпуск товаров с особенностями ст.121"_s, u"13: Выпуск товаров с особенностями ст.122"_s,
              u"14: Выпуск товаров с особенностями ст.123"_s, u"20: Условный выпуск товаров"_s});
    cbReshTamog->setToolTip(u"Решение таможенного органа"_s);
    cbReshTamog->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbReshTamog->setMinimumContentsLength(26);
    edKodTo = limitedEdit("edKodTo", 8, 90);
    edKodTo->setToolTip(u"Код таможенного органа, выдавшего решение (8 цифр)"_s);
    pImp = row(t, "pImp", {label(u"Решение:"_s), cbReshTamog, label(u"Код ТО:"_s), edKodTo});
    ACcbCountry = list(nullptr, "ACcbCountry", Vocab::OksmCountries(), true);
    ACcbCountry->setToolTip(u"Страна производства"_s);
    ACcbCountry->setMinimumWidth(240);
    // No country is chosen at the start, so the user has to pick one. The text can also be typed:
    // the completer finds a fragment anywhere in a name in either case, and NoInsert keeps typed
    // text from becoming a new item of the list.
    ACcbCountry->setCurrentIndex(-1);
    ACcbCountry->setInsertPolicy(QComboBox::NoInsert);
    ACcbCountry->completer()->setFilterMode(Qt::MatchContains);
    ACcbCountry->completer()->setCompletionMode(QCompleter::PopupCompletion);
    ACcbCountry->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    pCountry = row(nullptr, "pCountry", {label(u"Страна производства:"_s), ACcbCountry});
    edCustom = edit(nullptr, "edCustom");
    edCustom->setFixedWidth(200);
    edCustom->setToolTip(u"Номер таможенной декларации на товары"_s);
    dtCustom = date(nullptr, "dtCustom");
    dtCustom->setToolTip(u"Дата таможенной декларации на товары"_s);
    pCustomDecl =
        row(nullptr, "pCustomDecl", {label(u"Декларация №: "_s), edCustom, label(u"Дата ДТ:"_s), dtCustom});
    // The country and the declaration are separate rows because the import from customs shows the
    // country alone, while the marking of remains shows both.
    pCustomProd = column(t, "pCustomProd", {pCountry, pCustomDecl});
    cbAddRD = check(t, "cbAddRD", u"Добавить РД"_s);
    for (QWidget* w : {pFtsVvod, pImp, pCustomProd, static_cast<QWidget*>(cbAddRD)})
        left->addWidget(w);

    edNameTovar = edit(nullptr, "edNameTovar");
    edNameTovar->setToolTip(u"Наименование товаров (не обязательно)"_s);
    edNameTovar->setMinimumWidth(220);
    pNameTovarVvod = row(t, "pNameTovarVvod", {label(u"Наименование товаров:"_s), edNameTovar});
    cbReasonEnt = list(nullptr, "cbReasonEnt",
                       {u"Разукомплектация"_s, u"Реализация товара комиссионером"_s,
                        u"Продажа товаров, купленных не для реализации"_s});
    cbReasonEnt->setCurrentIndex(0);
    // The user cannot change the reason: cbVvodVidChange sets it from the product group when the
    // kind with a reason is laid out.
    cbReasonEnt->setEnabled(false);
    pReason = row(t, "pReason", {label(u"Причина ввода:"_s), cbReasonEnt});
    cbSplitFile = check(nullptr, "cbSplitFile", u"Разделять документ на части по"_s);
    // Six digits allow at most 999999, which fits an int when the size is converted before
    // sending.
    edSplitFile = limitedEdit("edSplitFile", 6, 70);
    edSplitFile->setText(u"5000"_s);
    edSplitFile->setEnabled(false);
    pSplitFile = row(t, "pSplitFile", {cbSplitFile, edSplitFile, label(u"кодов"_s)});
    for (QWidget* w : {pNameTovarVvod, pReason, pSplitFile})
        left->addWidget(w);

    left->addStretch(1);

    const CommandRow r = commandRow(t, "btnVvodOborotXML", u"Создать файл для ввода в оборот"_s,
                                    "btnGisSendVvod", 255, 254, 182);
    btnVvodOborotXML = r.file;
    btnGisSendVvod = r.send;
    left->addWidget(r.row);

    // The permit document.
    lbSertSootv = label(u"Разрешительный документ:"_s);
    cbSertSootv = list(nullptr, "cbSertSootv", GroupTables::basePermits());
    cbSertSootv->setCurrentIndex(1);
    lbSertNumber = label(u"Номер:"_s);
    edSertSootv = edit(nullptr, "edSertSootv");
    edSertSootv->setToolTip(u"Номер разрешительного документа"_s);
    edSertSootv->setMinimumWidth(160);
    lbSertDate = label(u"Дата:"_s);
    DateSertSootv = date(nullptr, "DateSertSootv");
    DateSertSootv->setToolTip(u"Дата разрешительного документа"_s);
    sbRdInfo = button(nullptr, "sbRdInfo", u"Проверить"_s);
    sbRdInfo->setToolTip(u"Проверить наличия в базе ЧЗ"_s);
    sbSertGS = check(nullptr, "sbSertGS", u"Заполнение из карточек"_s);
    sbSertGS->hide();
    pSertVvod =
        column(nullptr, "pSertVvod",
               {row(nullptr, "pSertKindLabel", {lbSertSootv}), row(nullptr, "pSertKind", {cbSertSootv}),
                row(nullptr, "pSertNumber", {lbSertNumber, edSertSootv}),
                row(nullptr, "pSertDate", {lbSertDate, DateSertSootv, sbRdInfo}),
                row(nullptr, "pSertCards", {sbSertGS})});
    // Two nested panels keep two decisions apart: pDopVvod is switched by the kind, cbAddRD and
    // the permit table, and pSertVvod by the product group. The permit fields show only when both
    // are visible.
    pDopVvod = column(t, "pDopVvod", {pSertVvod});
    right->addWidget(pDopVvod);

    sgRd = platform::make<platform::StringGrid>(nullptr, "sgRd");
    sgRd->setColCount(10);
    // Row 0 holds the titles and row 1 is an empty first line. Code that walks this grid starts at
    // row 1, unlike sgKod, whose row 0 is already a code.
    sgRd->setRowCount(2);
    sgRd->setFixedRows(1);
    sgRd->setFixedCols(0);
    sgRd->setEditable(true);
    sbOpenShablonRD = button(nullptr, "sbOpenShablonRD", u"Открыть"_s);
    sbOpenShablonRD->setToolTip(u"Открыть файл с данными о разрешительной документации"_s);
    sbClearRd = button(nullptr, "sbClearRd", u"Очистить"_s);
    sbClearRd->setToolTip(u"Очистить таблицу"_s);
    sbSaveShablonRD = button(nullptr, "sbSaveShablonRD", u"Шаблон Excel"_s);
    sbSaveShablonRD->setToolTip(u"Сохранить шаблон в Excel для заполнения РД"_s);
    sbCloseTabGtin = button(nullptr, "sbCloseTabGtin", u"Закрыть"_s);
    sbCloseTabGtin->setToolTip(u"Закрыть таблицу со списком разрешительных документов"_s);
    pTabGtin = column(
        t, "pTabGtin",
        {row(nullptr, "pRdTools", {sbOpenShablonRD, sbClearRd, sbSaveShablonRD, sbCloseTabGtin}), sgRd});
    // The button carries no command, so it is not offered.
    sbClearRd->hide();
    // The table stays hidden until a check asks for it; applyCheck then shows it in place of
    // pDopVvod.
    pTabGtin->hide();
    right->addWidget(pTabGtin, 1);
    right->addStretch(0);

    for (QDateEdit* d : {PDDate, dtFTS, dtCustom, DateSertSootv})
        d->setDate(QDate::currentDate());

    // The main form is the context object of the connections, so they end when either it or the
    // sending control is destroyed. The handler is bound to this tab, which therefore has to live
    // as long as the connections do.
    const auto on = [this](auto* sender, auto signal, void (TIntroductionTab::*handler)()) {
        QObject::connect(sender, signal, mainForm(), platform::guarded(this, handler));
    };
    // The signal activated comes only from a choice by the user, not from setCurrentIndex. Code
    // that sets the kind itself has to call cbVvodVidChange afterwards, as ReadVvodIni does. The
    // lists connected below through currentIndexChanged run their handlers in both cases.
    on(cbVvodVid, qOverload<int>(&QComboBox::activated), &TIntroductionTab::cbVvodVidChange);
    on(edFTS, &QLineEdit::editingFinished, &TIntroductionTab::edFTSExit);
    on(edCustom, &QLineEdit::editingFinished, &TIntroductionTab::edCustomExit);
    on(cbTnvedGS, &QCheckBox::toggled, &TIntroductionTab::cbTnvedGSClick);
    on(cbAddRD, &QCheckBox::toggled, &TIntroductionTab::cbAddRDClick);
    on(cbSertSootv, qOverload<int>(&QComboBox::currentIndexChanged), &TIntroductionTab::cbSertSootvSelect);
    on(cbHu, qOverload<int>(&QComboBox::currentIndexChanged), &TIntroductionTab::cbHuChange);
    on(edHu, &QLineEdit::textChanged, &TIntroductionTab::edHuChange);
    on(sbSertGS, &QCheckBox::toggled, &TIntroductionTab::sbSertGSClick);
    on(cbDateProd, &QCheckBox::toggled, &TIntroductionTab::cbDateProdClick);
    on(cbSplitFile, &QCheckBox::toggled, &TIntroductionTab::cbSplitFileClick);
    on(btnGisSendVvod, &QPushButton::clicked, &TIntroductionTab::btnGisSendVvodClick);
    on(btnVvodOborotXML, &QPushButton::clicked, &TIntroductionTab::btnVvodOborotXMLClick);
    on(sbRdInfo, &QPushButton::clicked, &TIntroductionTab::sbRdInfoClick);
    on(sbOpenShablonRD, &QPushButton::clicked, &TIntroductionTab::sbOpenShablonRDClick);
    on(sbSaveShablonRD, &QPushButton::clicked, &TIntroductionTab::sbSaveShablonRDClick);
    on(sbCloseTabGtin, &QPushButton::clicked, &TIntroductionTab::sbCloseTabGtinClick);

    // Key filters: declaration numbers take digits and "/", INNs, TN VED codes and
    // the split size digits.
    for (QLineEdit* e : {edFTS, edCustom})
        platform::filterTypedKeys(e,
                                  [](QChar key) { return key == u'/' || platform::isDigitOrBackspace(key); });
    for (QLineEdit* e : {edHu, edTnVED, edSplitFile})
        platform::filterTypedKeys(e, &platform::isDigitOrBackspace);
}

// ---------------------------------------------------------------------------
// Layout

void TIntroductionTab::applyIntroductionGroup(const GroupTables::Layout& g)
{
    // Refills the lists for a product group. The common kinds come first and the group's own after
    // them, so a common kind keeps its position in every group while an added one may not. The
    // panels are not laid out for the kind here; that is the work of cbVvodVidChange.
    pSertVvod->show();
    setList(cbVvodVid, GroupTables::baseVvodVid() + g.vvodVid, 0);
    setList(cbSertSootv, g.emptyIntroductionPermits ? QStringList() : GroupTables::permitsOf(g), 1);
}

// Lays the tab out for the current kind in three steps: a common state, the differences of the
// kind, then the override of the product group. As the common state is restored first, a branch
// needs to name only what differs from it and need not undo the previous kind.
void TIntroductionTab::cbVvodVidChange()
{
    const QString kind = cbVvodVid->currentText();
    // Tells a change of kind from a repeated layout of the same one. Going from the import from
    // customs to the remains unticks cbAddRD, because the box means something else there; laying
    // out the remains again keeps the user's tick.
    const bool kindChosen = kind != m_kindLaidOut;
    m_kindLaidOut = kind;
    // The common state.
    pDopVvod->show();
    pSertVvod->show();
    pDateVvod->show();
    pDatePart->show();
    pTnVed->show();
    // Cross-border trade locks this box, so the lock has to be lifted before another kind is laid
    // out. The date edit follows the tick, which the user may have removed.
    cbDateProd->setEnabled(true);
    DateVvod->setVisible(cbDateProd->isChecked());
    for (QWidget* w : {pFtsVvod, pHuyes, pPD, pTrans, pExport, pNameTovarVvod, pImp, pCustomProd, pReason,
                       pSplitFile, static_cast<QWidget*>(cbAddRD)})
        w->hide();
    pCountry->show();
    pCustomDecl->show();
    cbAddRD->setText(u"Добавить РД"_s);
    cbAddRD->setToolTip(u"Добавить разрешительную документацию к кодам маркировки"_s);
    // Called directly because showing the whole TN VED row does not settle which of its controls
    // belong on it; that depends on the tick of cbTnvedGS.
    cbTnvedGSClick();

    if (kind == kRF) {
        lbDateVvod->setText(u"Дата производства: "_s);
    } else if (kind == kContract) {
        lbDateVvod->setText(u"Дата производства:"_s);
        pHuyes->show();
    } else if (kind == kIndi) {
        lbDateVvod->setText(u"Дата получения: "_s);
        pNameTovarVvod->show();
        pTnVed->hide();
    } else if (kind == kCross) {
        lbDateVvod->setText(u"Дата импорта"_s);
        // The import date is compulsory here, so the box is ticked and locked. If it was unticked,
        // the toggled signal runs cbDateProdClick, which shows the date edit that the common state
        // has just hidden.
        cbDateProd->setChecked(true);
        cbDateProd->setEnabled(false);
        for (QWidget* w : {pTrans, pExport, pPD})
            w->show();
    } else if (kind == kFts) {
        if (kindChosen)
            cbAddRD->setChecked(false);
        // For this kind the box stands for the closed segment instead of added permit documents.
        // Its state goes into Fields::addRd and, through kindOf, selects the builder and the
        // document type.
        cbAddRD->setText(u"Закрытый сегмент"_s);
        cbAddRD->setToolTip(u"В декларации есть товары закрытого сегмента"_s);
        cbAddRD->show();
        pDopVvod->hide();
        pFtsVvod->show();
        pCustomProd->show();
        // This kind takes its declaration from pFtsVvod, so only the country is left of the shared
        // panel.
        pCustomDecl->hide();
        pDateVvod->hide();
    } else if (kind == kOst) {
        pDopVvod->hide();
        if (kindChosen)
            cbAddRD->setChecked(false);
        cbAddRD->show();
        pCustomProd->show();
        pDateVvod->hide();
    } else if (kind == kImport) {
        pImp->show();
        pFtsVvod->show();
        // Only the date row goes; the TN VED row of the same panel is still needed for this kind.
        pDatePart->hide();
    } else if (kind == kReason) {
        pDopVvod->hide();
        pDateVvod->hide();
        pReason->show();
        // The reason follows the product group, so it is set again at each layout of this kind.
        cbReasonEnt->setCurrentIndex(reasonIndexOf(Shoes::KodTG));
    }
    // A switch kept ticked shows its fields again.
    if ((kind == kFts || kind == kOst) && cbAddRD->isChecked())
        cbAddRDClick();
    // This comes after the branches so that it wins over whatever the kind has shown. Besides
    // hiding the fields it drops the card fill and the number, since hidden controls would still
    // be read into Fields.
    if (Shoes::KodTG == u"bio"_s) {
        pSertVvod->hide();
        sbSertGS->setChecked(false);
        edSertSootv->clear();
    }
    refreshCommandState();
}

void TIntroductionTab::edFTSExit()
{
    const QDate d = DocumentFields::declarationDate(edFTS->text());
    // A number from which no date can be read, such as an unfinished one, leaves the date as the
    // user set it.
    if (d.isValid())
        dtFTS->setDate(d);
}

void TIntroductionTab::edCustomExit()
{
    const QDate d = DocumentFields::declarationDate(edCustom->text());
    if (d.isValid())
        dtCustom->setDate(d);
}

void TIntroductionTab::cbTnvedGSClick()
{
    // The tick means that codes come from the cards, so the typed code and its picker disappear,
    // but the text stays in the edit. The freed space goes to the caption: a size hint of 120
    // gives a width of 144, a hint of 170 gives 170, and without a caption 18 is enough for the
    // box.
    const bool cards = cbTnvedGS->isChecked();
    edTnVED->setVisible(!cards);
    btnTNVED->setVisible(!cards);
    cbTnvedGS->setText(cards ? u"Заполнять из карточек"_s : QString());
    // 144 pixels at the least, and room for the whole caption in the font it is drawn in.
    cbTnvedGS->setFixedWidth(cards ? std::max(144, cbTnvedGS->sizeHint().width()) : 18);
}

void TIntroductionTab::cbAddRDClick()
{
    const bool on = cbAddRD->isChecked();
    const bool fts = cbVvodVid->currentText() == kFts;
    // The tick opens the permit fields. For the import from customs it also opens the panel with
    // the TN VED line; its date row has to be hidden again because the common layout has shown it.
    pDopVvod->setVisible(on);
    if (fts) {
        pDateVvod->setVisible(on);
        pDatePart->hide();
    }
}

void TIntroductionTab::cbSertSootvSelect()
{
    // The date is hidden for two independent reasons, a state registration certificate and the
    // fill from the cards. Both are tested here, so a change of either one cannot bring the date
    // back while the other still holds.
    const bool registration = cbSertSootv->currentText() == kStateRegistration;
    const bool cards = sbSertGS->isChecked();
    lbSertDate->setVisible(!registration && !cards);
    DateSertSootv->setVisible(!registration && !cards);
    edSertSootv->setMinimumWidth(registration ? 240 : 160);
}

void TIntroductionTab::cbHuChange()
{
    // The edit holds the INN of the other party, so the caption names the role that was not
    // chosen: the producer introduces, the owner is asked for, and the other way round.
    lbHu->setText(cbHu->currentText() == kProducer ? kOwnerInn : kProducerInn);
}

void TIntroductionTab::edHuChange()
{
    // Runs on each change of the text, including the one made by ReadVvodIni, so the mark goes
    // away as soon as the INN becomes valid.
    Shoes::PaintRequired(edHu, !Shoes::CheckINN(edHu->text()));
}

void TIntroductionTab::sbSertGSClick()
{
    const bool cards = sbSertGS->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lbSertSootv), static_cast<QWidget*>(cbSertSootv),
                       static_cast<QWidget*>(lbSertNumber), static_cast<QWidget*>(edSertSootv),
                       static_cast<QWidget*>(sbRdInfo)})
        w->setVisible(!cards);
    // The date has a second condition, the permit kind, so its visibility is left to
    // cbSertSootvSelect instead of being switched in the loop above.
    cbSertSootvSelect();
}

void TIntroductionTab::cbDateProdClick()
{
    DateVvod->setVisible(cbDateProd->isChecked());
}

void TIntroductionTab::cbSplitFileClick()
{
    edSplitFile->setEnabled(cbSplitFile->isChecked());
}

// ---------------------------------------------------------------------------
// Values

Fields TIntroductionTab::introductionFields() const
{
    // A copy of the controls as they stand, with the texts not trimmed. CheckVvod works on the
    // copy, and applyCheck compares it with the controls to see what was changed. Hidden controls
    // are read too, so kind, addRd and sertPanelShown have to tell which values count.
    Fields f;
    f.kind = cbVvodVid->currentText();
    f.group = Shoes::KodTG;
    f.inn = INN_CZ->text();
    f.dateProd = cbDateProd->isChecked();
    f.dateVvod = DateVvod->date();
    f.tnved = edTnVED->text();
    f.tnvedFromCards = cbTnvedGS->isChecked();
    f.sertKind = cbSertSootv->currentText();
    f.sertNumber = edSertSootv->text();
    f.sertDate = DateSertSootv->date();
    f.sertFromCards = sbSertGS->isChecked();
    // isVisibleTo asks whether the panel would show if the tab page did. isVisible would be false
    // while another page is open. A hidden pDopVvod makes this false as well, because it lies
    // between the panel and the page.
    f.sertPanelShown = pSertVvod->isVisibleTo(tsIntroduse);
    f.hu = cbHu->currentIndex();
    f.huInn = edHu->text();
    f.exportInn = eExportInn->text();
    f.exportName = eNameInn->text();
    f.trans = cbTrans->currentIndex();
    f.pdNumber = edPDNamber->text();
    f.pdDate = PDDate->date();
    f.fts = edFTS->text();
    f.ftsDate = dtFTS->date();
    f.kodTo = edKodTo->text();
    f.reshTamog = cbReshTamog->currentText();
    f.nameTovar = edNameTovar->text();
    f.country = ACcbCountry->currentText();
    f.custom = edCustom->text();
    f.customDate = dtCustom->date();
    f.addRd = cbAddRD->isChecked();
    f.reason = cbReasonEnt->currentIndex();
    f.split = cbSplitFile->isChecked();
    f.splitCount = edSplitFile->text();
    return f;
}

std::vector<Row> TIntroductionTab::introductionRows() const
{
    // Row r of the result is row r of the grid, starting at 0, because the titles are in the
    // separate grid sgKodZ. Later code relies on this match to write values back. The columns are
    // 1 for the code, 16 for TN VED and 17 to 19 for the permit document.
    std::vector<Row> rows;
    const int n = sgKod->RowCount();
    rows.reserve(size_t(n));
    for (int r = 0; r < n; ++r)
        rows.push_back({sgKod->Cells(1, r), sgKod->Cells(16, r), sgKod->Cells(17, r), sgKod->Cells(18, r),
                        sgKod->Cells(19, r)});
    return rows;
}

// ---------------------------------------------------------------------------
// Checks

void TIntroductionTab::applyCheck(const Fields& f, const CheckResult& r)
{
    // A control is written only when the check has changed its value. Writing the same text again
    // would move the cursor to the end.
    if (edTnVED->text() != f.tnved)
        edTnVED->setText(f.tnved);
    if (edSertSootv->text() != f.sertNumber)
        edSertSootv->setText(f.sertNumber);
    if (edFTS->text() != f.fts)
        edFTS->setText(f.fts);
    if (edCustom->text() != f.custom)
        edCustom->setText(f.custom);
    if (dtFTS->date() != f.ftsDate)
        dtFTS->setDate(f.ftsDate);
    // setEditText takes any text, including one that is not an item of the list.
    if (ACcbCountry->currentText() != f.country)
        ACcbCountry->setEditText(f.country);
    // The table and the permit fields share the right-hand side, so one replaces the other.
    if (r.showRdTable) {
        pTabGtin->show();
        pDopVvod->hide();
    }
    QWidget* field = nullptr;
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a value is added to Field.
    switch (r.focus) {
    case Field::None:
        break;
    case Field::INN_CZ:
        field = INN_CZ;
        break;
    case Field::edHu:
        field = edHu;
        break;
    case Field::edPDNamber:
        field = edPDNamber;
        break;
    case Field::eExportInn:
        field = eExportInn;
        break;
    case Field::eNameInn:
        field = eNameInn;
        break;
    case Field::edFTS:
        field = edFTS;
        break;
    case Field::ACcbCountry:
        field = ACcbCountry;
        break;
    case Field::edTnVED:
        field = edTnVED;
        break;
    case Field::edSplitFile:
        field = edSplitFile;
        break;
    case Field::edCustom:
        field = edCustom;
        break;
    }
    if (!field)
        return;
    if (r.pale)
        Shoes::PaintRequired(field, true);
    field->setFocus();
    // The popup is placed against the combo box, so it is opened only while the box is on the
    // screen. Focus is set first, so the user can go on typing to narrow the list.
    if (r.openCountry && ACcbCountry->isVisible())
        ACcbCountry->completer()->complete();
}

// Runs the checks and returns the corrected values, or nothing when a check fails. Callers must
// use the returned Fields. Code rows read before this call may be out of date, since the check can
// fill columns of the grid through its host.
std::optional<Fields> TIntroductionTab::runCheckVvod()
{
    // A line of a code file that is no marking code never reaches the document.
    QStringList codes;
    codes.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r)
        codes << sgKod->Cells(1, r);
    // This comes before CheckVvod so that a damaged line stops the command at once, ahead of the
    // longer steps the check may start, such as the code-status check and the fill from the cards.
    const QList<int> malformed = Shoes::MalformedKodRows(codes);
    if (!malformed.isEmpty()) {
        Shoes::MessageDlgCenter(Shoes::MalformedKodMessage(malformed), platform::MsgType::Error,
                                platform::Button::OK);
        return std::nullopt;
    }
    Fields f = introductionFields();
    TabCheckHost host(*this);
    const CheckResult r = CheckVvod(f, host);
    // Applied before the result is tested: a failed check also has corrections to show and a field
    // to focus.
    applyCheck(f, r);
    if (!r.ok)
        return std::nullopt;
    return f;
}

// ---------------------------------------------------------------------------
// The permit documents from the cards

void TIntroductionTab::FillRdGtins()
{
    // A grid without codes still has one row, so emptiness is judged by the code in row 0 and not
    // by the row count alone.
    if (sgKod->RowCount() <= 1 && sgKod->Cells(1, 0).isEmpty())
        return;
    QStringList codes;
    codes.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r)
        codes << sgKod->Cells(1, r);
    const QStringList gtins = rdGtins(codes, INN_CZ->text().trimmed());
    // Without usable GTINs the table is left as it was instead of being emptied.
    if (gtins.isEmpty())
        return;
    // A row that holds a permit document, typed or from a template, stays as it is.
    QHash<QString, QStringList> kept;
    for (int r = 1; r < sgRd->RowCount(); ++r)
        if (!sgRd->Cells(NK_ALL::kRdKind, r).trimmed().isEmpty())
            kept.insert(sgRd->Cells(NK_ALL::kRdGtin, r), sgRd->Rows(r));
    // The table is rebuilt from the current codes. Kept rows are put back by GTIN, not by
    // position. If it held A with a document and B without one, and the codes now give B and C,
    // the new rows are B and C, and A drops out with its document.
    sgRd->beginUpdate();
    sgRd->clearCells();
    // One row more than the GTINs because of the titles: three GTINs make four rows, and the first
    // of them goes to row 1.
    sgRd->setRowCount(int(gtins.size()) + 1);
    for (int i = 0; i < gtins.size(); ++i) {
        const auto k = kept.constFind(gtins[i]);
        if (k != kept.cend())
            for (int c = 0; c < k->size() && c < sgRd->ColCount(); ++c)
                sgRd->setCells(c, i + 1, k->at(c));
        else
            sgRd->setCells(NK_ALL::kRdGtin, i + 1, gtins[i]);
    }
    sgRd->endUpdate();
}

// Fills the permit documents of the codes in this order: rebuild the table, ask the catalogue for
// what is missing, copy the documents from the table into the code grid, then mark the table. The
// result is true when every GTIN row is marked, and CheckVvod receives it through its host.
bool TIntroductionTab::fillPermitsFromCards()
{
    FillRdGtins();
    if (sgKod->ColCount() < 20)
        sgKod->setColCount(20);
    // Old permit values are cleared first. Otherwise a code whose GTIN finds no document this time
    // would keep the one from an earlier fill.
    for (int r = 0; r < sgKod->RowCount(); ++r)
        for (int c = 17; c <= 19; ++c)
            sgKod->setCells(c, r, QString());

    // The catalogue is asked only for the GTINs without a permit document.
    platform::StringGrid asked(mainForm());
    // A child of the main form would otherwise be able to appear on it. The grid is a local
    // object: it is destroyed on return and takes itself off its parent's list, so the form does
    // not delete it again.
    asked.hide();
    asked.setColCount(sgRd->ColCount());
    // Leads from a GTIN to its row in sgRd. Real rows start at 1, so the lookups below use -1 for
    // a missing GTIN and accept only values above 0, which also protects the title row.
    QHash<QString, int> rowOf;
    QStringList open;
    for (int r = 1; r < sgRd->RowCount(); ++r) {
        const QString gtin = sgRd->Cells(NK_ALL::kRdGtin, r);
        rowOf.insert(gtin, r);
        if (!gtin.isEmpty() && sgRd->Cells(NK_ALL::kRdKind, r).trimmed().isEmpty())
            open << gtin;
    }
    // When each GTIN already has a document, the catalogue is not asked at all.
    if (!open.isEmpty()) {
        asked.setRowCount(int(open.size()) + 1);
        for (int i = 0; i < open.size(); ++i)
            asked.setCells(NK_ALL::kRdGtin, i + 1, open[i]);
        NK_ALL::RdFill fill;
        // The fill writes into the temporary grid, so documents that were typed or loaded from a
        // template cannot be overwritten by it.
        fill.sgRd = &asked;
        fill.progress = ProgressBar1;
        fill.token = Shoes::TokenCRPT;
        fill.inn = INN_CZ->text().trimmed();
        fill.portion = NK_ALL::CountNK(fill.inn);
        NK_ALL::FillSgRd(fill);
        for (int i = 1; i < asked.RowCount(); ++i) {
            // The answer is matched by GTIN, because the rows of the temporary grid are numbered
            // differently: if only rows 2 and 5 of sgRd were open, they are rows 1 and 2 there.
            const int target = rowOf.value(asked.Cells(NK_ALL::kRdGtin, i), -1);
            if (target > 0)
                for (int c = NK_ALL::kRdKind; c <= NK_ALL::kRdName; ++c)
                    sgRd->setCells(c, target, asked.Cells(c, i));
        }
    }
    for (int c = 0; c < NK_ALL::RdTitles().size() && c < sgRd->ColCount(); ++c)
        sgRd->setCells(c, 0, NK_ALL::RdTitles()[c]);

    // The table's documents into the code grid, by the GTIN of column 7.
    sgKod->beginUpdate();
    for (int r = 0; r < sgKod->RowCount(); ++r) {
        // Several codes share one GTIN, so one row of the table may serve many rows of the grid. A
        // code without a match keeps the empty cells made above.
        const int source = rowOf.value(sgKod->Cells(7, r), -1);
        if (source > 0)
            for (int c = 0; c < 3; ++c)
                sgKod->setCells(17 + c, r, sgRd->Cells(NK_ALL::kRdKind + c, source));
    }
    sgKod->endUpdate();
    CorrektColumn();
    // The titles lie in their own grid, which needs the same 20 columns before column 19 can get a
    // title.
    if (sgKodZ->ColCount() < 20)
        sgKodZ->setColCount(20);
    sgKodZ->setCells(17, 0, u"Вид разрешительного документа"_s);
    sgKodZ->setCells(18, 0, u"Номер разрешительного документа"_s);
    sgKodZ->setCells(19, 0, u"Дата РД"_s);
    CorrektColumn();

    // Marked only now, because the marks depend on the kinds just copied into the table. The
    // columns are fitted afterwards so that their widths allow for the marks.
    const bool ready = MarkRdTable(*sgRd, *sgKod);
    for (int c = 0; c < sgRd->ColCount(); ++c)
        AutoSizeGridColumn(sgRd, c);
    return ready;
}

void TIntroductionTab::FitColumn(platform::StringGrid* grid, int col)
{
    DocumentTabKit::fitColumn(grid, col);
}

// ---------------------------------------------------------------------------
// Sending and the file

void TIntroductionTab::btnGisSendVvodClick()
{
    refreshCommandState();
    const std::optional<Fields> f = runCheckVvod();
    if (!f)
        return;
    int repeats = 0;
    // The sort comes before the rows are read, so the document and its parts follow the sorted
    // grid. Both come after the check, which may have filled the permit columns.
    SortKode(sgKod, 1, true, repeats);
    const std::vector<Row> rows = introductionRows();
    if (!platform::prompt().confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МТ?"_s,
                                          platform::MsgType::Warning))
        return;
    platform::pumpEvents();
    const Kind* kind = kindOf(f->kind, f->addRd);
    if (kind) {
        // Taken once before the loop, so all parts of a split document carry the same date and
        // time.
        const Clock clock{QDate::currentDate(), QDateTime::currentDateTime()};
        // The remains go in parts while the split is on; a size that does not convert
        // gives one part.
        bool whole = false;
        const int size = f->splitCount.toInt(&whole);
        const bool split = f->kind == kOst && f->split && whole && size > 0;
        // With 12000 codes and a size of 5000 the parts hold 5000, 5000 and 2000 codes; without
        // the split one part holds all 12000. The lower limit of 1 keeps the part size above zero
        // when there are no rows.
        const size_t part = split ? size_t(size) : std::max<size_t>(rows.size(), 1);
        size_t first = 0;
        do {
            // The last part is cut to what is left, which keeps subspan inside the rows: at 10000
            // of 12000 the count is 2000, not 5000.
            const size_t count = std::min(part, rows.size() - first);
            // Events run between the parts, so controls may change meanwhile. The fields, rows and
            // clock are local copies, and such a change does not reach the data of the remaining
            // parts.
            platform::pumpEvents();
            DocSubmission::CreateDocTrueApi(
                {.document = kind->build(*f, Rows(rows).subspan(first, count), clock),
                 .type = kind->type,
                 .group = Shoes::KodTG,
                 .token = Shoes::TokenCRPT,
                 .signer = SUZ_Unit::ChosenSigner(),
                 .log = SUZ_Unit::LogEnabled()});
            first += count;
        } while (first < rows.size());
    }
    WriteVvodIni();
}

void TIntroductionTab::btnVvodOborotXMLClick()
{
    const QString kind = cbVvodVid->currentText();
    // Tested before the check, so the user is not led through corrections and a possible fill from
    // the cards for a file that cannot be made.
    if (!hasXmlLayout(kind)) {
        // The operator defines no file for these kinds: a file without its root and
        // header would only be refused.
        platform::prompt().showMessage(
            u"Для вида документа \""_s + kind +
            u"\" файл ввода в оборот не предусмотрен, отправьте документ в ГИС МТ"_s);
        return;
    }
    const std::optional<Fields> f = runCheckVvod();
    if (!f)
        return;
    const QString chosen = platform::prompt().saveFile(u"Сохранение файла для ввода в оборот"_s,
                                                       u"Файл ввода в оборот (*.xml)|*.xml"_s, QString(),
                                                       u"Ввод в оборот. "_s + kind);
    // An empty name means the dialog was cancelled; nothing is written and the settings stay as
    // they were.
    if (chosen.isEmpty())
        return;
    const QString name = platform::withExtension(chosen, u".xml"_s);
    // Not const, because the writer may put a date into rows that have none. The loop after the
    // writing compares rows[r] with grid row r, so neither may be reordered in between.
    std::vector<Row> rows = introductionRows();
    // The file goes to the disk as it is made: 100,000 codes are never held whole.
    const bool written = DocumentTabKit::writeDocumentFile(
        name,
        [&](QIODevice& to) {
            return IntroductionXml::writeIntroductionFile(to, *f, rows, QDate::currentDate());
        },
        u"Ошибка записи файла "_s + name);
    // An empty permit date became today's date in the file; the grid shows it too.
    if (sbSertGS->isChecked())
        for (size_t r = 0; r < rows.size(); ++r)
            if (sgKod->Cells(19, int(r)) != rows[r].sertDate)
                sgKod->setCells(19, int(r), rows[r].sertDate);
    // The dates are carried into the grid before this test, so they show there after a failed
    // writing too. The message and the settings are kept for a file that was written.
    if (!written)
        return;
    platform::prompt().showMessage(u"Документ Ввод в оборот успешно записан в файл "_s + chosen);
    WriteVvodIni();
}

// ---------------------------------------------------------------------------
// Settings

void TIntroductionTab::ReadVvodIni()
{
    // Restores the tab in a fixed order. The kind comes first, because laying it out changes other
    // controls, for example clearing the permit number for one group, and the test for
    // cross-border trade further down needs the restored kind.
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString vidS = AppSettings::read(ini, Keys::VidS);
    int index = 0;
    // The stored text is preferred to the stored position, since a position beyond the common
    // kinds can mean another kind in another group. The position is used when no text was stored.
    if (vidS.isEmpty()) {
        index = AppSettings::readInt(ini, Keys::VidVvod);
        if (index < 0 || index >= cbVvodVid->count())
            index = 0;
    } else {
        // findText gives -1 for a kind this group does not offer, and max turns that into 0, the
        // first kind.
        index = std::max(0, cbVvodVid->findText(vidS));
    }
    cbVvodVid->setCurrentIndex(index);
    cbVvodVidChange();
    edTnVED->setText(AppSettings::read(ini, Keys::TNVED));
    edHu->setText(AppSettings::read(ini, Keys::INN_Contract));
    const int hu = AppSettings::readInt(ini, Keys::Tip_Contrakt);
    cbHu->setCurrentIndex(hu >= 0 && hu < cbHu->count() ? hu : 0);
    // Set after cbHu, whose change handler writes the caption too; in the other order the handler
    // could replace the stored text.
    lbHu->setText(AppSettings::read(ini, Keys::Name_Contract));
    edSertSootv->setText(AppSettings::read(ini, Keys::Sert_N));
    const QString sertDate = AppSettings::read(ini, Keys::Sert_D);
    // Without a stored date the edit keeps the date it has; a stored text that is not a date gives
    // today.
    if (!sertDate.isEmpty()) {
        const QDate d = QDate::fromString(sertDate, u"dd.MM.yyyy"_s);
        DateSertSootv->setDate(d.isValid() ? d : QDate::currentDate());
    }
    const int sertKind = AppSettings::readInt(ini, Keys::Sert_T);
    // The permit list differs between groups, so a stored position may lie beyond its end. The
    // current choice then stays.
    if (sertKind >= 0 && sertKind < cbSertSootv->count())
        cbSertSootv->setCurrentIndex(sertKind);
    // The exporter's values are restored for cross-border trade alone; other kinds leave those
    // controls untouched.
    if (cbVvodVid->currentText() == kCross) {
        eExportInn->setText(AppSettings::read(ini, Keys::INN_CrossVvod));
        eNameInn->setText(AppSettings::read(ini, Keys::Name_Cross));
        const int country = AppSettings::readInt(ini, Keys::Country_Cross);
        cbTrans->setCurrentIndex(country >= 0 && country < cbTrans->count() ? country : 0);
    }
}

void TIntroductionTab::WriteVvodIni()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, Keys::VidVvod, QString::number(cbVvodVid->currentIndex()));
    // The text is stored next to the position because ReadVvodIni needs it to find the kind again
    // in a list with another order.
    AppSettings::write(ini, Keys::VidS, cbVvodVid->currentText());
    AppSettings::write(ini, Keys::TNVED, edTnVED->text());
    AppSettings::write(ini, Keys::INN_Contract, edHu->text());
    AppSettings::write(ini, Keys::Name_Contract, lbHu->text());
    AppSettings::write(ini, Keys::Tip_Contrakt, QString::number(cbHu->currentIndex()));
    // An empty number leaves the stored permit document in place, so working without one does not
    // lose the last number, date and kind. The three are written together so that they belong to
    // the same document.
    if (!edSertSootv->text().isEmpty()) {
        AppSettings::write(ini, Keys::Sert_N, edSertSootv->text());
        AppSettings::write(ini, Keys::Sert_D, DateSertSootv->date().toString(u"dd.MM.yyyy"_s));
        AppSettings::write(ini, Keys::Sert_T, QString::number(cbSertSootv->currentIndex()));
    }
    // Other kinds skip this block, so the last exporter remains stored until the next cross-border
    // document.
    if (cbVvodVid->currentText() == kCross) {
        AppSettings::write(ini, Keys::INN_CrossVvod, eExportInn->text());
        AppSettings::write(ini, Keys::Name_Cross, eNameInn->text());
        AppSettings::write(ini, Keys::TNVED_Cross, edTnVED->text());
        AppSettings::write(ini, Keys::Country_Cross, QString::number(cbTrans->currentIndex()));
    }
}
