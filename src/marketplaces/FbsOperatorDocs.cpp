/*
 * Checks the marking codes of the order and returns lists in "Честный знак" and sends the
 * documents that withdraw codes from circulation or return them to it. The answer about the codes
 * is written into columns 10 to 15 of sgOzon, and the later steps read it back from the grid
 * through codeRows, so a check has to come before a document is built. One document covers one
 * product group. The ids of the created documents gather in the hidden combo box cbNamberDok,
 * which the timer later reads to report the results. The codes can also be handed over to the main
 * window.
 */
#include "common/ExchangeLog.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "documents/DocumentTabs.h"
#include "marketplaces/FbsDocs.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMultiHash>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using FbsUnit::Grid;

namespace {

// The code's column in the returns list, used while that list is being built. The methods that
// also serve other lists ask listCodeCol() instead.
constexpr int kCodeCol = 7;
// The column whose text sbKizMainClick appends to the code to get the full code again.
constexpr int kTailCol = 19;
// Character 29 is the group separator of GS1 codes; sbKizMainClick cuts a full code at the first
// one.
const QChar kGs(29);
const QString kSending = u"Отправляем документы в честный знак. Ожидайте....."_s;
// Only a warning: both handlers that show it go on to their question afterwards, and the choice of
// codes is then made by the INN of mainInn.
const QString kShopInnDiffers = u"ВНИМАНИЕ! ИНН владельца магазина не совпадает с ИНН владельца ЭЦП\r\n"
                                u"Вы не сможете создавать документы в \"Честном знаке\""_s;

void say(const QString& text)
{
    platform::prompt().showMessage(text);
}

void error(const QString& text)
{
    platform::prompt().messageDlg(text, platform::MsgType::Error, platform::Button::OK);
}

bool confirm(const QString& text)
{
    return platform::prompt().confirmCenter(text);
}

// Empty when the main window or its field does not exist, so callers need no pointer checks. The
// text is trimmed here, and the shop's INN must be trimmed too before the two are compared.
QString mainInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = platform::make<QPushButton>(parent, name);
    b->setText(text);
    return b;
}

bool isLogging()
{
    return SUZ_Unit::LogEnabled();
}

} // namespace

// Creates the controls of the return and document steps and connects the handlers. Panel3, pKnopki
// and the buttons sbZakazVozvrat, cbVivod and sbKizMain must exist already, since they are used
// without a check.
void TFbsForm::buildOperatorDocs()
{
    // The date is asked through a function when a document is built, not stored here, so a form
    // left open past midnight uses the new day.
    today = [] { return QDate::currentDate(); };

    pInfoOzon = platform::make<QLabel>(Panel3, "pInfoOzon");
    pInfoOzon->setAlignment(Qt::AlignCenter);
    pInfoOzon->setStyleSheet(u"QLabel { background: #fff3b0; font-weight: bold; padding: 6px; }"_s);
    pInfoOzon->hide();
    // Inserting at the grid's own index pushes the grid down by one, which puts the notice
    // directly above it.
    if (auto* centre = qobject_cast<QVBoxLayout*>(Panel3->layout()))
        centre->insertWidget(centre->indexOf(sgOzon), pInfoOzon);

    // Beside the list's actions, where the seller looks after listing the returns.
    pOptionVozvrat = platform::make<QWidget>(pKnopki, "pOptionVozvrat");
    auto* options = new QHBoxLayout(pOptionVozvrat);
    options->setContentsMargins(0, 0, 0, 0);
    pVozvrat = platform::make<QLabel>(pOptionVozvrat, "pVozvrat");
    pVozvrat2 = platform::make<QLabel>(pOptionVozvrat, "pVozvrat2");
    for (QLabel* caption : {pVozvrat, pVozvrat2})
        caption->setStyleSheet(u"QLabel { font-weight: bold; }"_s);
    sbKizVozvrat = button(pOptionVozvrat, "sbKizVozvrat", u"?"_s);
    sbKizVozvrat->setToolTip(u"Как рассчитаны возможные возвраты?"_s);
    sbKizVozvrat->setFixedWidth(28);
    pKizVozvrat = platform::make<QWidget>(pOptionVozvrat, "pKizVozvrat");
    auto* returnRow = new QHBoxLayout(pKizVozvrat);
    returnRow->setContentsMargins(0, 0, 0, 0);
    sbVozvrat = button(pKizVozvrat, "sbVozvrat", u"Вернуть КИЗы в оборот"_s);
    returnRow->addWidget(sbVozvrat);
    // Used as storage rather than as a control: it holds the ids of the created documents between
    // the sending and the timer's report, and its count tells how many were created.
    cbNamberDok = platform::make<QComboBox>(pOptionVozvrat, "cbNamberDok");
    cbNamberDok->hide();
    options->addWidget(pVozvrat);
    options->addWidget(pVozvrat2);
    options->addWidget(sbKizVozvrat);
    options->addWidget(pKizVozvrat);
    pOptionVozvrat->hide();
    // The panel goes directly after pVivod. If pVivod were not in this layout, indexOf would give
    // -1 and the panel would become the first item.
    if (auto* strip = qobject_cast<QHBoxLayout*>(pKnopki->layout()))
        strip->insertWidget(strip->indexOf(pVivod) + 1, pOptionVozvrat);

    tmrItogDok = platform::make<QTimer>(this, "tmrItogDok");
    // The report starts 10 seconds after offerResults starts the timer. The timer repeats by
    // itself, so tmrItogDokTimer has to stop it.
    tmrItogDok->setInterval(10000);
    tmrItogDok->setSingleShot(false);

    connect(sbZakazVozvrat, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbZakazVozvratClick(); }));
    connect(sbVozvrat, &QPushButton::clicked, this, platform::guarded([this](bool) { sbVozvratClick(); }));
    connect(sbKizVozvrat, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbKizVozvratClick(); }));
    connect(cbVivod, &QPushButton::clicked, this, platform::guarded([this](bool) { cbVivodClick(); }));
    connect(sbKizMain, &QPushButton::clicked, this, platform::guarded([this](bool) { sbKizMainClick(); }));
    connect(tmrItogDok, &QTimer::timeout, this, platform::guarded([this] { tmrItogDokTimer(); }));
}

// The events are processed here because the callers go straight on to sending, and without a turn
// of the event loop the label would not be painted until they return. Other waiting events run at
// this point too.
void TFbsForm::showInfoOzon(const QString& text)
{
    pInfoOzon->setText(text);
    pInfoOzon->show();
    QCoreApplication::processEvents();
}

void TFbsForm::hideInfoOzon()
{
    pInfoOzon->clear();
    pInfoOzon->hide();
}

// Turns the grid into records, one for each row below the header, rows without a code included.
// The values are matched to the fields of CodeRow by position, so their order must follow that
// type. Columns 10 to 13 come from fillCodeInfo; before a check they say nothing about the codes.
QList<FbsUnit::CodeRow> TFbsForm::codeRows() const
{
    QList<FbsUnit::CodeRow> rows;
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        rows << FbsUnit::CodeRow{sgOzon->Cells(listCodeCol(), row).trimmed(),
                                 sgOzon->Cells(10, row),
                                 sgOzon->Cells(11, row),
                                 sgOzon->Cells(12, row),
                                 sgOzon->Cells(13, row),
                                 sgOzon->Cells(1, row),
                                 sgOzon->Cells(3, row).trimmed(),
                                 sgOzon->Cells(4, row)};
    return rows;
}

// Writes the service's answer about the codes into the grid. Rows whose code is not in the answer
// keep the cells they had.
void TFbsForm::fillCodeInfo(const QString& answer)
{
    const QList<FbsUnit::CisInfo> infos = FbsUnit::ReadCisInfos(answer);
    // The rows by their code: a row's code may still carry its tail, so a row is
    // matched when its code begins with the answer's code and the rest is the tail.
    QMultiHash<QString, int> byCode;
    for (int row = 1; row < sgOzon->RowCount(); ++row) {
        const QString code = sgOzon->Cells(listCodeCol(), row).trimmed();
        // The key is the code without its tail on both sides, so a row with a full code still
        // meets an answer that holds the short one. Rows without a code are left out, so they can
        // match nothing.
        if (!code.isEmpty())
            byCode.insert(FbsUnit::SplitCode(code).ki, row);
    }
    for (const FbsUnit::CisInfo& info : infos) {
        if (info.cis.isEmpty())
            continue;
        const QString name = FbsUnit::StatusKM(info.status);
        // Column 11 has two sources: a retired code shows why it was withdrawn, and a code in
        // another status shows its extended status.
        const QString reason = info.status == u"RETIRED"_s ? FbsUnit::LK_Prichina(info.withdrawReason)
                                                           : FbsUnit::StatusExName(info.statusEx);
        // The same code can stand in several rows. Equal keys lie next to each other in a
        // QMultiHash, so walking on until the key changes reaches them all: with one code in rows
        // 3 and 8, both rows are filled.
        for (auto it = byCode.constFind(FbsUnit::SplitCode(info.cis).ki);
             it != byCode.constEnd() && it.key() == FbsUnit::SplitCode(info.cis).ki; ++it) {
            const int row = it.value();
            sgOzon->setCells(10, row, name);
            sgOzon->setCells(11, row, reason);
            sgOzon->setCells(12, row, info.ownerInn);
            sgOzon->setCells(13, row, info.productGroup);
            sgOzon->setCells(14, row, info.productName);
            sgOzon->setCells(15, row, FbsUnit::DateRu(info.expirationDate));
        }
    }
    const QStringList titles{u"Статус КИЗ в ЧЗ"_s, u"Причина выбытия"_s, u"ИНН владельца"_s,
                             u"Товарная группа"_s, u"Название в ЧЗ"_s,   u"Срок годности"_s};
    // The titles go into row 0 in the order of the cells written above: the first lands in column
    // 10, the sixth in column 15.
    for (int i = 0; i < titles.size(); ++i)
        sgOzon->setCells(10 + i, 0, titles[i]);
    AutoSizeColumn(1);
    sgOzon->setColWidths(kTailCol, -1);
}

// ---- the returns list and the return into circulation

void TFbsForm::sbZakazVozvratClick()
{
    DisableOrderButtons();
    // The guard unlocks the buttons on every way out, the early returns and an exception included.
    const auto unlock = qScopeGuard([this] { EnableOrderButtons(); });
    int code = 0;
    const QString answer = OzonRequest(
        u"v1/returns/list"_s, FbsUnit::OzonReturnsBody(dtOzon_N->date(), dtOzon_E->date()), code, true);
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    // Code 200 alone does not prove that the answer is a returns list. No value means it could not
    // be read and is shown as an error; an empty list is a normal result with a message of its
    // own.
    const auto read = FbsUnit::ReadOzonReturns(answer);
    if (!read) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    const QList<FbsUnit::OzonReturn>& returns = *read;
    if (returns.isEmpty()) {
        say(u"Возвратов в указанном диапазоне дат не найдено"_s);
        return;
    }
    // The old list is replaced only from here on, so a failed request or an empty period leaves
    // the grid as it was.
    sgFbs->hide();
    sgOzon->show();
    ClearSgOzon();
    InitSgOzon();
    // One row more than the returns, for the header. Twenty columns make 19 the last index, which
    // is kTailCol.
    sgOzon->setRowCount(int(returns.size()) + 1);
    sgOzon->setColCount(20);
    sgOzon->beginUpdate();
    // The answer's last return goes to the first row.
    int row = 1;
    // With three returns the third one gets row 1 and the number 1, and the first one gets row 3.
    for (auto it = returns.crbegin(); it != returns.crend(); ++it, ++row) {
        // A value's place in this list is its column. The empty string keeps column 7, kCodeCol,
        // free for the marking code, and the price must stay in column 3, where codeRows and
        // sbKizMainClick read it.
        const QStringList cells{
            QString::number(row), it->posting, it->product, it->price,      it->type,
            it->reason,           it->place,   QString(),   it->returnDate, it->finalMoment};
        for (int col = 0; col < cells.size(); ++col)
            sgOzon->setCells(col, row, cells[col]);
    }
    const QStringList titles{u"№"_s,
                             u"Номер заказа"_s,
                             u"Артикул, название"_s,
                             u"Цена, валюта"_s,
                             u"Тип возврата"_s,
                             u"Причина отказа"_s,
                             u"Пункт выдачи"_s,
                             QString(),
                             u"Возврат покупателем"_s,
                             u"Возвращен продавцу"_s};
    for (int col = 0; col < titles.size(); ++col)
        sgOzon->setCells(col, 0, titles[col]);
    sgOzon->setCells(18, 0, u"QR-код стикера"_s);
    sgOzon->endUpdate();
    AutoSizeColumn();
    // sbKizMainClick reads this mode to decide between the return page and the receipt page of the
    // main window.
    FbsUnit::Unit.GridMode = Grid::Vozvrat;
    if (FbsUnit::Unit.OzonBaseOpen)
        FillKizFromOzonBase();
    AutoSizeColumn();
    QCoreApplication::processEvents();

    QStringList codes;
    for (int r = 1; r < sgOzon->RowCount(); ++r)
        if (!sgOzon->Cells(kCodeCol, r).trimmed().isEmpty())
            codes << sgOzon->Cells(kCodeCol, r).trimmed();
    // Without codes there is nothing to check, so the list is shown without the return panel being
    // set up.
    if (codes.isEmpty())
        return;
    int result = 0;
    const QString info = CisesInfoRequest(FbsUnit::CisInfoListBody(codes), result);
    // The check fails quietly: the list stays as it is and nothing can be returned.
    if (result != 200 || info.trimmed().isEmpty() || FbsUnit::ReadCisInfos(info).isEmpty())
        return;
    fillCodeInfo(info);
    const QString inn = mainInn();
    int count = 0;
    // Counted after fillCodeInfo, because Returnable judges the rows by what the check has put
    // into the grid.
    for (const FbsUnit::CodeRow& r : codeRows())
        count += FbsUnit::Returnable(r, inn) ? 1 : 0;
    if (count > 0) {
        pVozvrat->setText(u"ДОСТУПНО ДЛЯ ВОЗВРАТА В ОБОРОТ"_s);
        pVozvrat2->setText(QString::number(count) + u"  КИЗ"_s);
        pKizVozvrat->show();
    } else {
        // Only the return button is hidden when nothing can be returned. The "?" button stays, so
        // the user can still ask why.
        pVozvrat->setText(u"КИЗ ДЛЯ ВОЗВРАТА НЕ НАЙДЕНЫ"_s);
        pVozvrat2->clear();
        pKizVozvrat->hide();
    }
    sbKizVozvrat->show();
    pOptionVozvrat->show();
    pAction->show();
}

// Yes starts the timer and leaves the ids in cbNamberDok for it; no drops them, and these
// documents get no report.
void TFbsForm::offerResults(const QString& question)
{
    if (confirm(question))
        tmrItogDok->start();
    else
        cbNamberDok->clear();
}

// Sends one LP_RETURN document for each product group that has returnable codes. It relies on the
// statuses already in the grid and does not ask the service again, unlike cbVivodClick.
void TFbsForm::sbVozvratClick()
{
    const QString inn = mainInn();
    if (INN_CZ->text().trimmed() != inn)
        say(kShopInnDiffers);
    if (!confirm(u"Вы уверены, что хотите вернуть КИЗ в оборот?"_s))
        return;
    const QList<FbsUnit::CodeRow> rows = codeRows();
    // The condition accepts every row, so a group can appear here without one returnable code. The
    // loop below skips such a group instead of sending an empty document.
    const QStringList groups = FbsUnit::GroupsOf(rows, [](const FbsUnit::CodeRow&) { return true; });
    if (groups.isEmpty())
        return;
    cbNamberDok->clear();
    QString failure;
    for (const QString& group : groups) {
        QStringList codes;
        for (const FbsUnit::CodeRow& r : rows)
            if (r.group == group && FbsUnit::Returnable(r, inn))
                codes << r.code;
        if (codes.isEmpty())
            continue;
        showInfoOzon(kSending);
        const QString result =
            FbsUnit::SendDocTrueApi(FbsUnit::ReturnDocument(codes, inn), group, u"LP_RETURN"_s,
                                    Shoes::TokenCRPT, SUZ_Unit::ChosenSigner(), isLogging());
        // SendDocTrueApi gives one string for both outcomes: the document's id, or a text that
        // begins with "Ошибка!". The first error ends the loop, so the groups after it are not
        // sent.
        if (result.startsWith(u"Ошибка!"_s)) {
            failure = result;
            break;
        }
        cbNamberDok->addItem(result);
    }
    hideInfoOzon();
    const int created = cbNamberDok->count();
    if (!failure.isEmpty()) {
        // The documents created before the failure stay known: they are named with the
        // error and offered to the result report.
        if (created == 0) {
            cbNamberDok->clear();
            say(failure);
            return;
        }
        QStringList ids;
        for (int i = 0; i < created; ++i)
            ids << cbNamberDok->itemText(i);
        // Take three groups where the second fails: the first id is in the list, the third group
        // was not sent, and the message gives the error followed by that one id. The question
        // about the results then speaks of 1 document.
        say(failure + u"\r\n\r\nДо ошибки созданы документы: "_s + ids.join(u", "_s));
    }
    if (created > 0)
        offerResults(u"В ГИС МТ создан "_s + QString::number(created) + u" документ возврата в оборот"_s +
                     u"\r\n"_s + u"Вы хотите узнать результат обработки документов?"_s);
    else
        say(u"Ни удалось создать ни одного документа\r\nПопробуйте повторить возврат в оборот"_s);
}

// Explains the count by the same rows and the same INN that the return itself uses, read at the
// moment of the click, so the two agree as long as the grid is not changed.
void TFbsForm::sbKizVozvratClick()
{
    const QString reasons = FbsUnit::ReturnReasons(codeRows(), mainInn());
    if (!reasons.isEmpty())
        say(reasons);
}

// ---- the check and the distance-sale withdrawal

bool TFbsForm::CheckKizTrueApi()
{
    // Gives true only when the answer held at least one code record and the grid has been filled
    // from it. Each way to false has already shown its message, so the caller just leaves.
    QStringList codes;
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (!sgOzon->Cells(listCodeCol(), row).trimmed().isEmpty())
            codes << sgOzon->Cells(listCodeCol(), row);
    if (codes.isEmpty()) {
        say(u"В таблице не указаны КИЗ. Проверять нечего"_s);
        return false;
    }
    int result = 0;
    const QString answer = CisesInfoRequest(FbsUnit::CisInfoListBody(codes), result);
    // Zero stands for no answer from the server at all and is kept apart from the HTTP error
    // codes, whose answer has a body to read further down.
    if (result == 0) {
        say(u"Сервер Честного знака не доступен или отсутствует интернет"_s);
        return false;
    }
    if (result == 200) {
        if (answer.trimmed().isEmpty()) {
            say(u"Не удалось разобрать ответ от ЧЗ, проверьте КИЗ позже"_s);
            return false;
        }
        // Without this test an answer with no records would write nothing and still count as a
        // success, and the caller would judge the codes by what an earlier check had left in the
        // grid.
        if (FbsUnit::ReadCisInfos(answer).isEmpty()) {
            say(u"ЧЗ вернул пустой ответ, проверьте КИЗ позже"_s);
            return false;
        }
        fillCodeInfo(answer);
        return true;
    }
    // An error answer is read in two ways: first as one message, then as a list of errors. The
    // general text remains for an answer that yields neither.
    const QString message = FbsUnit::ReadCisError(answer);
    if (!message.isEmpty()) {
        say(u"Ошибка ("_s + QString::number(result) + u"): "_s + message);
        return false;
    }
    const QString errors = FbsUnit::CisErrorsText(answer);
    say(errors.isEmpty() ? u"Не удалось определить причину ошибки, проверьте КИЗ позже"_s
                         : u"Запрос обработан с ошибками: \r\n"_s + errors);
    return false;
}

// Builds and sends the LK_RECEIPT document of one product group from the rows that can be
// withdrawn. It reads the grid anew, so it must follow a successful CheckKizTrueApi.
QString TFbsForm::SendDistanceWithdrawal(const QString& group)
{
    const QString inn = mainInn();
    QList<FbsUnit::CodeRow> rows;
    for (const FbsUnit::CodeRow& r : codeRows())
        if (r.group == group && FbsUnit::Withdrawable(r, inn))
            rows << r;
    // The place of activity and the KPP are taken from the settings as they stand now, which is
    // why cbVivodClick settles the place before it calls this method.
    const FbsUnit::Built built = FbsUnit::DistanceWithdrawalDocument(inn, acbFias->currentText(),
                                                                     acbKpp->currentText(), today(), rows);
    // A document that could not be built is not sent. The prefix gives this error the same form as
    // one from SendDocTrueApi, so the caller needs a single test for both.
    if (!built.error.isEmpty())
        return u"Ошибка! "_s + built.error;
    return FbsUnit::SendDocTrueApi(built.document, group, u"LK_RECEIPT"_s, Shoes::TokenCRPT,
                                   SUZ_Unit::ChosenSigner(), isLogging());
}

// Checks the codes anew, shows what can and cannot be withdrawn, makes sure a place of activity is
// set, and only then sends one document per group. A refusal at any of the questions ends it
// before a document is sent.
void TFbsForm::cbVivodClick()
{
    const QString inn = mainInn();
    if (INN_CZ->text().trimmed() != inn)
        say(kShopInnDiffers);
    QCoreApplication::processEvents();
    if (!CheckKizTrueApi())
        return;
    // Read after the check, since it is the check that fills the columns by which Withdrawable
    // decides.
    const QList<FbsUnit::CodeRow> rows = codeRows();
    // The text grows in steps: first the reasons for the codes left out, then the number of ready
    // ones and the question. With none ready, the reasons alone are shown.
    QString text = FbsUnit::WithdrawalReasons(rows, inn);
    int ready = 0;
    for (const FbsUnit::CodeRow& r : rows)
        ready += FbsUnit::Withdrawable(r, inn) ? 1 : 0;
    if (ready == 0) {
        say(text);
        return;
    }
    text += QString::number(ready) + u"\t : КИЗ возможно вывести из оборота "_s + u"\r\n\r\n"_s +
            u"ВЫВОДИМ ИЗ ОБОРОТА "_s + QString::number(ready) + u" КИЗ?"_s;
    if (!confirm(text))
        return;
    if (acbFias->currentText().trimmed().isEmpty()) {
        if (!confirm(u"Вы не заполнили в настройках место осуществления деятельности (МОД)\r\n"
                     u"Запросить МОД из профиля в \"Честном знаке?"_s))
            return;
        QCoreApplication::processEvents();
        bbMyModClick();
        QCoreApplication::processEvents();
        // The result of the request is judged by the combo box it leaves behind. No place ends the
        // withdrawal, one place can be used after a confirmation, and several need a choice by the
        // user.
        const int places = acbFias->count();
        if (places == 0 || acbFias->currentText().trimmed().isEmpty()) {
            error(
                u"У Вас не заведены места осуществления деятельности в личном кабинете \"Честного знака\"\r\n"
                u"Добавьте МОД по адресу отгрузки товара (ПВЗ или Ваш склад) и повторите вывод"_s);
            return;
        }
        if (places > 1) {
            QString list;
            for (int i = 0; i < acbAdres->count(); ++i)
                list += QChar(7) + u" "_s + acbAdres->itemText(i) + u"\r\n"_s;
            platform::prompt().messageDlg(u"У Вас указано "_s + QString::number(places) +
                                              u" МОД по разным адресам"_s + u"\r\n"_s + list + u"\r\n"_s +
                                              u"Выберите нужный в настройках программы!"_s,
                                          platform::MsgType::Warning, platform::Button::OK);
            // With several places the program does not choose. It opens the list in the settings
            // and stops, and the user starts the withdrawal again after choosing.
            pcOzon->setCurrentWidget(tsSettings);
            acbFias->showPopup();
            return;
        }
        if (!confirm(u"Получен МОД по адресу "_s + acbAdres->currentText() + u"\r\n"_s +
                     u"Выводим коды из оборота по этому МОД?"_s))
            return;
        sbSaveModClick();
    }
    // Only groups with at least one withdrawable row are taken, so no group reaches
    // SendDistanceWithdrawal without codes and the loop needs no such test, unlike the one for
    // returns.
    const QStringList groups =
        FbsUnit::GroupsOf(rows, [&](const FbsUnit::CodeRow& r) { return FbsUnit::Withdrawable(r, inn); });
    if (groups.isEmpty()) {
        say(u"Кодов маркировки для вывода не найдено"_s);
        return;
    }
    showInfoOzon(kSending);
    cbNamberDok->clear();
    for (const QString& group : groups) {
        QCoreApplication::processEvents();
        const QString result = SendDistanceWithdrawal(group);
        // The first error ends the sending. The ids collected before it stay in cbNamberDok and
        // are still offered for the report below.
        if (result.contains(u"Ошибка!"_s)) {
            error(result);
            break;
        }
        cbNamberDok->addItem(result);
    }
    hideInfoOzon();
    cbNamberDok->setCurrentIndex(0);
    if (cbNamberDok->count() > 0)
        offerResults(u"В ГИС МТ создан "_s + QString::number(cbNamberDok->count()) +
                     u" документ вывода из оборота"_s + u"\r\n"_s +
                     u"Вы хотите узнать результат обработки?"_s);
    else
        error(
            u"Ни удалось создать ни одного документа вывода из оборота\r\nПопробуйте повторить вывод позже"_s);
}

// ---- the hand-over to the main window

void TFbsForm::sbKizMainClick()
{
    // MainParts is the general type; the hand-over needs the grids and pages of TDocumentTabs. The
    // cast also gives null when there is no main window, and then nothing happens.
    auto* tabs = dynamic_cast<TDocumentTabs*>(MainParts);
    if (!tabs || !tabs->sgKod)
        return;
    QStringList codes;
    QList<int> sources;
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (!sgOzon->Cells(listCodeCol(), row).isEmpty()) {
            // The code and its tail stand in separate columns of the list and are joined here; the
            // main grid gets them split again at the separator.
            codes << sgOzon->Cells(listCodeCol(), row) + sgOzon->Cells(kTailCol, row);
            sources << row;
        }
    if (codes.isEmpty())
        return;
    // Cleared only when there are codes to bring over, so a click on a list without codes does not
    // wipe the main window's table.
    tabs->btnClearClick();
    platform::StringGrid* grid = tabs->sgKod;
    grid->setColCount(5);
    // No row is added for a header: this grid starts with the first code in row 0, and the title
    // of the price column is set in the separate grid sgKodZ.
    grid->setRowCount(int(codes.size()));
    const QChar separator = QLocale().decimalPoint().at(0);
    bool anyPrice = false;
    for (int i = 0; i < codes.size(); ++i) {
        // For "ABC", character 29 and "91XY" the index is 3: column 1 gets "ABC", and column 2
        // gets the separator together with "91XY". A code without a separator goes whole into
        // column 1 and column 2 stays empty.
        const qsizetype gs = codes[i].indexOf(kGs);
        const QString ki = gs < 0 ? codes[i] : codes[i].left(gs);
        grid->setCells(0, i, QString::number(i + 1));
        grid->setCells(1, i, ki);
        grid->setCells(2, i, gs < 0 ? QString() : codes[i].mid(gs));
        // The price of the list row of this code (whole codes only).
        for (int row = 1; row < sgOzon->RowCount(); ++row)
            if (sgOzon->Cells(listCodeCol(), row) == ki) {
                const QString price = FbsUnit::PriceRoubles(sgOzon->Cells(3, row).trimmed(), separator);
                grid->setCells(4, i, price);
                anyPrice = true;
            }
    }
    // The price column is switched on only if at least one code found a price row; otherwise the
    // main window keeps its price settings.
    if (anyPrice) {
        tabs->sgKodZ->setColCount(5);
        tabs->sgKodZ->setCells(4, 0, u"Цена"_s);
        tabs->ckbTabPrice->setChecked(true);
        // Called by hand, because setChecked changes the box without emitting the clicked signal.
        tabs->ckbTabPriceClick();
        tabs->cbPriceKol->hidePopup();
        tabs->cbPriceKol->setCurrentIndex(4);
    }
    tabs->CorrektColumn();
    tabs->refreshCommandState();
    if (!Shoes::TokenCRPT.isEmpty())
        tabs->GoodToken();
    // The kind of list decides where the codes go: a returns list opens the return page, and other
    // lists open the receipt page with distance sale as the reason.
    if (FbsUnit::Unit.GridMode != Grid::Vozvrat) {
        tabs->pages->setCurrentWidget(tabs->tsReceipt);
        const int distance = tabs->cbPrichina->findText(u"Дистанционная продажа"_s);
        // findText gives -1 when the reason is not in the list; the chosen reason is then left as
        // it is.
        if (distance >= 0) {
            tabs->cbPrichina->setCurrentIndex(distance);
            tabs->cbPrichinaChange();
        }
    } else {
        tabs->pages->setCurrentWidget(tabs->tsReturn);
        tabs->cbTipDokReturn->setCurrentIndex(1);
        tabs->cbTipDokReturnChange();
        tabs->cbCostRet->setChecked(false);
        tabs->cbCostRetClick();
    }
    close();
}

// ---- the result report

void TFbsForm::tmrItogDokTimer()
{
    // Stopped before anything else: the timer repeats, and a tick that came while a message or a
    // request is being waited for would start a second report over the same ids.
    tmrItogDok->stop();
    platform::TrayNotifier& tray = platform::trayNotifier();
    for (int i = 0; i < cbNamberDok->count(); ++i) {
        const SUZ_Unit::TrueApiAnswer info =
            DocSubmission::GetDocForId(cbNamberDok->itemText(i), false, false, Shoes::TokenCRPT, isLogging());
        if (info.code == 0) {
            say(u"Не удалось получить результат обработки документа возврата\r\n"
                u"Сервер Честного знака не доступен или отсутствует интернет"_s);
            return;
        }
        // Not every answer leads to a notice. A document without one shows no balloon, and the
        // loop goes on with the next id.
        const std::optional<FbsUnit::DocNotice> notice = FbsUnit::DocResultNotice(info.code, info.answer);
        if (notice) {
            // The earlier balloon is taken down first, so with several documents each notice takes
            // the place of the one before.
            tray.hideBalloon();
            tray.balloon(notice->title, notice->text, notice->kind, 10000);
        }
    }
    // Returns and withdrawals share this list, so the reported ids are dropped before the next
    // sending adds its own.
    cbNamberDok->clear();
}
