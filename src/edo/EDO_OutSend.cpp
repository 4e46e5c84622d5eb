// The outgoing UPD window's bottom buttons: saving the UPD as a file, uploading it to
// EDO lite as a draft or signing and sending it, its print form, and the view and
// check of its codes.
#include "common/GtinList.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoCodeLoad.h"
#include "edo/EdoLite.h"
#include "edo/EdoParties.h"
#include "edo/EdoSettings.h"
#include "edo/EdoTables.h"
#include "edo/MessageForm.h"
#include "edo/SignForm.h"
#include "edo/UpdMarket.h"
#include "edo/UpdSend.h"
#include "operator/SUZ_Form.h"
#include "platform/AtomicFile.h"
#include "platform/Desktop.h"
#include "platform/FormatSettings.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What a seller's id must start with for fetchSellerEdoId and the save and upload checks; a match
// further inside the id is not enough.
const QString kLitePrefix = u"2LT-"_s;

// The decimal separator of the system's formats, passed to the helpers that read numbers out of
// the document lines.
QChar sep()
{
    return platform::systemFormats().decimalSeparator;
}

// Each caller compares the answer with OK, so Cancel and any other result count as a refusal.
platform::ModalResult ask(const QString& text, platform::MsgType type = platform::MsgType::Warning)
{
    return EDO_OUT::MessageDlgCenter(text, type, platform::Button::OK | platform::Button::Cancel);
}

QString mainText(QLineEdit* e)
{
    return e ? e->text() : QString();
}

} // namespace

// ---- checks before a UPD leaves the window

bool TEDO_OutForm::CheckKizQuantity()
{
    // CheckParties is not run for the "xmlOZ_null" key, so the buyer's id has to be tested here.
    if (edEdoB->text().trimmed().isEmpty()) {
        EDO_OUT::MessageDlgCenter(u"ОШИБКА!\r\nВы не указали идентификатор ЭДО ОЗОНА"_s,
                                  platform::MsgType::Error, platform::Button::OK);
        edEdoB->setFocus();
        return false;
    }
    const EDO_OUT::KizQuantity check = EDO_OUT::CheckKizLines(lines(), sep());
    // Lines without codes and lines whose quantity does not match are two separate questions.
    // Refusing the first ends the check before the second is asked; with neither problem nothing
    // is asked.
    if (check.withoutCodes > 0 &&
        ask(EDO_OUT::WithoutCodesQuestion(check.withoutCodes)) != platform::ModalResult::OK)
        return false;
    if (check.mismatches > 0)
        return ask(EDO_OUT::MismatchQuestion(check.list)) == platform::ModalResult::OK;
    return true;
}

void TEDO_OutForm::setSignerRow()
{
    if (!SignForm)
        return;
    // The label is changed only while the row is shown; a hidden row keeps its old text.
    const auto row = [](bool shown, const QString& label) {
        SignForm->pPost->setVisible(shown);
        if (shown)
            SignForm->lbPost_OGRN->setText(label);
    };
    // Format index 1 or a 10-digit INN asks for the post. Otherwise a 15-digit OGRN hides the row,
    // and any other length asks for that number. For example, format index 0, a 12-digit INN and
    // an empty OGRN give "ОГРН ИП:".
    if (cbFormatSF->currentIndex() == 1 || edSellerINN->text().size() == 10)
        row(true, u"Должность:"_s);
    else if (edOGRN->text().size() == 15)
        row(false, {});
    else
        row(true, u"ОГРН ИП:"_s);
}

void TEDO_OutForm::renumberIfSorted()
{
    // Without a sort the numbers still follow the rows. After one they are rewritten as 1, 2, 3
    // from the first row under the header, so the document is numbered as the user sees it.
    if (EDO_OUT::SortClicks == 0)
        return;
    for (int r = 1; r < sgEDO->RowCount(); ++r)
        sgEDO->setCells(colNom, r, QString::number(r));
}

bool TEDO_OutForm::fetchSellerEdoId()
{
    // The old id is replaced before the answer is judged. If the new one lacks the prefix, the
    // edit is marked red and the caller must stop.
    edEdo->setText(EDO_OUT::GetEdoIdTrueApi(edSellerINN->text(), Shoes::TokenCRPT));
    if (!edEdo->text().startsWith(kLitePrefix)) {
        platform::prompt().showMessage(
            u"Не удалось получить идентификатор ЭДО лайт\r\nЗаполните его самостоятельно"_s);
        edEdo->setFocus();
        paintEdoId(edEdo, true);
        return false;
    }
    paintEdoId(edEdo, false);
    return true;
}

bool TEDO_OutForm::offerOzonCheck()
{
    if (edKM->text().isEmpty())
        edKM->setText(u"0"_s);
    // Text that is not a number converts to 0, so the check is not offered for it, just as for an
    // empty field.
    if (edKM->text().trimmed().toLongLong() != 0 &&
        ask(EDO_OUT::OzonCheckQuestion()) == platform::ModalResult::OK) {
        // The temporary key makes sbSkanEDOClick run the code check and keep this window open. An
        // empty key afterwards is the sign from checkOzonCodes that the user gave up.
        edEDO_id->setText(u"xmlOZ_OK"_s);
        sbSkanEDOClick();
        if (edEDO_id->text().isEmpty())
            return false;
    }
    // Restored whether the check ran or was declined, because buildDocument picks its writer by
    // this key.
    edEDO_id->setText(u"xmlOZ"_s);
    return true;
}

bool TEDO_OutForm::confirmOzonLines()
{
    int without = 0;
    for (int r = 1; r < sgEDO->RowCount(); ++r)
        if (const QString kiz = sgEDO->Cells(colKiz, r); kiz.isEmpty() || kiz == u"0")
            ++without;
    return without == 0 || ask(EDO_OUT::WithoutCodesQuestion(without)) == platform::ModalResult::OK;
}

bool TEDO_OutForm::buildDocument(QString& fileName, QString& text, bool& ownWriter)
{
    // The key selects the writer: four market keys rework the text in Shoes::DataText, and
    // anything else is written from the window's own fields. ownWriter reports the second case, so
    // the caller knows whether the chosen kinds are worth storing.
    const QString key = edEDO_id->text();
    UpdDocument doc = document();
    UpdResult result;
    ownWriter = false;
    if (key == u"xmlWB") {
        result = EDO_OUT::TextXmlEdoWB(doc, Shoes::DataText);
    } else if (key == u"xmlOZ") {
        result = EDO_OUT::TextXmlEdoOZ(doc, Shoes::DataText);
    } else if (key == u"xmlOZ_null") {
        QStringList gridCodes;
        // Row 0 is read too: unlike sgEDO, this grid is walked from its first row.
        if (MainParts && MainParts->sgKod)
            for (int r = 0; r < MainParts->sgKod->RowCount(); ++r)
                gridCodes << MainParts->sgKod->Cells(1, r);
        const QString inn = MainParts ? mainText(MainParts->INN_CZ) : QString();
        result = EDO_OUT::PrepareMarketUpdXml(doc, Shoes::DataText, gridCodes,
                                              EdoSettings::readOzonIds(inn, EDO_OUT::MarketGtins(gridCodes)));
    } else if (key == u"xmlDM") {
        const QString opened = MainParts && MainParts->sBarPanel1 ? MainParts->sBarPanel1->text() : QString();
        result = EDO_OUT::UpdatePricesXml(doc, Shoes::DataText, opened);
    } else {
        ownWriter = true;
        if (cbFormatSF->currentIndex() == 0)
            TextXmlEdo(doc, fileName, text);
        else
            TextXmlEdo503(doc, fileName, text);
        edGuid->setText(doc.edGuid);
        return !text.isEmpty();
    }
    // The writers work on a local copy of the document, so its identifier is put back into the
    // window. sbSaveDocClick uses it for the file name.
    edGuid->setText(doc.edGuid);
    fileName = result.fileName;
    text = result.text;
    if (!result.error.isEmpty()) {
        EDO_OUT::MessageDlgCenter(result.error, platform::MsgType::Error, platform::Button::OK);
        // Text left beside an error is dropped, so the method returns false and nothing partial is
        // saved or uploaded.
        text.clear();
    }
    return !text.isEmpty();
}

// Stores the two selected indexes under the seller's INN; FormActivate reads them back for buyers
// that are not marketplaces. Without an INN there is no section to write to.
void TEDO_OutForm::writeKinds()
{
    const QString inn = edSellerINN->text().trimmed();
    if (inn.isEmpty())
        return;
    AppSettings::write(inn, AppSettings::nameOf(EdoSettings::SFVid),
                       QString::number(cbVidDoc->currentIndex()));
    // An empty selection is -1 and is stored as 0; index 3 is stored as 3.
    AppSettings::write(inn, AppSettings::nameOf(EdoSettings::SFOborot),
                       QString::number(std::max(0, cbOborot->currentIndex())));
}

void TEDO_OutForm::nextDocNumber()
{
    if (!MainParts)
        return;
    // The number moves on in the main window, for the next document; the one shown here in
    // edNamberSF stays.
    if (QLineEdit* number = MainParts->docNumberEdit())
        number->setText(Shoes::NewNamberSF(mainText(MainParts->INN_CZ), number->text()));
}

// ---- "Сохранить УПД в xml"

void TEDO_OutForm::sbSaveDocClick()
{
    // The cell being edited is taken and the totals recomputed, as a click in the grid does.
    sgEDOClick();
    platform::pumpEvents();
    const QString key = edEDO_id->text();
    // After an upload the key is the document's id, which is not in this list, so the button then
    // does nothing.
    static const QStringList saved{QString(),  u"xmlOZ"_s,   u"xmlDM"_s,
                                   u"xmlWB"_s, u"vikupWB"_s, u"xmlOZ_null"_s};
    if (!saved.contains(key))
        return;
    // These two keys skip the party check, the question about the seller's id and the signer
    // window.
    const bool ownSource = key != u"xmlOZ_null" && key != u"xmlDM";
    if (key == u"xmlOZ_null" && !CheckKizQuantity())
        return;
    if (ownSource) {
        if (!CheckParties())
            return;
        renumberIfSorted();
        const QString inn = edSellerINN->text().trimmed();
        // Without an INN there is no stored answer to read, so the setting's default decides
        // whether to ask.
        const QString warn = inn.isEmpty() ? AppSettings::defaultOf(EdoSettings::SFWarning)
                                           : AppSettings::read(inn, EdoSettings::SFWarning);
        if (warn == u"YES" && !edEdo->text().startsWith(kLitePrefix)) {
            platform::PromptRequest r;
            r.kind = platform::PromptRequest::Kind::Choice;
            r.caption = u"Не верный идентификатор ЭДО Лайт"_s;
            r.text = u"ВНИМАНИЕ!\r\nОтгрузка возможна только по ЭДО лайт а Вы указали идентификатор другого "
                     u"оператора\r\nЗаполнить идентификатор продавца данными ЭДО лайт?"_s;
            r.type = platform::MsgType::Confirmation;
            r.choices = {u"ДА"_s, u"НЕТ"_s, u"БОЛЬШЕ НЕ НАПОМИНАТЬ"_s};
            const int choice = platform::prompt().ask(r).choice;
            // The first choice fetches a new id and stops the save if that fails. The second marks
            // the id red and goes on saving with it. Anything else stores "NO" for this INN, so
            // the question is not repeated for that seller.
            if (choice == 0) {
                if (!fetchSellerEdoId())
                    return;
            } else if (choice == 1) {
                paintEdoId(edEdo, true);
            } else {
                // The close box counts as "БОЛЬШЕ НЕ НАПОМИНАТЬ".
                paintEdoId(edEdo, false);
                if (!inn.isEmpty())
                    AppSettings::write(inn, AppSettings::nameOf(EdoSettings::SFWarning), u"NO"_s);
            }
        }
    }
    if (key == u"xmlOZ") {
        if (!offerOzonCheck() || !confirmOzonLines())
            return;
    }
    if (ownSource && SignForm) {
        SignForm->setCaption(u"Сохранение УПД в xml"_s);
        setSignerRow();
        // The signer window is shared with the signing path, so its save button is relabelled for
        // this call. It is restored straight after ShowModal, before the result is tested, so that
        // a cancelled save leaves it restored too.
        QPushButton* b = SignForm->bbSave;
        b->setText(u"Сохранить УПД в xml для загрузки в ЭДО"_s);
        b->setFixedWidth(294);
        b->setToolTip(u"Сохранить УПД в формате xml для загрузки в кабинете оператора ЭДО"_s);
        const int result = SignForm->ShowModal();
        b->setText(u"Сохранить черновик"_s);
        b->setFixedWidth(141);
        b->setToolTip(u"Сохранить черновик в ЭДО Лайт без подписания"_s);
        if (result == int(platform::ModalResult::No) || result == int(platform::ModalResult::Cancel))
            return;
    }
    QString fileName, text;
    bool ownWriter = false;
    if (!buildDocument(fileName, text, ownWriter))
        return;
    if (ownWriter)
        writeKinds();
    const QString version = edVersUPD->text();
    // For versions 5.02 and 5.03 the writer's own file name is proposed. Otherwise the name is put
    // together from the buyer's id, the seller's id, the date and edGuid, which buildDocument has
    // just set.
    const QString proposed = version == u"5.02" || version == u"5.03"
                                 ? fileName
                                 : u"ON_NSCHFDOPPRMARK_"_s + edEdoB->text() + u"_"_s + edEdo->text() +
                                       u"_"_s + dpDateSF->date().toString(u"yyyyMMdd"_s) + u"_"_s +
                                       edGuid->text();
    QString chosen =
        platform::prompt().saveFile(QString(), u"XML-данные (*.xml)|*.xml"_s, QString(), proposed);
    if (chosen.isEmpty())
        return;
    chosen = platform::withExtension(chosen, u".xml"_s);
    // Only a new document uses up a number, and only after a file has been chosen, so a cancelled
    // dialog leaves the number as it was.
    if (key.isEmpty())
        nextDocNumber();
    // The draft goes into a folder of the user's: a save cut short leaves no copy
    // there that a later save does not clear away.
    if (!platform::writeUserFile(chosen, EDO_OUT::UpdBytes(text) + "\r\n")) {
        platform::prompt().showMessage(u"Не удалось записать файл "_s + chosen);
        return;
    }
    platform::prompt().showMessage(u"Черновик УПД успешно записан в файл "_s + chosen);
}

// ---- "Подписать УПД"

void TEDO_OutForm::sbSignOUTClick()
{
    // The cell being edited is taken and the totals recomputed, as a click in the grid does.
    sgEDOClick();
    platform::pumpEvents();
    const QString key = edEDO_id->text();
    if (key == u"xmlDM")
        return;
    // With one of these keys the document has not been uploaded yet. Any other key is taken as the
    // id of a document EDO lite already holds, and that one is signed directly.
    static const QStringList sources{QString(), u"xmlWB"_s, u"xmlOZ"_s, u"xmlOZ_null"_s, u"vikupWB"_s};
    if (sources.contains(key)) {
        // False also covers a document stored as a draft, which must not go on to signing.
        if (!uploadDocument())
            return;
    }
    signHeld();
}

bool TEDO_OutForm::uploadDocument()
{
    const QString key = edEDO_id->text();
    // A single condition picks the check by key: quantities for "xmlOZ_null", parties for the
    // rest.
    if (key == u"xmlOZ_null" ? !CheckKizQuantity() : !CheckParties())
        return false;
    // Stricter than saving to a file: here the user cannot keep another operator's id, and must
    // fetch a matching one or stop.
    if (!edEdo->text().startsWith(kLitePrefix)) {
        if (ask(u"Прямая отгрузка возможна только по ЭДО лайт а Вы указали идентификатор другого ЭДО\r\n"
                u"Заполнить идентификатор продавца данными из ЭДО лайт?"_s) != platform::ModalResult::OK) {
            edEdo->setFocus();
            paintEdoId(edEdo, true);
            return false;
        }
        if (!fetchSellerEdoId())
            return false;
    }
    renumberIfSorted();
    if (key == u"xmlOZ" && (!offerOzonCheck() || !confirmOzonLines()))
        return false;
    if (!SignForm)
        return false;
    SignForm->setCaption(u"Подписание исходящего документа"_s);
    setSignerRow();
    const int result = SignForm->ShowModal();
    if (result == int(platform::ModalResult::No) || result == int(platform::ModalResult::Cancel))
        return false;
    // Ignore is the signer window's result for storing without a signature.
    const bool draft = result == int(platform::ModalResult::Ignore);

    // Held in an optional so that it can be ended by reset() before a message box appears; an
    // early return ends it as well.
    std::optional<platform::ScopedHourglass> hourglass(std::in_place);
    QString fileName, text;
    bool ownWriter = false;
    // A writer that refused has told the user; nothing empty is uploaded.
    if (!buildDocument(fileName, text, ownWriter))
        return false;
    const QString answer = EDO_OUT::PostOutgoingEDO(EDO_OUT::UpdBytes(text), fileName, Shoes::TokenCRPT);
    if (answer.trimmed().isEmpty()) {
        hourglass.reset();
        platform::prompt().showMessage(u"Не удалось загрузить файл информации продавца. Попробуйте позже"_s);
        return false;
    }
    // The answer is either an error text, recognised by this phrase and shown as it is, or the id
    // of the new document.
    if (answer.contains(u"Ошибка (")) {
        hourglass.reset();
        platform::prompt().showMessage(answer);
        return false;
    }
    // From here on the key is the document's id: signHeld and sbViewPdfClick fetch by it, and
    // pressing the sign button again does not upload a second copy.
    edEDO_id->setText(answer);
    sbViewPdf->show();
    pPdf->show();
    // The number is used up as soon as the upload is accepted, for a draft too.
    nextDocNumber();
    hourglass.reset();
    writeKinds();
    if (draft) {
        platform::prompt().showMessage(u"Черновик УПД успешно сохранен в ЭДО лайт"_s);
        return false;
    }
    return true;
}

void TEDO_OutForm::signHeld()
{
    std::optional<platform::ScopedHourglass> hourglass(std::in_place);
    const QString id = edEDO_id->text();
    // The document is signed and sent as the bytes EDO lite gave, never re-encoded.
    const QByteArray content = EDO_OUT::GetOutgoingContentEDO(id, Shoes::TokenCRPT);
    if (content.isEmpty()) {
        hourglass.reset();
        platform::prompt().showMessage(u"Не удалось получить документ для подписания"_s);
        return;
    }
    // Without SUZ_Form the signature stays empty and takes the same path as a failed signing.
    const QString signature = SUZ_Form ? SUZ_Form->CreateSign(content) : QString();
    if (signature.isEmpty()) {
        hourglass.reset();
        platform::prompt().showMessage(u"Не удалось подписать документ. Проверьте ЭЦП"_s);
        return;
    }
    QString refusal;
    if (!EDO_OUT::PostOutgoingSignature(id, signature, Shoes::TokenCRPT, refusal)) {
        hourglass.reset();
        platform::prompt().showMessage(refusal);
        return;
    }
    hourglass.reset();
    platform::prompt().showMessage(u"Документ отгрузки успешно подписан и отправлен по ЭДО"_s);
    // Prices are stored after the signature has been accepted, so a document that was refused does
    // not change them.
    storePrices();
}

void TEDO_OutForm::storePrices()
{
    if (!MainParts)
        return;
    const QString caption = MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
    const QString path = GtinList::storeFile(caption, Shoes::KodTG, mainText(MainParts->INN_CZ));
    // No path means there is no store for this group and INN, and nothing is written.
    if (path.isEmpty())
        return;
    MyIniFiles::TIniFile store(path);
    const std::vector<UpdLine> l = lines();
    for (const EDO_OUT::StoredPrice& p : EDO_OUT::PricesToStore(l, sep())) {
        AppSettings::write(store, p.gtin, EdoSettings::StorePrice, p.price);
        AppSettings::write(store, p.gtin, EdoSettings::StoreSno, p.sno);
    }
    // The marketplace ids and articles of the goods are kept for this buyer alone.
    if (edClientINN->text() != QLatin1String(EDO_OUT::kOzonInn))
        return;
    for (const UpdLine& line : l) {
        // The GTIN is the section name, so a line without one has nowhere to go. If a GTIN occurs
        // on several lines, the last line's values remain.
        if (line[colGtin].isEmpty())
            continue;
        AppSettings::write(store, line[colGtin], EdoSettings::StoreOzonId, line[colOzonId]);
        AppSettings::write(store, line[colGtin], EdoSettings::StoreOzonArt, line[colCode]);
    }
}

// ---- "Просмотр pdf"

void TEDO_OutForm::sbViewPdfClick()
{
    const QString id = edEDO_id->text();
    const QByteArray pdf = EDO_OUT::GetOutgoingPrint(id, Shoes::TokenCRPT);
    if (pdf.isEmpty())
        return;
    // The print form goes to a cache folder of the home under the id reduced to a
    // plain file name, never beside the program under a name from outside.
    const QString dir = platform::homePath(u"cache/edo"_s);
    QSaveFile f(QDir(dir).filePath(EdoLite::SafeFileName(id) + u".pdf"_s));
    // The conditions run from left to right, so the folder exists before the file is opened.
    // QSaveFile puts the file in place at commit, so a short write leaves no partial pdf under
    // this name.
    if (!QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit()) {
        platform::prompt().showMessage(u"Не удалось сохранить pdf-документ"_s);
        return;
    }
    platform::openDocument(f.fileName());
}

// ---- "Просмотр кодов"

void TEDO_OutForm::sbSkanEDOClick()
{
    QStringList* list = Shoes::SharedList;
    if (!list || list->isEmpty() || !MainParts) {
        platform::prompt().showMessage(u"В выбранном документе отсутствуют коды маркировки"_s);
        return;
    }
    const QString key = edEDO_id->text();
    const bool check = key == u"xmlOZ_OK";
    // The main window receives this document's buyer, number and date before its codes are loaded
    // there.
    if (key == u"xmlOZ" || check) {
        if (QLineEdit* inn = MainParts->receiverInnEdit())
            inn->setText(edClientINN->text());
        if (QLineEdit* name = MainParts->receiverNameEdit())
            name->setText(edClient->text());
        if (QLineEdit* number = MainParts->docNumberEdit())
            number->setText(edNamberSF->text());
        if (QDateEdit* date = MainParts->docDateEdit())
            date->setDate(dpDateSF->date());
        if (check)
            MainParts->showShipmentTab();
    }
    // In the view by position the shared list itself is cut down to the records of the selected
    // line, so this must come before the loading.
    if (cbVidEDO->currentText() == u"Позиция")
        EDO_OUT::KeepLineRecords(*list, sgEDO->Cells(colNom, sgEDO->Row()));
    if (!EDO_OUT::LoadEdoCodes(*MainParts, *list, EDO_OUT::CodeLoadView::CodeView))
        return;
    MainParts->refreshCommandState();
    if (!Shoes::TokenCRPT.isEmpty())
        MainParts->GoodToken();
    // A plain view closes this window so that the codes can be seen in the main one. During a
    // check it stays open, because offerOzonCheck continues after the return.
    if (!check) {
        reject();
        if (SUZ_Form)
            SUZ_Form->close();
        return;
    }
    checkOzonCodes();
}

void TEDO_OutForm::checkOzonCodes()
{
    // The check has to finish before the grid is read, as the statuses and owners below are taken
    // from its rows.
    MainParts->btnCheckClick();
    const platform::StringGrid& grid = *MainParts->sgKod;
    QStringList statuses, owners;
    // Both lists grow by one per row, so the same index in each refers to the same code.
    for (int r = 0; r < grid.RowCount(); ++r) {
        statuses << grid.Cells(3, r);
        owners << grid.Cells(12, r);
    }
    // A check that left a code without a status (no answer, a block that failed) or
    // with the refusal's "ERROR" did not check it: nothing is dropped on its word.
    if (std::any_of(statuses.cbegin(), statuses.cend(), [](const QString& s) {
            const QString status = s.trimmed();
            return status.isEmpty() || status == u"ERROR";
        })) {
        platform::prompt().showMessage(u"Не удалось проверить статус кодов. Коды из документа не удалены"_s);
        return;
    }
    if (!MessageForm)
        return;
    TMessageForm& m = *MessageForm;
    m.ClearError();
    const EDO_OUT::CodeReasons found =
        EDO_OUT::CountReasons(statuses, owners, MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString());
    // A reason with no codes is hidden and also unticked, so a tick from an earlier check does not
    // remain on a hidden panel. With three codes found, the label ends in "(3 шт.)".
    const auto reason = [](QWidget* panel, QCheckBox* box, QLabel* label, int count, const QString& text) {
        panel->setVisible(count > 0);
        box->setChecked(count > 0);
        if (count > 0)
            label->setText(text + u" ("_s + QString::number(count) + u" шт.)"_s);
    };
    reason(m.pOz, m.cbOZ, m.lbOZ, found.ozon, u"Владелец КИЗ уже ОЗОН (передавали УПД ранее)"_s);
    reason(m.pVlad, m.cbVlad, m.lbVlad, found.owner, u"Вы не являетесь владельцем кодов"_s);
    reason(m.pError, m.cbError, m.lbError, found.status, u"Коды в недопустимом статусе"_s);
    reason(m.pVibil, m.cbVibil, m.lbVibil, found.retired, u"Коды выбыли из оборота"_s);
    // With nothing found the key stays as it is, and offerOzonCheck carries on with the document.
    if (!found.any())
        return;
    if (m.ShowModal() == int(platform::ModalResult::OK)) {
        FormShow();
        return;
    }
    // The empty key tells offerOzonCheck that the user declined, which stops the save or upload
    // that started the check.
    edEDO_id->clear();
    reject();
}
