/*
 * Carries the codes of the grid from the send button to the order station and keeps the form's
 * expiry and code type controls in step with each other. sbOtchetClick runs the checks in turn,
 * and a false result from one of them ends the attempt. The bodies are built only afterwards,
 * because the status check can remove rows. A single report then goes through sendSingle, a
 * template run through SendUtilReports. The methods share the grid sgKod, the current group in
 * Shoes::KodTG and the combo box indexes, and sendSingle stores by INN the expiry settings that
 * ReadUtilIni restores.
 */
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/UtilisationTabs.h"
#include "operator/SuzOrderHooks.h"
#include "operator/Vocabularies.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

using namespace Qt::StringLiterals;
using platform::MsgType;
using UtilisationReports::Expiry;

namespace {

platform::Prompt& ask()
{
    return platform::prompt();
}

bool isOneOf(const QString& group, std::initializer_list<const char*> groups)
{
    for (const char* g : groups)
        if (group == QLatin1String(g))
            return true;
    return false;
}

// For these groups CheckUtil demands a FIAS id of the place of activity, and sendSingle remembers
// the place after a report is accepted.
bool placeGroup(const QString& group)
{
    return isOneOf(group, {"radio", "gadgets", "softdrinks"});
}

} // namespace

// Reads the rows in grid order at the moment of the call, so a caller after CheckStatusUtil sees
// the reduced grid.
QList<UtilisationReports::Code> TUtilisationTabs::gridCodes() const
{
    QList<UtilisationReports::Code> codes;
    const int rows = sgKod->RowCount();
    codes.reserve(rows);
    for (int row = 0; row < rows; ++row)
        codes.append({sgKod->Cells(1, row), sgKod->Cells(2, row)});
    return codes;
}

// The cast relies on cbVidSrok listing its items in the order of the enum: index 3 is Date, index
// 5 is Template. With nothing selected the index is -1, which is no enum value, so Day stands in
// for it.
Expiry TUtilisationTabs::expiryKind() const
{
    const int i = cbVidSrok->currentIndex();
    return i < 0 ? Expiry::Day : Expiry(i);
}

// ---------------------------------------------------------------------------
// Sending

void TUtilisationTabs::sbOtchetClick()
{
    cbRepSelect();
    // The cheap form check goes first, then the check of the codes, then the optional status
    // query. CheckStatusUtil can delete codes, so a body built before this point could list codes
    // that are no longer in the grid.
    if (!CheckUtil() || !CheckKodUtil())
        return;
    if (cbCheckUtil->isChecked() && !CheckStatusUtil())
        return;
    // Each report is built before the question: what is sent is what was checked.
    if (cbOtchet->currentIndex() == 1) {
        const QString body = singleBody(true);
        if (ask().confirmCenter(u"Вы уверены, что хотите отправить отчет о отбраковке в Честный знак?"_s,
                                MsgType::Warning))
            sendSingle(true, body);
        return;
    }
    // Any choice but Template means one set of dates for the whole grid and so one report.
    // Template takes the dates from the rows and may give several bodies, all confirmed with one
    // question.
    if (cbVidSrok->currentIndex() != int(Expiry::Template)) {
        const QString body = singleBody(false);
        if (ask().confirmCenter(u"Вы уверены, что хотите отправить отчет о нанесении? "_s))
            sendSingle(false, body);
        return;
    }
    TitleSgUtil();
    platform::pumpEvents();
    const QStringList bodies = utilReportBodies();
    if (ask().confirmCenter(u"Вы уверены, что хотите отправить отчеты о нанесении? "_s))
        SendUtilReports(bodies);
}

QString TUtilisationTabs::singleBody(bool dropout)
{
    if (dropout)
        return DropoutJson();
    // The division mark replaces the ordinary body only when the group is radio, the box is ticked
    // and the code of the divided goods is filled in. A ticked box with an empty field falls
    // through to JsonUtil.
    if (Shoes::KodTG == u"radio"_s && cbDivCode->isChecked() && !edBigCode->text().trimmed().isEmpty())
        return JsonDivisionMark();
    return JsonUtil();
}

void TUtilisationTabs::sendSingle(bool dropout, const QString& body)
{
    // INN and group are copied before the request for the same reason as the place below: the
    // settings written after the answer must belong to the report that was sent, not to what the
    // form shows by then.
    const QString inn = INN_CZ->text().trimmed();
    const QString group = Shoes::KodTG;
    // These choices are stored before the request, so they survive a refused report too. A dropout
    // report has no expiry settings and leaves the stored ones alone.
    if (!dropout) {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        AppSettings::write(ini, inn, AppSettings::Ut_vid, QString::number(cbVidSrok->currentIndex()));
        AppSettings::write(ini, inn, AppSettings::Ut_srok, edSrokDay->text());
        AppSettings::write(ini, inn, AppSettings::Ut_date, dtpSrokGodn->date().toString(u"dd.MM.yyyy"_s));
        AppSettings::write(ini, inn, AppSettings::vetisGuid, acbFias->currentText());
    }
    // The place remembered is the one this report carries: the fields are read before
    // the request, since its wait runs the event loop and the user may edit them.
    using DocumentsSettings::PlaceKey;
    const std::pair<PlaceKey, QString> place[] = {{PlaceKey::Fias, acbFiasUtil->currentText().trimmed()},
                                                  {PlaceKey::Kpp, acbKppUtil->currentText().trimmed()},
                                                  {PlaceKey::Adres, acbAdresUtil->currentText().trimmed()}};
    // The optional lets the hourglass end before the receipt question, through reset, while the
    // early returns below drop it by leaving the scope.
    std::optional<platform::ScopedHourglass> hourglass;
    hourglass.emplace();
    if (!SuzOrders)
        return;
    const QString id =
        dropout ? SuzOrders->KillReportApplication(body) : SuzOrders->NewReportApplication(body);
    // An empty id means no report was taken. Nothing enters the report list, and the place and the
    // last report stay as they were stored.
    if (id.isEmpty())
        return;

    // One timestamp serves the report list, the combo box item and the code file, so the three
    // records of a report agree.
    const QDateTime now = QDateTime::currentDateTime();
    ReportList::addReport(id, now);
    const QString item = id + u'=' + ReportList::listTime(now);
    // A dropout report is added to the listed reports and selected. A utilisation report replaces
    // the list, and its item is also stored as the last report of this INN.
    if (dropout) {
        cbRep->addItem(item);
        cbRep->setCurrentIndex(cbRep->count() - 1);
    } else {
        cbRep->clear();
        cbRep->addItem(item);
        cbRep->setCurrentIndex(0);
        cbRepSelect();
        MyIniFiles::TIniFile ini(platform::settingsFile());
        AppSettings::write(ini, inn, AppSettings::LastReport, item);
        // The place is stored by INN and group together, so each group keeps its own. Empty fields
        // are skipped and do not overwrite an earlier value.
        if (placeGroup(group) && !inn.isEmpty()) {
            for (const auto& [key, value] : place)
                if (!value.isEmpty())
                    DocumentsSettings::writePlace(ini, inn, key, group, value);
        }
        if (CodeGridKind::current().packingWeights) {
            CodeGridKind::hold(CodeGridKind::Kind::CZ);
            // The open cell editor is closed before editing is switched off, so no edit is left
            // pending when the reported codes become read-only. From here on a click selects whole
            // rows and the column widths are fixed.
            sgKod->closeCellEditor();
            sgKod->setEditable(false);
            sgKod->setSelectionBehavior(QAbstractItemView::SelectRows);
            sgKod->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            // The code list of the report goes into Logs, the folder created when
            // it is missing.
            QStringList lines;
            for (const UtilisationReports::Code& c : gridCodes())
                lines << c.code + c.tail;
            ReportList::writeReportCodes(id, now, lines);
        }
    }
    platform::pumpEvents();
    // The order station gets one second before the status is asked, so the message can show the
    // state of a report that was registered only just now.
    platform::pumpWait(1000);
    const QString status = SuzOrders->ReportInfo(id);
    hourglass.reset();
    askForReceipt(dropout, id, status);
}

void TUtilisationTabs::askForReceipt(bool dropout, const QString& id, const QString& status)
{
    const QString kind = dropout ? u"Отчет о отбраковке "_s : u"Отчет о нанесении "_s;
    // Processing goes on after this message, so the status shown is only the first one. Polling
    // for the receipt starts only on a yes; a refusal leaves the report sent.
    if (ask().confirmCenter(
            kind + id + u" отправлен. Его статус: "_s + Vocab::ReportStatus(status) +
            u"\r\nОбработка отчета может длиться до 10 минут\r\nВы хотите получить квитанцию по "
            u"завершению?"_s))
        startPolling();
}

QStringList TUtilisationTabs::utilReportBodies() const
{
    QList<UtilisationReports::TemplateRow> rows;
    const int count = sgKod->RowCount();
    rows.reserve(count);
    // Column 3 is left out because it holds the status; the template values start at column 4.
    // splitParts decides by group how many of the four values count.
    for (int row = 0; row < count; ++row)
        rows.append({{sgKod->Cells(1, row), sgKod->Cells(2, row)},
                     sgKod->Cells(4, row),
                     sgKod->Cells(5, row),
                     sgKod->Cells(6, row),
                     sgKod->Cells(7, row)});
    const QString group = Shoes::KodTG;
    const QString inn = INN_CZ->text().trimmed();
    const bool unit = cbTipKod->currentIndex() == 0;
    QStringList bodies;
    // The number of bodies equals the number of distinct value sets. For a two-column group, 100
    // rows with two production dates and one expiry date give two bodies.
    for (const UtilisationReports::Part& part : UtilisationReports::splitParts(group, rows))
        bodies << UtilisationReports::partBody(group, unit, inn, part);
    return bodies;
}

void TUtilisationTabs::SendUtilReports(const QStringList& bodies)
{
    int taken = 0, refused = 0;
    for (const QString& body : bodies) {
        // A refused part does not stop the run: the remaining parts are still sent, because each
        // is a report of its own. Without an order station object the id stays empty and the part
        // counts as refused. With three parts and one empty id the message reads 2 taken and 1
        // refused.
        const QString id = SuzOrders ? SuzOrders->NewReportApplication(body) : QString();
        if (id.isEmpty()) {
            ++refused;
            continue;
        }
        ++taken;
        ReportList::addReport(id, QDateTime::currentDateTime());
    }
    // The closing message says how many parts the order station took and refused.
    const QString counts =
        u"Принято отчетов: "_s + QString::number(taken) + u", отклонено: "_s + QString::number(refused);
    if (refused == 0)
        ask().showMessage(
            u"Все отчеты успешно отправлены. Их обработка может длиться более 10 минут\r\nПроверьте "
            u"статус кодов по истечении указанного промежутка времени\r\n"_s +
            counts);
    else
        ask().showMessage(u"Не все отчеты приняты. "_s + counts +
                          u"\r\nПроверьте статус кодов по истечении 10 минут"_s);
}

// ---------------------------------------------------------------------------
// Checks

bool TUtilisationTabs::CheckUtil()
{
    const QString inn = INN_CZ->text().trimmed();
    // An INN has 10 digits for a legal entity and 12 for an individual. The length is tested
    // before CheckINN so that a missing or cut number gets its own message.
    if (inn.size() != 10 && inn.size() != 12) {
        ask().showMessage(u"Для формирования отчета необходимо заполнить ИНН собственника."_s);
        INN_CZ->setFocus();
        return false;
    }
    if (!Shoes::CheckINN(inn)) {
        ask().showMessage(u"Введен некорректный ИНН собственника"_s);
        platform::paintBase(INN_CZ, QColor(255, 221, 221));
        INN_CZ->setFocus();
        return false;
    }
    if (sgKod->RowCount() > UtilisationReports::kMaxRows) {
        ask().showMessage(u"Количество кодов в отчете не должно превышать 30000\r\nРазделите коды на части и "
                          u"попробуйте снова"_s);
        return false;
    }
    const Expiry kind = expiryKind();
    const bool dropout = cbOtchet->currentIndex() == 1;
    const bool fromTemplate = cbVidSrok->currentIndex() >= 0 && kind == Expiry::Template;
    // The template rows are checked only when they will be used. A dropout report ignores the
    // expiry kind, even if Template is still selected from before.
    if (!dropout && fromTemplate) {
        TitleSgUtil();
        if (!CheckShablonUtil())
            return false;
    }
    // The checks below concern the date, alcohol and place fields, which feed the attributes of a
    // single report for unit codes. Dropout reports and other code types carry no attributes, and
    // a template run takes its values from the grid.
    if (dropout || cbTipKod->currentIndex() != 0 || fromTemplate)
        return true;

    const QString group = Shoes::KodTG;
    if (group == u"bio"_s) {
        const QString vetis = acbFias->currentText().trimmed();
        if (!vetis.isEmpty() && vetis.size() != 36) {
            if (ask().messageDlg(
                    u"Идентификатор площадки в ВЕТИС состоит из 36 символов\r\nВведите корректный "
                    u"идентификатор или запросите его из программы\r\n\r\nЗапросить идентификатор "
                    u"площадки?"_s,
                    MsgType::Confirmation,
                    platform::Button::Yes | platform::Button::No) == platform::ModalResult::Yes)
                bbGetFiasClick();
            // The field is read again because the request may have filled it. A refusal, or an
            // answer that still leaves the wrong length, stops here; 36 characters is the length
            // of a GUID with its hyphens.
            if (acbFias->currentText().trimmed().size() != 36) {
                acbFias->setFocus();
                return false;
            }
        } else if (vetis.isEmpty()) {
            // An empty id is allowed after a confirmation. utilisationBody then leaves out
            // "vetisGuid" rather than sending an empty value.
            if (ask().messageDlg(
                    u"Вы не указали идентификатор площадки в ВЕТИС\r\nЕго заполнение не обязательно "
                    u"только для перемаркировки\r\n\r\nОтправить отчет без идентификатора?"_s,
                    MsgType::Confirmation,
                    platform::Button::Yes | platform::Button::No) != platform::ModalResult::Yes) {
                acbFias->setFocus();
                return false;
            }
        }
    }
    if (group == u"chemistry"_s && edAlk->text().trimmed().isEmpty()) {
        ask().showMessage(
            u"Вы не указали фактическое содержание этилового спирта\r\nВведите его с точностью до "
            u"одного знака после точки или оставьте 0"_s);
        // The field is filled with 0 but the check still fails, so the user sees the value and has
        // to press send again to accept it.
        edAlk->setText(u"0"_s);
        return false;
    }
    if (placeGroup(group)) {
        const QString fias = acbFiasUtil->currentText().trimmed();
        if (fias.size() != 36) {
            const QString first =
                fias.isEmpty()
                    ? u"Вы не указали код ФИАС места осуществления деятельности "_s
                    : u"Код ФИАС места осуществления деятельности должен состоять из 36 символов "_s;
            // Refusing the request ends the check, since the report cannot go on without a place.
            if (!ask().confirmCenter(first +
                                         u"\r\n\r\nЗапросить существующие МОД из профиля честного знака?"_s,
                                     MsgType::Warning))
                return false;
            platform::pumpEvents();
            bbMyModUtilClick();
            platform::pumpWait(1000);
            platform::pumpEvents();
            // The fetched places stay in the lists, so the user picks one of them.
            const int places = acbAdresUtil->count();
            if (places >= 2) {
                ask().showMessage(
                    u"У Вас описано "_s + QString::number(places) +
                    u" существующих МОД\r\nВыберите нужное по адресу и повторите отправку отчета"_s);
                return false;
            }
            // Even a single fetched place stops the sending: the address has to be looked at
            // first, and the next press passes with the FIAS field filled.
            if (places == 1) {
                ask().showMessage(
                    u"Место осуществления деятельности (МОД) получено\r\nПроверьте адрес и повторите отправку отчета"_s);
                return false;
            }
            // Reached when the request listed no place. The check then goes on only if the FIAS
            // field holds some text after ReadModIni.
            ClearModFields();
            ReadModIni();
            if (acbFiasUtil->currentText().isEmpty())
                return false;
        }
    }
    const QDate today = QDate::currentDate();
    // One day ahead is allowed: on 10 March a date of 11 March passes and 12 March is refused.
    // After the reset to today edSrokDayExit recounts the expiry date, which was derived from the
    // refused date.
    if (dtpProduce->date() > today.addDays(1)) {
        ask().showMessage(u"Дата производства не может быть позднее текущей даты + 1 день"_s);
        dtpProduce->setDate(today);
        edSrokDayExit();
        return false;
    }
    // isHidden tells whether the panel itself was hidden, not whether it can be seen right now, so
    // the test does not depend on which tab is open. Without the panel, or with a kind that has no
    // date field, there is no expiry date to compare.
    if (pSrokGodn->isHidden() || kind == Expiry::None || kind == Expiry::Template)
        return true;
    if (dtpSrokGodn->date() < dtpProduce->date()) {
        ask().showMessage(u"Срок годности не может быть раньше даты производства"_s);
        dtpSrokGodn->setDate(today);
        // Switching to the Date kind matters because the counted kinds keep the expiry field
        // disabled. cbVidSrokSelect enables it, and the user can correct the date by hand.
        cbVidSrok->setCurrentIndex(int(Expiry::Date));
        cbVidSrokSelect();
        if (dtpSrokGodn->isVisible()) {
            dtpSrokGodn->setFocus();
            // The key press is posted, not sent, so it is handled by the event loop after this
            // method has returned. The event must come from new, because Qt deletes a posted event
            // itself.
            QCoreApplication::postEvent(dtpSrokGodn,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
        }
        return false;
    }
    // Equal dates are legal but often a slip, so they need a confirmation. An amount of 0 days
    // leads here.
    if (dtpSrokGodn->date() == dtpProduce->date())
        return ask().confirmCenter(u"Вы уверены, что срок годности закончится СЕГОДНЯ?"_s);
    return true;
}

bool TUtilisationTabs::CheckKodUtil()
{
    // Columns 3 and 4 take the mark and the reason, so both grids need at least five columns
    // before the cells are written.
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        if (g->ColCount() < 5)
            g->setColCount(5);
    const QString group = Shoes::KodTG;
    int bad = 0;
    const int rows = sgKod->RowCount();
    for (int row = 0; row < rows; ++row) {
        // All rows are checked before the method refuses, so one pass marks each faulty code and
        // the message can give their number.
        const UtilisationReports::CodeFault f =
            UtilisationReports::checkCode(group, sgKod->Cells(1, row), sgKod->Cells(2, row));
        if (f.reason.isEmpty())
            continue;
        sgKod->setCells(3, row, u"ERROR"_s);
        if (!f.tailFault || sgKod->Cells(4, row).isEmpty())
            sgKod->setCells(4, row, f.reason);
        ++bad;
    }
    sgKod->viewport()->update();
    if (bad > 0) {
        sgKodZ->setCells(3, 0, u"Статус"_s);
        sgKodZ->setCells(4, 0, u"Расшифровка ошибки"_s);
        CorrektColumn();
        ask().showMessage(
            u"Не все коды в таблице ("_s + QString::number(bad) +
            u") корректны или не содержат криптографическую часть\r\nУдалите ошибочные и попробуйте "
            u"снова"_s);
        return false;
    }
    CorrektColumn();
    return true;
}

bool TUtilisationTabs::CheckStatusUtil()
{
    // Three columns are enough for the codes, but the status goes to column 3, so both grids are
    // widened to four.
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        if (g->ColCount() < 4)
            g->setColCount(4);
    sgKodZ->setCells(3, 0, u"Статус"_s);
    // Repeats are searched again until none is left; a repeat the user keeps (or a
    // search the user stops) would make that endless, so it ends the check instead.
    for (;;) {
        int repeats = 0;
        const int before = sgKod->RowCount();
        SortKode(sgKod, 1, true, repeats);
        if (repeats == 0)
            break;
        // The row count shows whether the search removed anything. If repeats were found and the
        // grid is no shorter, another pass would find the same ones. With 100 rows and 3 repeats
        // removed, 97 is below 100 and the loop searches again.
        if (sgKod->RowCount() >= before)
            return false;
    }
    refreshCommandState();
    platform::pumpEvents();
    btnCheckClick();
    CorrektColumn();
    // The status query names its own failure; a grid without the status layout
    // holds no statuses to judge.
    if (sgKod->ColCount() <= 16)
        return false;
    // For a dropout report the statuses are queried and shown but not judged; the verdicts below
    // apply to utilisation only.
    if (cbOtchet->currentIndex() == 1)
        return true;

    const int rows = sgKod->RowCount();
    QStringList statuses;
    statuses.reserve(rows);
    for (int row = 0; row < rows; ++row)
        statuses << sgKod->Cells(3, row);
    int notEmitted = 0;
    switch (UtilisationReports::judgeStatuses(statuses, notEmitted)) {
    case UtilisationReports::StatusVerdict::AllApplied:
        ask().messageBox(
            u"ВНИМАНИЕ!\r\nВсе коды уже нанесены. Создавать отчет не требуется\r\n\r\nОсталось ввести "
            u"их в оборот "_s,
            u"Подтверждение ввода в оборот"_s, platform::Button::OK, MsgType::Warning);
        // With all codes applied the next step is putting them into circulation, so the user is
        // taken there and the report is dropped.
        showIntroduction();
        return false;
    case UtilisationReports::StatusVerdict::AllIntroduced:
        ask().messageBox(
            u"ВНИМАНИЕ!\r\nВсе коды уже введены в оборот. Создавать отчет не требуется\r\n\r\nВсе "
            u"необходимые действия проведены. Товар можно отгружать"_s,
            u"Подтверждение готовности к отгрузке"_s, platform::Button::OK, MsgType::Warning);
        return false;
    case UtilisationReports::StatusVerdict::AllEmitted:
        return true;
    case UtilisationReports::StatusVerdict::Mixed:
        break;
    }
    // The number shown is the codes that would be removed, not the ones that stay. Any answer but
    // Yes leaves the grid as it is and stops the sending.
    if (ask().messageBox(u"ВНИМАНИЕ!\r\nЧасть кодов в таблице ("_s + QString::number(notEmitted) +
                             u") не могут находиться в отчете\r\n\r\nУдалить коды в недопустимом статусе?"_s,
                         u"Подтверждение удаления части кодов"_s,
                         platform::Button::Yes | platform::Button::No,
                         MsgType::Confirmation) != platform::ModalResult::Yes)
        return false;
    // The emitted rows are copied out before btnClearClick, because the grid is then refilled from
    // this list. The first cell stays empty until the rows get their new running numbers.
    QList<QStringList> kept;
    for (int row = 0; row < rows; ++row)
        if (statuses.at(row) == u"ЭМИТИРОВАН"_s)
            kept.append({QString(), sgKod->Cells(1, row), sgKod->Cells(2, row), statuses.at(row)});
    btnClearClick();
    sgKod->setColCount(4);
    sgKodZ->setColCount(4);
    // The grid keeps at least one row even when no code is left, and the return value below then
    // stops the report.
    sgKod->setRowCount(std::max<int>(1, int(kept.size())));
    for (int i = 0; i < kept.size(); ++i) {
        kept[i][0] = QString::number(i + 1);
        sgKod->setRows(i, kept.at(i));
    }
    CorrektColumn();
    refreshCommandState();
    // Nothing left to report.
    return !kept.isEmpty();
}

// ---------------------------------------------------------------------------
// Bodies

QString TUtilisationTabs::JsonUtil()
{
    UtilisationReports::UtilFields f;
    f.group = Shoes::KodTG;
    f.unit = cbTipKod->currentIndex() == 0;
    f.produced = dtpProduce->date();
    f.expires = dtpSrokGodn->date();
    f.noExpiry = cbVidSrok->currentIndex() == int(Expiry::None);
    // Texts are passed on as typed, since utilisationBody trims them and picks the fields that the
    // group needs. The expiry date is always filled in; noExpiry and the group decide whether it
    // is sent.
    f.vetisGuid = acbFias->currentText();
    f.batch = edPart->text();
    f.series = edSer->text();
    f.alcohol = edAlk->text();
    f.fiasId = acbFiasUtil->currentText();
    f.kpp = acbKppUtil->currentText();
    f.inn = INN_CZ->text();
    return UtilisationReports::utilisationBody(f, gridCodes());
}

QString TUtilisationTabs::JsonDivisionMark()
{
    return UtilisationReports::divisionMarkBody(Shoes::KodTG, INN_CZ->text(), edBigCode->text(), gridCodes());
}

QString TUtilisationTabs::DropoutJson()
{
    return UtilisationReports::dropoutBody(Shoes::KodTG, Vocab::DropoutReason(cbBrak->currentIndex()),
                                           gridCodes());
}

// ---------------------------------------------------------------------------
// The kind of report and the expiry date

void TUtilisationTabs::cbOtchetChange()
{
    if (cbOtchet->currentIndex() == 1) {
        pTipStatus->hide();
        pSrokGodn->hide();
        pAlk->hide();
        pBrak->show();
        sbOtchet->setText(u"Отправить отчет о отбраковке"_s);
        return;
    }
    pTipStatus->show();
    pBrak->hide();
    sbOtchet->setText(u"Отправить отчет о нанесении"_s);
    // Going back to utilisation lets cbGruppSelect restore the layout of the group first. The
    // alcohol panel is set last, so its visibility follows the group whatever happened before.
    cbGruppSelect();
    pAlk->setVisible(Shoes::KodTG == u"chemistry"_s);
}

void TUtilisationTabs::cbVidSrokSelect()
{
    // The state left by a previous Template choice is undone first: tab closed, production date
    // shown, narrow combo boxes. Each case below then changes only what differs, so the order of
    // choices does not matter.
    DocumentTabKit::setTabShown(tsShablon, false);
    dtpProduce->show();
    lbProduce->show();
    cbTipKod->setFixedWidth(129);
    cbVidSrok->setFixedWidth(129);
    const bool chemistry = Shoes::KodTG == u"chemistry"_s;
    pAlk->setVisible(chemistry && cbOtchet->currentIndex() == 0);
    switch (cbVidSrok->currentIndex()) {
    case int(Expiry::Date):
        edSrokDay->hide();
        dtpSrokGodn->show();
        dtpSrokGodn->setEnabled(true);
        break;
    case int(Expiry::None):
        edSrokDay->hide();
        dtpSrokGodn->hide();
        break;
    case int(Expiry::Template):
        edSrokDay->hide();
        dtpSrokGodn->hide();
        DocumentTabKit::setTabShown(tsShablon, true);
        pages->setCurrentWidget(tsShablon);
        FillSgUtil();
        // For chemistry the template also supplies the production date and alcohol content, so
        // their fields are hidden and the combo boxes widened from 129 to 345 to take the free
        // space.
        if (chemistry) {
            pAlk->hide();
            dtpProduce->hide();
            lbProduce->hide();
            cbTipKod->setFixedWidth(345);
            cbVidSrok->setFixedWidth(345);
        }
        break;
    // Day, Month and Year, and also no selection, come here. The expiry date is shown but locked,
    // because edSrokDayExit works it out from the production date and the amount.
    default:
        edSrokDay->show();
        dtpSrokGodn->show();
        dtpSrokGodn->setEnabled(false);
        edSrokDayExit();
        break;
    }
}

// Recounts the expiry date from the amount. An empty amount leaves the date alone and a text with
// other characters is cleared. For example, 31.01.2025 with 1 month gives 28.02.2025. The kind is
// tested on the raw index, so Date, None, Template and an empty selection never overwrite the
// date.
void TUtilisationTabs::edSrokDayExit()
{
    const QString text = edSrokDay->text().trimmed();
    if (text.isEmpty())
        return;
    if (!Shoes::OnlyDigits(text)) {
        edSrokDay->clear();
        return;
    }
    const int kind = cbVidSrok->currentIndex();
    if (kind != int(Expiry::Day) && kind != int(Expiry::Month) && kind != int(Expiry::Year))
        return;
    dtpSrokGodn->setDate(UtilisationReports::expiryDate(dtpProduce->date(), Expiry(kind), text.toInt()));
}

void TUtilisationTabs::edSrokDayKeyPress(QChar& key)
{
    // isDigit also accepts digits of other scripts, so the second test limits input to 0 to 9.
    // Copy and paste pass below, which means pasted text can hold anything; edSrokDayExit catches
    // that when it runs.
    if (key.isDigit() && key.unicode() < 128)
        return;
    if (key == DocumentTabKit::kBackspace || key == DocumentTabKit::kCopy || key == DocumentTabKit::kPaste)
        return;
    // The key goes back through the reference, and a null character stands for a refused one.
    key = QChar();
}

void TUtilisationTabs::dtpProduceChange()
{
    edSrokDayExit();
}

void TUtilisationTabs::dtpProduceCloseUp()
{
    const QDate today = QDate::currentDate();
    // The same limit as in CheckUtil, applied as soon as the calendar closes. CheckUtil still
    // needs its own test, because a date can be typed without opening the calendar.
    if (dtpProduce->date() <= today.addDays(1))
        return;
    ask().showMessage(u"Дата производства не может быть позднее текущей даты + 1 день"_s);
    dtpProduce->setDate(today);
    edSrokDayExit();
}

// ---------------------------------------------------------------------------
// Code type and the packing switch

void TUtilisationTabs::cbTipKodSelect()
{
    if (cbTipKod->currentIndex() == 0) {
        cbTipKod->setFixedWidth(129);
        dtpProduce->show();
        lbProduce->show();
        // The group's layout of the tab comes back with the group switch.
        cbGruppSelect();
        return;
    }
    // The braced list needs one common type, hence the casts to QWidget. These fields feed the
    // attributes, which utilisationBody leaves out for other code types.
    for (QWidget* w : {static_cast<QWidget*>(pSrokGodn), static_cast<QWidget*>(dtpProduce),
                       static_cast<QWidget*>(lbProduce), pAlk, pNambers})
        w->hide();
    cbTipKod->setFixedWidth(345);
    pFiasUtil->setVisible(Shoes::KodTG == u"softdrinks"_s);
    if (Shoes::KodTG == u"radio"_s)
        pAddFasovka->hide();
}

void TUtilisationTabs::cbAddFasovkaClick()
{
    if (!cbAddFasovka->isChecked()) {
        DocumentTabKit::setTabShown(tsFasovka, false);
        return;
    }
    DocumentTabKit::setTabShown(tsFasovka, true);
    pages->setCurrentWidget(tsFasovka);
    // The focus moves only if the volume field can be seen, as the layout of the tab may have it
    // hidden.
    if (edVolumeUtil->isVisible())
        edVolumeUtil->setFocus();
}

void TUtilisationTabs::ReadUtilIni()
{
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty())
        return;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    bool ok = false;
    const int kind = AppSettings::read(ini, inn, AppSettings::Ut_vid).toInt(&ok);
    // A missing, non-numeric or out-of-range value falls back to Day. The upper bound is the
    // length of the list, so with six items 5 is accepted and 6 is not.
    cbVidSrok->setCurrentIndex(ok && kind >= 0 && kind < cbVidSrok->count() ? kind : int(Expiry::Day));
    edSrokDay->setText(AppSettings::read(ini, inn, AppSettings::Ut_srok));
    const QString stored = AppSettings::read(ini, inn, AppSettings::Ut_date);
    // No stored date gives today, while a stored text that does not parse gives one year from
    // today.
    QDate d = stored.isEmpty() ? QDate::currentDate() : QDate::fromString(stored, u"dd.MM.yyyy"_s);
    if (!d.isValid())
        d = QDate::currentDate().addYears(1);
    dtpSrokGodn->setDate(d);
    // Runs last, when kind, amount and date are all in place. For Day, Month and Year it recounts
    // the expiry date from the stored amount, so the stored date matters mainly for the Date kind.
    cbVidSrokSelect();
}
