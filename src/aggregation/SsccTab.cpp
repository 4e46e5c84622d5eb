/*
 * Runs the SSCC side of the aggregation tab: it makes single codes and whole series, checks them
 * with the operator, prints a label, lists the participant's packages and lays out the panels for
 * the chosen action. The form's fields carry the working values, while the settings file keeps the
 * prefix, extension and next serial of each INN through Sscc. Both ways of making codes check and
 * widen the prefix, build, and then store the number after the last one used. The grid sgKod holds
 * the code in column 1 and the check results in columns 3 to 5.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/AggregationPart.h"
#include "aggregation/AggregationSettings.h"
#include "aggregation/Sscc.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/AtomicFile.h"
#include "platform/Desktop.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
namespace Docs = AggregationDocs;

namespace {

const QColor kLightRed(255, 221, 221);

// The integer value of a field's text, 0 when it is no number.
qint64 numberOf(const QLineEdit* edit)
{
    // Blank text, letters and a value too large for 64 bits all come back as 0, so a caller's
    // single test for "not above zero" catches them together with zero and negative numbers.
    bool ok = false;
    const qint64 n = edit->text().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

void markField(QWidget* field)
{
    // On edGCP and edNmSSCC the colour stays until the text changes, when their change handlers
    // judge the field again.
    platform::paintBase(field, kLightRed);
    field->setFocus();
}

QString tooLargeSerial()
{
    return u"Порядковый номер SSCC не может быть больше "_s + QString::number(Sscc::kMaxSerial) +
           u"\r\nДля новых кодов нужен другой префикс (GCP) или другое расширение"_s;
}

} // namespace

void TAggregationPart::connectSsccControls()
{
    // The page is the context object of the connections, so they end when it is destroyed.
    QWidget* page = TabSheet6;
    const auto click = [page](QPushButton* b, auto handler) {
        QObject::connect(b, &QPushButton::clicked, page, platform::guarded(handler));
    };
    click(btnSSCCRnd, [this] { btnSSCCRndClick(); });
    click(sbGenerate, [this] { sbGenerateClick(); });
    click(btnSaveSSCC, [this] { btnSaveSSCCClick(); });
    click(cbClearSSCC, [this] { cbClearSSCCClick(); });
    click(sbPrintSSCC, [this] { sbPrintSSCCClick(); });
    click(sbCheckSSCC, [this] { sbCheckSSCCClick(); });
    click(btnSSCCGet, [this] { btnSSCCGetClick(); });
    click(cbHelpAgregation, [this] { cbHelpAgregationClick(); });
    QObject::connect(cbKillAll, &QCheckBox::toggled, page, platform::guarded([this] { cbKillAllClick(); }));
    // The signal `activated` comes only from the user's choice; setting the index in code does not
    // rearrange the panels.
    QObject::connect(cbActionSSCC, &QComboBox::activated, page,
                     platform::guarded([this] { cbActionSSCCSelect(); }));
    // Unlike `activated`, textChanged also fires when code sets a different text, so loaded and
    // widened values are coloured too.
    QObject::connect(edGCP, &QLineEdit::textChanged, page, platform::guarded([this] { edGCPChange(); }));
    QObject::connect(edNmSSCC, &QLineEdit::textChanged, page,
                     platform::guarded([this] { edNmSSCCChange(); }));
    // This filters typing only. Text that is pasted or loaded from the settings can hold other
    // characters, so the handlers still check the fields before using them.
    for (QLineEdit* number : {edGCP, edNmSSCC, edKolSSCC})
        platform::filterTypedKeys(number, platform::isDigitBackspaceOrCopyPaste);
}

QString TAggregationPart::ssccTemplateFile()
{
    return platform::homePath(u"SSCC.fr3"_s);
}

void TAggregationPart::showStoredSsccParams()
{
    const Sscc::Params p = Sscc::readParams(INN_CZ->text(), u"1"_s);
    edGCP->setText(p.gcp);
    // A stored extension that is no index of the list falls back to the first item.
    cbRSScc->setCurrentIndex(p.srn >= 0 && p.srn < cbRSScc->count() ? p.srn : 0);
    edNmSSCC->setText(p.namber);
}

bool TAggregationPart::checkTypedGcp()
{
    QString message;
    // The trimmed text is checked, and widenGcp trims as well, so spaces around the prefix do no
    // harm in the callers that go on to widen it.
    switch (Sscc::checkGcp(edGCP->text().trimmed())) {
    case Sscc::GcpFault::Length:
        message = u"Номер предприятия (GCP) должен содержать от 8 до 10 цифр"_s;
        break;
    case Sscc::GcpFault::NotDigits:
        message = u"Номер GCP должен состоять только из цифр"_s;
        break;
    case Sscc::GcpFault::None:
        return true;
    }
    platform::paintBase(edGCP, kLightRed);
    // The panel with the field may be hidden at this moment; it is shown before the message so
    // that the user sees what is marked, and the focus is set once the message has been given.
    pSSccCreate->show();
    platform::prompt().showMessage(message);
    edGCP->setFocus();
    return false;
}

void TAggregationPart::btnSSCCRndClick()
{
    // The field holds the SSCC this press makes or nothing: an SSCC handed out before
    // would otherwise stay there after a refusal and be sent a second time.
    edSSCC->clear();
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty()) {
        pSSccCreate->show();
        platform::prompt().showMessage(
            u"Заполните ИНН организации, для которой будут сгенерированы SSCC коды и параметры генерации"_s);
        INN_CZ->setFocus();
        return;
    }
    // The stored parameters, whatever the panel shows unsaved.
    const Sscc::Params stored = Sscc::readParams(inn, u"0"_s);
    // The stored values go into the fields first, because checkTypedGcp and the build below read
    // the prefix and the extension from there.
    cbRSScc->setCurrentIndex(stored.srn >= 0 && stored.srn < cbRSScc->count() ? stored.srn : 0);
    edGCP->setText(stored.gcp);
    if (!checkTypedGcp())
        return;
    const QString gcp = Sscc::widenGcp(edGCP->text());
    edGCP->setText(gcp);

    bool ok = false;
    // With nothing stored the default "0" arrives here, and like any text that is no number it
    // starts the count at 1. A negative number is not replaced and is refused below.
    qint64 serial = stored.namber.trimmed().toLongLong(&ok);
    if (!ok || serial == 0)
        serial = 1;
    if (serial < 0 || serial > Sscc::kMaxSerial) {
        // The refused number is shown as stored, and the settings stay untouched, so the next
        // press is refused too until the number is changed.
        edNmSSCC->setText(stored.namber);
        platform::prompt().showMessage(tooLargeSerial());
        return;
    }
    edNmSSCC->setText(QString::number(serial));
    edSSCC->setText(Sscc::build(gcp, cbRSScc->currentIndex(), serial));
    // Stored at once, so the next press cannot give the same code: a stored 41 makes the code with
    // serial 41 and leaves 42. After 999999 the stored value is 1000000, which the range check
    // then refuses.
    Sscc::writeNamber(inn, QString::number(serial + 1));
}

bool TAggregationPart::btnSaveSSCCClick()
{
    auto& prompt = platform::prompt();
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty()) {
        prompt.showMessage(u"Для сохранения GCP предприятия необходимо указать ИНН организации"_s);
        markField(INN_CZ);
        return false;
    }
    const QString gcp = edGCP->text().trimmed();
    // The same limits as checkTypedGcp, but the panel is not opened here and the caller learns the
    // outcome from the result.
    if (gcp.size() < 8 || gcp.size() > 10) {
        prompt.showMessage(u"Номер GCP должен содердать от 8 до 10 цифр"_s);
        markField(edGCP);
        return false;
    }
    if (!Shoes::OnlyDigits(edGCP->text())) {
        prompt.showMessage(u"Номер GCP должен состоять только из цифр"_s);
        markField(edGCP);
        return false;
    }
    if (!Shoes::OnlyDigits(edNmSSCC->text())) {
        prompt.showMessage(u"Порядковый номер SSCC должен состоять только из цифр"_s);
        markField(edNmSSCC);
        return false;
    }
    // The prefix is stored as typed, 8 to 10 digits long; when sbGenerateClick calls this, the
    // field already holds the widened one.
    Sscc::writeParams(inn, {gcp, cbRSScc->currentIndex(), edNmSSCC->text().trimmed()});
    pSSccCreate->hide();
    return true;
}

void TAggregationPart::sbGenerateClick()
{
    auto& prompt = platform::prompt();
    if (!checkTypedGcp())
        return;
    // Start number and count are handled alike: a missing or non-positive value is replaced by 1
    // in the field and the run stops, so the user can look at it and press again.
    const qint64 start = numberOf(edNmSSCC);
    if (start <= 0) {
        prompt.showMessage(u"Введите номер, с которого пойдет нумерация SSCC"_s);
        edNmSSCC->setText(u"1"_s);
        return;
    }
    if (start > Sscc::kMaxSerial) {
        prompt.showMessage(tooLargeSerial());
        return;
    }
    const QString gcp = Sscc::widenGcp(edGCP->text());
    edGCP->setText(gcp);
    // The result is not used: with an empty INN the message appears and nothing is stored, yet the
    // codes are still made. Otherwise the start number is stored now, before the count and the
    // confirmation, so refusing later leaves it as the next number.
    btnSaveSSCCClick();
    const qint64 count = numberOf(edKolSSCC);
    if (count <= 0) {
        prompt.showMessage(u"Введите количество кодов, которые нужно сгенерировать"_s);
        edKolSSCC->setText(u"1"_s);
        return;
    }
    // The last serial counts, not the one after it: start 999990 with 10 codes ends at 999999 and
    // passes, with 11 codes it is refused. No part of a series is made.
    if (start + count - 1 > Sscc::kMaxSerial) {
        prompt.showMessage(tooLargeSerial());
        return;
    }
    // Only the first row is looked at to decide whether the grid holds anything worth asking
    // about.
    if (!sgKod->Cells(1, 0).isEmpty() &&
        !prompt.confirmCenter(
            u"ВНИМАНИЕ!!!\r\nДанные в таблице будут очищены и заполнены новыми кодами SSCC\r\n"
            u"Вы уверены, что именно этого и хотите?"_s,
            platform::MsgType::Warning))
        return;

    const int extension = cbRSScc->currentIndex();
    QStringList codes;
    codes.reserve(int(count));
    for (qint64 i = 0; i < count; ++i)
        codes << Sscc::build(gcp, extension, start + i);
    // The package field gets the last code of the series and the number field the next free
    // serial: start 5 and count 3 use 5, 6 and 7 and leave 8.
    edSSCC->setText(codes.last());
    edNmSSCC->setText(QString::number(start + count));

    // The old rows go only now, after every check and the confirmation, so a refused run leaves
    // the grid as it was.
    btnClearClick();
    sgKod->beginUpdate();
    sgKod->setColCount(2);
    sgKodZ->setColCount(2);
    sgKod->setShowGrid(true);
    sgKod->setRowCount(int(codes.size()));
    for (int r = 0; r < codes.size(); ++r)
        sgKod->setRows(r, {QString::number(r + 1), codes[r]});
    sgKod->endUpdate();

    saveSsccList(codes);
    sgKodZ->setCells(1, 0, u"КИТУ (SSCC)"_s);
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    CorrektColumn();
    // Replaces the start number stored by btnSaveSSCCClick with the next free one; without this
    // the next run would repeat the series.
    if (!INN_CZ->text().trimmed().isEmpty())
        Sscc::writeNamber(INN_CZ->text(), edNmSSCC->text().trimmed());
    sbPrintAllSSCC->setText(u"Распечатать все SSCC"_s);
    refreshCommandState();
}

void TAggregationPart::cbClearSSCCClick()
{
    pMassKitu->hide();
    // Reloading drops unsaved edits in the panel. With no INN there is no section to read, and the
    // fields stay as they are.
    pSSccCreate->show();
    if (!INN_CZ->text().trimmed().isEmpty())
        showStoredSsccParams();
}

void TAggregationPart::edGCPChange()
{
    // Judges the characters only; a prefix that is too short is not coloured while it is being
    // typed, its length is checked when it is used or saved.
    if (Shoes::OnlyDigits(edGCP->text()))
        platform::paintNormal(edGCP);
    else
        platform::paintBase(edGCP, kLightRed);
}

void TAggregationPart::edNmSSCCChange()
{
    if (Shoes::OnlyDigits(edNmSSCC->text()))
        platform::paintNormal(edNmSSCC);
    else
        platform::paintBase(edNmSSCC, kLightRed);
}

// ---------------------------------------------------------------------------
// The label of the package field

bool TAggregationPart::CheckSSCC()
{
    // The template comes with the program: nothing is downloaded.
    QString error;
    if (Sscc::ensureTemplate(ssccTemplateFile(), &error))
        return true;
    platform::prompt().showMessage(u"ОШИБКА!!!  Невозможно распечатать sscc-этикетку\r\n"
                                   u"Не удалось записать файл макета sscc.fr3 в папку с программой: "_s +
                                   error);
    return false;
}

void TAggregationPart::sbPrintSSCCClick()
{
    // An 18-digit code gains its "00" and is written back, so the field shows exactly what goes on
    // the label.
    const QString sscc = Sscc::withIdentifier(edSSCC->text().trimmed());
    edSSCC->setText(sscc);
    if (sscc.size() != 20) {
        platform::prompt().showMessage(u"Ошибка! SSCC-код должен состоять из 20 цифр"_s);
        edSSCC->setFocus();
        return;
    }
    // The template must be on disk before the label is shown, since showSsccLabel gets its path.
    if (!CheckSSCC())
        return;
    showSsccLabel(ssccTemplateFile(), sscc);
}

// ---------------------------------------------------------------------------
// Free SSCCs, the participant's packages

void TAggregationPart::sbCheckSSCCClick()
{
    // Counted before btnCheckClick, so a grid without a code of 18 or 20 characters starts no
    // check.
    int ssccRows = 0;
    for (int row = 0; row < sgKod->RowCount(); ++row) {
        const qsizetype n = sgKod->Cells(1, row).size();
        if (n == 18 || n == 20)
            ++ssccRows;
    }
    if (ssccRows == 0) {
        platform::prompt().showMessage(
            u"В таблице нет ни одного кода SSCC транспортной упаковки\r\nПроверять нечего!"_s);
        return;
    }
    btnCheckClick();
    const QString notFound = u"КМ/КИ не найден"_s;
    const bool mark = cbActionSSCC->currentIndex() == 1;
    int used = 0;
    for (int row = 0; row < sgKod->RowCount(); ++row) {
        const QString status = sgKod->Cells(3, row);
        // A free code is one the operator does not know. That answer stands in column 5 beside one
        // status and in column 4 beside the other, so each pair is tested as a whole; a row with
        // any other combination counts as used, including an ERROR with a different text.
        const bool freeByColumn5 = status == u"НЕ НАЙДЕН"_s && sgKod->Cells(5, row).trimmed() == notFound;
        const bool freeByColumn4 = status == u"ERROR"_s && sgKod->Cells(4, row).trimmed() == notFound;
        if (!freeByColumn5 && !freeByColumn4) {
            ++used;
            continue;
        }
        // Only with the second action chosen are the free rows rewritten; under the others the
        // grid keeps the answers as they came and just the total is reported.
        if (mark) {
            sgKod->setCells(3, row, u"СВОБОДЕН"_s);
            sgKod->setCells(freeByColumn5 ? 5 : 4, row, u"SSCC можно использовать"_s);
        }
    }
    CorrektColumn();
    if (used > 0)
        platform::prompt().showMessage(u"В таблице присутствую коды, которые уже использованы\r\nВсего "_s +
                                       QString::number(used) +
                                       u" шт. Удалите эти коды из таблицы и добавьте новые"_s);
    else
        platform::prompt().showMessage(u"Все коды доступны для создания упаковок"_s);
}

void TAggregationPart::btnSSCCGetClick()
{
    // On failure fillPackageList has already told the user what went wrong, or has stayed silent
    // when there is no SUZ_Form.
    if (!fillPackageList(u"BOX"_s, u"Не найдено ни одной транспортной упаковки"_s, cbATK))
        return;
    platform::paintNormal(cbATK);
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
}

bool TAggregationPart::fillPackageList(const QString& type, const QString& none, QComboBox* box)
{
    if (!SUZ_Form)
        return false;
    QString answer;
    const int code = SUZ_Form->GetOnlyAgregat(Shoes::TokenCRPT, answer);
    auto& prompt = platform::prompt();
    if (code == 0) {
        prompt.showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return false;
    }
    if (code != 200) {
        prompt.showMessage(u"Ошибка ("_s + QString::number(code) + u") "_s + Docs::errorMessage(answer));
        return false;
    }
    // A negative `found` means an answer without usable content, zero an answer with no packages;
    // they get different messages because only the first is worth repeating.
    const Docs::PackageSearch search = Docs::packagesOfType(answer, type);
    if (search.found < 0) {
        prompt.showMessage(u"Сервер вернул пустой ответ. Повторите запрос позже"_s);
        return false;
    }
    if (search.found == 0) {
        prompt.showMessage(none);
        return false;
    }
    // Up to here every failure leaves the old list in the box. From here on it is replaced, so an
    // empty result also empties the box.
    box->clear();
    box->addItems(search.codes);
    if (search.codes.isEmpty()) {
        prompt.showMessage(none);
        return false;
    }
    box->setCurrentIndex(0);
    return true;
}

void TAggregationPart::cbKillAllClick()
{
    const bool all = cbKillAll->isChecked();
    // With all packages chosen, picking or fetching a single one has no purpose; clearing the box
    // makes both available again.
    cbATK->setEnabled(!all);
    btnSSCCGet->setEnabled(!all);
}

// ---------------------------------------------------------------------------
// Actions

void TAggregationPart::cbActionSSCCSelect()
{
    // Each choice starts from one common layout, and the branches below change only what differs.
    // A panel shown by a branch must therefore be hidden here, or it would stay after a switch to
    // another action. The cast gives the braced list a single element type, which the loop needs.
    for (QWidget* w : {pSSccCreate, pSSCCxxx, pMassKitu, pKillAll, static_cast<QWidget*>(sbSaveSsccExcel),
                       pKituAll, pParamPrint, pSaveKiguXls})
        w->hide();
    pDivide->show();
    pGenerateSSCC->show();
    setPanelHeight(pSSCC, 25);
    setPanelHeight(pVidAgregat, 24);
    setPanelHeight(pTipUpak, 24);
    cbTypeUpak->setEnabled(true);
    pColKITU->clear();
    pColKITU->show();
    // Every change of action reloads the stored parameters and so discards unsaved edits.
    if (!INN_CZ->text().trimmed().isEmpty())
        showStoredSsccParams();

    // The branches compare the item's text, so it must match the list's wording exactly; a text
    // that matches none keeps the common layout.
    const QString action = cbActionSSCC->currentText();
    if (action == u"Генерация SSCC и печать транспортных этикеток"_s) {
        pSSCCxxx->show();
        for (QWidget* w : {pSSCC, pVidAgregat, pTipUpak})
            setPanelHeight(w, 1);
        pDivide->hide();
        sbSaveSsccExcel->hide();
        pKillAll->hide();
        // The first row stands for the whole grid: checking and printing all are enabled when it
        // holds 18 or 20 characters.
        const qsizetype n = sgKod->Cells(1, 0).size();
        const bool sscc = n == 18 || n == 20;
        sbCheckSSCC->setEnabled(sscc);
        sbPrintAllSSCC->setEnabled(sscc);
    } else if (action == u"Агрегация в упаковки с генерацией SSCC"_s) {
        pSSCCxxx->show();
        setPanelHeight(pSSCC, 1);
        pGenerateSSCC->hide();
        cbTypeUpak->setEnabled(false);
    } else if (action == u"Агрегация в упаковки любого типа"_s) {
        pMassKitu->show();
        setPanelHeight(pSSCC, 1);
        pOpenCsvAgr->show();
        pOpenXlsTsd->show();
        pDivKitu->hide();
        sbStartPrint->setText(u"Подготовить для распечатки"_s);
        showKillAll(u"Единый документ на все агрегации"_s);
    }
    refreshCommandState();
}

void TAggregationPart::cbHelpAgregationClick()
{
    // The order must follow the items of cbActionSSCC, and the bound 4 below must follow the
    // length of this array. No selection (-1) or a later item opens the general page.
    static const AppSettings::Key* pages[] = {
        &AggregationSettings::HelpSinglePackage, &AggregationSettings::HelpSsccLabels,
        &AggregationSettings::HelpSsccPackages, &AggregationSettings::HelpAnyPackages};
    const int position = cbActionSSCC->currentIndex();
    const AppSettings::Key& page =
        position >= 0 && position < 4 ? *pages[position] : AggregationSettings::HelpAggregation;
    platform::openUrl(AppSettings::read(page));
}
