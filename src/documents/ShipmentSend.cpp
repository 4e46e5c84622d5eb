/*
 * Turns a press of the shipment button into one of three outcomes: the UPD editor for a
 * volume-sort shipment, the same editor for an EDO shipment, or a JSON document submitted straight
 * to the operator. Checks come first and stop at the first refusal. They also change state: the
 * domestic one saves settings, the EAEU one sorts the code grid, and the Wildberries one rewrites
 * and shrinks it. The grid sgKod is the common store, read again by whichever step follows, so the
 * checks have to precede building a document or opening the editor. The mode handlers restore from
 * the settings file what earlier shipments saved.
 */
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentsSettings.h"
#include "documents/Shipment.h"
#include "documents/ShipmentTab.h"
#include "edo/EDO_OutForm.h"
#include "edo/MessageForm.h"
#include "operator/CisQueries.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace Shipment;
namespace Keys = DocumentsSettings;

namespace {

void errorBox(const QString& text)
{
    Shoes::MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
}

void refuseField(QWidget* field, const QString& text)
{
    errorBox(text);
    Shoes::PaintRequired(field, true);
    field->setFocus();
}

// The buyer's name goes with its caption.
void nameRowShown(QWidget* tab, QWidget* name, bool shown)
{
    if (auto* form = qobject_cast<QFormLayout*>(tab->layout()))
        form->setRowVisible(name, shown);
}

// The row count alone can't tell an empty grid, because a cleared grid still has one row. With one
// row, the cell in column 1 decides; two or more rows count as codes without looking at the cells.
bool gridHoldsCodes(const platform::StringGrid& g)
{
    return !(g.RowCount() <= 1 && g.Cells(1, 0).trimmed().isEmpty());
}

} // namespace

// The EAEU switch selects the check, but cbOSU and then cbEDO select the route. The two agree
// because ckbEaESClick clears both boxes when the EAEU mode goes on, which leads to the last
// branch here.
void TShipmentTab::btnSheepGoodsClick()
{
    std::optional<EaesFields> eaes;
    if (ckbEaES->isChecked()) {
        eaes = CheckShipEaes();
        if (!eaes)
            return;
    } else if (!CheckShipment()) {
        return;
    }
    if (cbOSU->isChecked()) {
        // The editor form outlives a single shipment, so its status and id are reset to a fresh
        // draft before it opens. This must follow CheckShipment, which still looks at the old id.
        EDO_OutForm->edEdoStatus->setText(u"Черновик"_s);
        EDO_OutForm->edEDO_id->clear();
        EDO_OutForm->cbOsu->setChecked(true);
        EDO_OutForm->ShowModal();
    } else if (cbEDO->isChecked()) {
        if (!wildberriesInn(INN_Resiv->text().trimmed())) {
            // For other buyers both name switches are cleared, so the copy made just before the
            // editor opens carries an unticked box.
            EDO_OutForm->sbPrice->show();
            cbNameWB->setChecked(false);
            EDO_OutForm->cbNameWB->setChecked(false);
        } else {
            // Both grids get the extra columns here even when cbMono is ticked and the code check,
            // which would also widen them, is skipped.
            sgKod->setColCount(kColumns);
            sgKodZ->setColCount(kColumns);
            EDO_OutForm->sbPrice->hide();
            if (!EDO_OutForm->cbMono->isChecked() && !CheckKodShipment())
                return;
        }
        platform::pumpEvents();
        EDO_OutForm->edEdoStatus->setText(u"Черновик"_s);
        EDO_OutForm->edEDO_id->clear();
        EDO_OutForm->cbNameWB->setChecked(cbNameWB->isChecked());
        EDO_OutForm->ShowModal();
    } else {
        // The document is built from the very values that passed CheckShipEaes, and after that
        // check sorted the grid. The fields are read afresh only when the domestic check ran and
        // neither cbOSU nor cbEDO is ticked.
        const QByteArray document = JsonShipEaes(eaes ? *eaes : eaesFields());
        if (!platform::prompt().confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МТ?"_s,
                                              platform::MsgType::Warning))
            return;
        platform::pumpEvents();
        DocSubmission::CreateDocTrueApi({.document = document,
                                         .type = u"EAS_CROSSBORDER_EXPORT"_s,
                                         .group = Shoes::KodTG,
                                         .token = Shoes::TokenCRPT,
                                         .signer = SUZ_Unit::ChosenSigner(),
                                         .log = SUZ_Unit::LogEnabled()});
        // Reached only after the user confirmed, so a declined shipment leaves the remembered
        // values alone.
        SaveShipEaesParams();
    }
}

// The checks run from the participant to the goods, and each refusal returns at once. Settings are
// written only after the last check, so refused input doesn't replace the saved recipient.
bool TShipmentTab::CheckShipment()
{
    if (!Shoes::CheckINN(INN_CZ->text().trimmed())) {
        refuseField(INN_CZ, u"Введен некорректный ИНН участника оборота"_s);
        return false;
    }
    if (DocNamber->text().trimmed().isEmpty()) {
        refuseField(DocNamber, u"Вы не указали номер первичного документа"_s);
        return false;
    }
    const QString resiv = INN_Resiv->text().trimmed();
    if (resiv.isEmpty()) {
        refuseField(INN_Resiv, u"Вы не указали ИНН получателя"_s);
        return false;
    }
    // A wrong buyer INN goes on only when the user says so.
    if (!Shoes::CheckINN(resiv) &&
        !platform::prompt().confirmCenter(u"Внимание!!! Введен некорректный ИНН получателя, продолжаем?"_s,
                                          platform::MsgType::Warning)) {
        INN_Resiv->setFocus();
        return false;
    }
    // In this mode the quantities in sgOSU count instead of codes. Row 0 is skipped, and one
    // quantity is enough: cells "", "0" and "5" pass because of the third, while "" and "0" alone
    // are refused.
    if (cboxOSU->isChecked()) {
        bool any = false;
        for (int r = 1; r < sgOSU->RowCount() && !any; ++r) {
            const QString n = sgOSU->Cells(1, r).trimmed();
            any = !n.isEmpty() && n != u"0"_s;
        }
        if (!any) {
            errorBox(
                u"  Ни в одной строке не указано количество кодов, отгружать нечего!\r\nВведите количество "
                u"кодов для отгрузки в одноименную колонку таблицы "_s);
            return false;
        }
    } else if (!gridHoldsCodes(*sgKod)) {
        errorBox(
            u"Не введено ни одного кода маркировки, отгружать нечего!\r\n  Считайте Data Matrix сканером "
            u"или загрузите из csv (pdf)."_s);
        return false;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, Keys::Recipient, edName_Resiv->text());
    AppSettings::write(ini, Keys::Recipient_INN, INN_Resiv->text());
    // With this id in the editor the previously saved document number stays in the settings.
    if (EDO_OutForm->edEDO_id->text() != u"xmlOZ"_s)
        AppSettings::write(ini, Keys::NumberDok, DocNamber->text().trimmed());
    return true;
}

// The fields are read once and that same copy is checked and returned, so the document can't
// differ from what was checked. The sort comes last and touches only the grid; a refused shipment
// keeps its row order.
std::optional<EaesFields> TShipmentTab::CheckShipEaes()
{
    if (!Shoes::CheckInnUot(INN_CZ))
        return std::nullopt;
    const EaesFields f = eaesFields();
    const EaesProblem p = checkEaes(f, sgKod->RowCount());
    if (!p.message.isEmpty()) {
        // A problem that belongs to neither field has no widget to paint or focus, so it is shown
        // as a plain message.
        QWidget* field = p.field == EaesField::DocNamber ? static_cast<QWidget*>(DocNamber)
                         : p.field == EaesField::edGln   ? edGln
                                                         : nullptr;
        if (field)
            refuseField(field, p.message);
        else
            errorBox(p.message);
        return std::nullopt;
    }
    platform::ScopedHourglass busy;
    // SortKode needs somewhere to put its count of repeats; the value isn't used here.
    int repeats = 0;
    SortKode(sgKod, 1, true, repeats);
    return f;
}

EaesFields TShipmentTab::eaesFields() const
{
    // The values are matched to the struct by position. Five of them are strings, so swapping two
    // would still compile and put them in the wrong fields.
    return {INN_CZ->text(),  INN_Resiv->text(), cbContryEAES->currentText(), edGln->text(), DocNamber->text(),
            DateDoc->date(), DateOtgr->date()};
}

QByteArray TShipmentTab::JsonShipEaes(const EaesFields& f) const
{
    QStringList codes;
    codes.reserve(sgKod->RowCount());
    // Codes start at row 0, since sgKod has no title row of its own; its captions are in sgKodZ.
    // The order of the codes is the order of the grid.
    for (int r = 0; r < sgKod->RowCount(); ++r)
        codes << sgKod->Cells(1, r);
    return Shoes::JsonShipEaes(f, codes);
}

// The recipient goes under a key of its own, so switching modes brings back the right one. The
// country is stored as a position in the list, not as a name, and therefore depends on the list
// the product group supplied.
void TShipmentTab::SaveShipEaesParams()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, Keys::EaesCountry, QString::number(cbContryEAES->currentIndex()));
    AppSettings::write(ini, Keys::EaesGLN, edGln->text());
    AppSettings::write(ini, Keys::EaesINN_Resiver, INN_Resiv->text());
    AppSettings::write(ini, Keys::EaesEAES, u"1"_s);
}

// Both branches set the button caption themselves, because cbEDOClick, which the change of cbEDO
// triggers, leaves it alone while the grid is empty.
void TShipmentTab::ckbEaESClick()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    if (ckbEaES->isChecked()) {
        cbOSU->setChecked(false);
        pOsuShip->hide();
        pEAES->show();
        cbEDO->setChecked(false);
        btnSheepGoods->setText(u"Отправить в ГИС МТ"_s);
        lbINN_Resiv->setText(u"ID получателя"_s);
        // The limit is raised before the text is set: under the domestic limit of 12 a saved
        // 14-character id would be cut to its first 12 characters.
        INN_Resiv->setMaxLength(14);
        Shoes::PaintRequired(INN_Resiv, false);
        INN_Resiv->setText(AppSettings::read(ini, Keys::EaesINN_Resiver));
        edName_Resiv->hide();
        nameRowShown(tsShipment, edName_Resiv, false);
        const int country = AppSettings::readInt(ini, Keys::EaesCountry);
        // The saved position may come from a longer list. With two countries, 0 and 1 are
        // accepted, while 2 or -1 leaves the current choice.
        if (country >= 0 && country < cbContryEAES->count())
            cbContryEAES->setCurrentIndex(country);
        edGln->setText(AppSettings::read(ini, Keys::EaesGLN));
        // Setting the index from code doesn't emit the signal this handler is connected to, so the
        // GLN field is updated by hand.
        cbContryEAESSelect();
    } else {
        pOsuShip->show();
        pEAES->hide();
        cbEDO->setChecked(true);
        btnSheepGoods->setText(u"Создать УПД на отгрузку"_s);
        lbINN_Resiv->setText(u"ИНН получателя"_s);
        edName_Resiv->show();
        nameRowShown(tsShipment, edName_Resiv, true);
        edName_Resiv->setText(AppSettings::read(ini, Keys::Recipient));
        INN_Resiv->setMaxLength(12);
        INN_Resiv->setText(AppSettings::read(ini, Keys::Recipient_INN));
    }
}

void TShipmentTab::cbContryEAESSelect()
{
    // The name is compared rather than the position, because a product group can replace the list.
    const bool belarus = cbContryEAES->currentText() == kBelarus;
    edGln->setVisible(belarus);
    lGln->setVisible(belarus);
}

void TShipmentTab::edGlnKeyUp()
{
    Shoes::PaintRequired(edGln, edGln->text().trimmed().size() != 13);
}

// ---------------------------------------------------------------------------
// The code check for a Wildberries warehouse

namespace {

// Element i stands for grid row i. Only the code is loaded; the remaining members are filled by
// the check. Writing back and removing rows both rely on this numbering.
std::vector<Row> readRows(const platform::StringGrid& g)
{
    std::vector<Row> rows(size_t(g.RowCount()));
    for (int r = 0; r < g.RowCount(); ++r)
        rows[size_t(r)].code = g.Cells(kColCode, r);
    return rows;
}

// The code column isn't written, so the codes stay as scanned. The grid must already have kColumns
// columns.
void writeRows(platform::StringGrid& g, const std::vector<Row>& rows)
{
    g.beginUpdate();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int row = int(i);
        g.setCells(kColStatus, row, r.status);
        g.setCells(kColError, row, r.error);
        g.setCells(kColOwnerInn, row, r.ownerInn);
        g.setCells(kColOwnerName, row, r.ownerName);
        g.setCells(kColProduct, row, r.productName);
        g.setCells(kColMark, row, QString(r.mark));
        g.setCells(kColGroup, row, r.group);
    }
    g.endUpdate();
}

// A count of zero leaves the panel as ClearError left it. The caller's text ends with an open
// bracket that is closed here: a count of 3 gives "(3 шт.)". A locked box stays ticked and can't
// be changed by the user.
void showReason(QWidget* panel, QLabel* label, QCheckBox* box, const QString& text, int n, bool locked)
{
    if (n <= 0)
        return;
    panel->show();
    label->setText(text + QString::number(n) + u" шт.)"_s);
    box->setChecked(true);
    box->setEnabled(!locked);
}

} // namespace

// The work is done on a copy of the rows, which is written back to the grid at set points. Local
// marks come first, then the operator's answers batch by batch, then the status marks, the summary
// and the user's choices. Rows are removed only at the end, so a failed request or a cancelled
// dialog leaves all the codes in the grid.
bool TShipmentTab::CheckKodShipment()
{
    if (sgKod->ColCount() < kColumns)
        sgKod->setColCount(kColumns);
    std::vector<Row> rows = readRows(*sgKod);
    TMessageForm& form = *MessageForm;
    // The form is shared between runs, so the reasons of an earlier check are cleared first.
    form.ClearError();
    const int repeats = markLocal(rows);
    // Written before the exchange is tested, so the local findings show in the grid even when no
    // request can be made.
    writeRows(*sgKod, rows);

    if (!Shoes::TrueApiOn) {
        errorBox(u"Для отгрузки по ЭДО необходимо настроить прямой обмен с ГИС МТ"_s);
        return false;
    }

    // The added one covers an incomplete batch and keeps the maximum above zero; a progress bar
    // with the range 0 to 0 would show a busy indicator instead.
    ProgressBar1->setRange(0, int(rows.size() / kBatch) + 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const CodeIndex index(rows);
    for (const QByteArray& body : statusBatches(rows)) {
        const SUZ_Unit::TrueApiAnswer status =
            CisQueries::GetInfoCIS(body, Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
        const int code = status.code;
        const QString& answer = status.answer;
        QString failure;
        if (code != 200) {
            failure = u"ОШИБКА ("_s + QString::number(code) + u") при получении информации о кодах"_s +
                      u"\r\nПопробуйте сформировать УПД позже"_s;
        } else if (!readStatusAnswer(answer.toUtf8(), rows, index)) {
            errorBox(u"ОШИБКА!\r\nНе удалось получить информацию по кодам\r\nПопробуйте проверить позже"_s);
            failure = u"Не удалось получить данные из ГИС МТ"_s;
        }
        // One failed batch ends the whole check, since the later marks need the status of the
        // whole list. What earlier batches returned is still written to the grid.
        if (!failure.isEmpty()) {
            ProgressBar1->hide();
            writeRows(*sgKod, rows);
            errorBox(failure);
            return false;
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        platform::pumpEvents();
    }
    ProgressBar1->hide();

    if (sgKodZ->ColCount() < kColumns)
        sgKodZ->setColCount(kColumns);
    sgKodZ->setCells(kColStatus, 0, u"Статус"_s);
    sgKodZ->setCells(kColError, 0, u"Описание ошибки"_s);
    sgKodZ->setCells(kColOwnerInn, 0, u"ИНН Владельца"_s);
    sgKodZ->setCells(kColOwnerName, 0, u"Владелец"_s);
    sgKodZ->setCells(kColProduct, 0, u"Наименование в ЧЗ"_s);
    sgKodZ->setCells(kColGroup, 0, u"Товарная группа"_s);

    // Runs after the last batch, when the answers for the whole list are in.
    markStatus(rows, INN_CZ->text().trimmed());
    writeRows(*sgKod, rows);
    CorrektColumn();

    const Summary s = summarize(rows, repeats);
    showReason(form.pDuble, form.lbDuble, form.cbDuble, u"Обнаружены повторяющиеся коды ("_s, s.repeats,
               true);
    showReason(form.pDlina, form.lbDlina, form.cbDlina, u"Длина кода меньше минимального ("_s, s.length,
               true);
    showReason(form.pSimbol, form.lbSimbol, form.cbSimbol, u"Не допустимые символы в кодах ("_s, s.chars,
               true);
    showReason(form.pOz, form.lbOZ, form.cbOZ, u"Владелец КИЗ уже Wildberries (передавали УПД ранее) ("_s,
               s.ownerWb, true);
    showReason(form.pVibil, form.lbVibil, form.cbVibil, u"Коды выбыли из оборота ("_s, s.withdrawn, false);
    // Set outside showReason so that a zero replaces the number from the previous run.
    form.lbVibilKol->setText(QString::number(s.withdrawn));
    showReason(form.pBrak, form.lbBrak, form.cbBrak, u"Коды не найдены в ГИС МТ ("_s, s.notFound, true);
    showReason(form.pNanes, form.lbNanes, form.cbNanes,
               u"Коды в статусе НАНЕСЕН (требуется ввести в оборот) ("_s, s.applied, true);
    showReason(form.pError, form.lbError, form.cbError, u"Коды в недопустимом статусе ("_s, s.status, true);
    showReason(form.pVlad, form.lbVlad, form.cbVlad, u"Вы не являетесь владельцем кодов ("_s, s.otherOwner,
               false);
    form.lbVladKol->setText(QString::number(s.otherOwner));
    // When nothing is marked the user isn't asked and the list goes on as it is.
    if (s.anyMarked()) {
        form.lbItogKol->setText(QString::number(s.stays));
        form.lbItog->setText(QString::number(s.stays) + u" шт."_s);
        form.pItog->show();
        if (form.ShowModal() != QDialog::Accepted) {
            CodeGridKind::hold(CodeGridKind::Kind::CZ);
            return false;
        }
        // Only these two reasons have unlocked boxes, so only they depend on the user's decision.
        keepChoices(rows, form.cbVibil->isChecked(), form.cbVlad->isChecked());
    }

    {
        // The rows the UPD may carry, in their order; the others leave the grid.
        platform::ScopedHourglass busy;
        std::vector<QStringList> kept;
        kept.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].mark != kStays)
                continue;
            QStringList cells = sgKod->Rows(int(i));
            // The choices changed the rows in memory but weren't written back, so the copied cells
            // may still hold the old mark.
            cells[kColMark] = QString(kStays);
            kept.push_back(std::move(cells));
        }
        // Kept rows are copied out before the grid shrinks, then laid down from the top: of rows 0
        // to 4 with 1 and 3 dropped, rows 0, 2 and 4 become 0, 1 and 2. The grid is left with at
        // least one row, which btnClearClick deals with when nothing was kept.
        if (kept.size() != rows.size()) {
            sgKod->beginUpdate();
            sgKod->setRowCount(std::max<int>(1, int(kept.size())));
            for (size_t i = 0; i < kept.size(); ++i)
                sgKod->setRows(int(i), kept[i]);
            sgKod->endUpdate();
        }
        if (kept.empty()) {
            btnClearClick();
            platform::prompt().showMessage(u"Не осталось ни одного кода для отгрузки"_s);
            return false;
        }
    }
    // Moved rows bring their old numbers along, so column 0 is numbered again from 1.
    for (int r = 0; r < sgKod->RowCount(); ++r)
        sgKod->setCells(0, r, QString::number(r + 1));
    if (lbItog)
        lbItog->setText(QString::number(sgKod->RowCount()));
    return true;
}
