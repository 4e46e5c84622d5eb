// The participant's cards listed from the catalogue, and the publication of the
// cards that wait for the participant's signature (all of them, or the one selected).
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardList.h"
#include "common/Hosts.h"
#include "platform/Cp1251.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimeEdit>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fills the card table from the catalogue and sends cards from that table back signed. The listing
// fetches the first page, gathers any further pages into one list, and only then rebuilds sgNK,
// its copy sgNkShad and the status filter. Both signing paths read the GTIN from column 1 of sgNK,
// ask for those cards' documents, sign them through host.sign and send the resulting array.
// Switches in m_profile decide the wording, the questions and the small differences in the
// requests, so one flow serves several product groups.
const QString kCrLf = u"\r\n"_s;
const platform::Buttons kOkCancel = platform::Buttons(platform::Button::OK) | platform::Button::Cancel;

void box(const QString& text)
{
    platform::prompt().showMessage(text);
}

// The status word the catalogue is asked for by the text of a request item; empty for
// "any status" (an item the status table does not know).
QString statusWord(const NkProfile::Profile& p, const QString& item)
{
    // The single table is searched before the multi one and the first match wins, so a caption
    // present in both gives the word of the single table.
    for (const NkProfile::StatusTable* table : {&p.single, &p.multi})
        for (const auto& [word, text] : table->words)
            if (text == item)
                return word;
    return {};
}

// A signed packet the catalogue did not take; a group may word the missing answer on its own.
QString publishFailure(const NkProfile::Profile& profile, int code)
{
    // Only code 0, a request that got no answer, can take the group's own wording; any other code
    // is shown with its number and the general text.
    if (const QString said = profile.maps.value(u"noAnswer"_s).value(u"publish"_s);
        code == 0 && !said.isEmpty())
        return said;
    return u"Ошибка ("_s + QString::number(code) + u") "_s + NkCardKit::HttpResultText(profile, code);
}

} // namespace

// Runs in two halves: first the query, its questions and its error exits, then the rebuilding of
// the table. Nothing in the table changes until lines holds at least one card, so a refused or
// empty request leaves the previous rows in place.
void TNkCardForm::sbGetAllClick()
{
    const NkProfile::Switches& sw = m_profile.switches;
    // The run keeps the window alive while it waits for the catalogue: the button takes
    // no press (a click, Space on it) until the run has ended, so one press asks once.
    if (!sbGetAll->isEnabled())
        return;
    sbGetAll->setEnabled(false);
    // The guard covers every return below, including the early ones after a declined question or a
    // failed request; without it one such exit would leave the button disabled.
    const auto enableAgain = qScopeGuard([this] { sbGetAll->setEnabled(true); });
    // The row count includes the heading row, so more than 1 means there are cards to lose. An
    // empty table is asked about only with askWhenEmpty.
    if (sw.askBeforeList && ModeNK == "TK"_L1 && (sgNK->RowCount() > 1 || sw.askWhenEmpty) &&
        MessageDlgCenter(u"        Вы уверены, что хотите запросить карточки из НК?\r\n"
                         u"Табличная часть будет очищена и заполнена карточками из каталога."_s,
                         platform::MsgType::Warning, kOkCancel) != platform::ModalResult::OK)
        return;
    if (sw.askWhenEmpty)
        lbItog->clear();
    PageControl1->setTabVisible(PageControl1->indexOf(tsSettings), false);
    pErr->hide();
    // Held by pointer so that each exit can drop the wait cursor before it opens a message box,
    // rather than at the end of the method.
    auto busy = std::make_unique<platform::ScopedHourglass>();
    platform::pumpEvents();

    NkCardList::Query q;
    q.startDate = dtpStartGS->date();
    q.stopDate = dtpStopGS->date();
    // With wholeDay the time editors are ignored and the range runs from 00:00:00 of the first
    // date to 23:59:59 of the last.
    q.startTime = m_profile.switches.wholeDay ? QTime(0, 0, 0) : dtpStartTime->time();
    q.stopTime = m_profile.switches.wholeDay ? QTime(23, 59, 59) : dtpStopTime->time();
    q.status = statusWord(m_profile, cbStatusNK->currentText());
    q.apikey = ApiKeyGS;
    q.token = host.token ? host.token() : QString();
    const QString base = Hosts::NationalCatalogue();
    const QStringList& headings = m_profile.views.tnVedGroups;
    const QString none = m_profile.text(u"listNone"_s) + cbStatusNK->currentText();
    // The feed status is asked for only when a feed number is entered; three separate switches
    // decide whether it follows an answer without goods, an empty list or a filled one.
    const auto feedStatus = [this] {
        if (!edFeed->text().isEmpty())
            sbStatusFeedClick();
    };

    // Zeroed before the request and set again only once an answer has been parsed and its total
    // accepted, so the failing exits in between do not leave the total of an earlier list.
    TotalNK = 0;
    const NK_ALL::Answer first = NkCardList::RequestProductList(base, 0, q);
    // Code 413 is kept out of this branch even when errors are described, because it has its own
    // handling below: the total is shown and the settings are opened to narrow the dates. Code 0
    // does end here when the switch is on.
    if (first.code != 200 && first.code != 413 && sw.listErrorsDescribed) {
        busy.reset();
        box(u"Ошибка ("_s + QString::number(first.code) + u") при запросе карточек. Описание: "_s +
            HttpResultText(first.code));
        return;
    }
    if (first.code == 0) {
        busy.reset();
        box(u"Национальный каталог не доступен или отсутствует интернет"_s);
        return;
    }
    if (first.code != 200) {
        busy.reset();
        QString total;
        const QString errors = NkCardList::ErrorLines(first.text, &total);
        if (first.code == 413) {
            box(errors + u"Количество Ваших карточек в Национальном каталоге "_s + total + kCrLf +
                u"Измените диапазон дат запроса в настройках и повторите запрос"_s);
            sbSettingsGSClick();
        } else {
            box(u"Ошибка ("_s + QString::number(first.code) + u") при запросе карточек. "_s +
                HttpResultText(first.code) + kCrLf + errors);
        }
        return;
    }
    QList<NkCardList::CardLine> lines;
    bool noGoods = true;
    int total = 0;
    if (!NkCardList::ParseProductList(first.text, headings, total, lines, &noGoods, sw.firstPageAnywhere)) {
        busy.reset();
        // A group that words an unreadable list itself shows its text alone; the kit's
        // shows the start of the answer after it.
        const QString unreadable = m_profile.text(u"listUnreadable"_s);
        box(m_profile.texts.contains(u"listUnreadable"_s) ? unreadable : unreadable + first.text.left(2000));
        return;
    }
    if (const QString refused = NkCardList::overLargeTotal(total); !refused.isEmpty()) {
        busy.reset();
        box(refused);
        return;
    }
    TotalNK = total;
    if (noGoods) {
        busy.reset();
        box(none);
        if (sw.noGoodsFeedStatus)
            feedStatus();
        return;
    }
    // One page is enough unless the total exceeds the page size. A total equal to the page size
    // stays on one page, unless listEveryPage asks for the rest regardless.
    bool allPages = TotalNK > NkCardList::kPageSize || sw.listEveryPage;
    if (allPages && sw.askManyCards &&
        MessageDlgCenter(u"ВНИМАНИЕ!!!\r\nУ Вас более 1 000 карточек в статусе "_s +
                             cbStatusNK->currentText() + u" ( Всего: "_s + QString::number(TotalNK) +
                             u" )"_s + kCrLf + u"Вы уверены что хотите увидеть их все?"_s,
                         platform::MsgType::Warning, kOkCancel) != platform::ModalResult::OK) {
        // Declining does not cancel the listing: the cards of the first page are already in lines
        // and are shown alone.
        box(u"В таблице будут видимы только 1000 карточек"_s);
        allPages = false;
    }
    if (allPages) {
        // Page 0 is already read, so the loop asks for pages 1 to n. With a page of 1000 and 2500
        // cards n is 2, and the offsets are 1000 and 2000. n is fixed here, although TotalNK may
        // be updated by a later page.
        const int n = TotalNK / NkCardList::kPageSize;
        // The bar starts at 2, moves one step for each page received and one more after the table
        // is filled. With n = 2 the range is 1 to 5 and the value goes 2, 3, 4, 5; a failed page
        // leaves it one step short.
        pb1->setRange(1, n + 3);
        pb1->setValue(2);
        pb1->show();
        for (int j = 1; j <= n; ++j) {
            // The last request can ask for just the remainder: with 2500 cards and a page of 1000,
            // the limit of the second extra page is 500.
            if (j == n && sw.lastPageRest)
                q.limit = TotalNK % NkCardList::kPageSize;
            const NK_ALL::Answer page = NkCardList::RequestProductList(base, j * NkCardList::kPageSize, q);
            if (page.code == 200) {
                int pageTotal = TotalNK;
                if (NkCardList::ParseProductList(page.text, headings, pageTotal, lines))
                    TotalNK = pageTotal;
                else
                    box(u"Ошибка (200) при запросе карточек. "_s + page.text.left(2000));
                pause(m_profile.switches.listPagePause);
                pb1->setValue(pb1->value() + 1);
                platform::pumpEvents();
            } else {
                // A failed later page is reported but does not stop the loop, so the table can
                // hold fewer cards than TotalNK says.
                box(u"Ошибка ("_s + QString::number(page.code) + u") при запросе карточек. "_s +
                    (sw.laterPageDescribed ? u"Описание: "_s : QString()) + HttpResultText(page.code));
            }
        }
    }
    if (lines.isEmpty()) {
        box(none);
        pb1->hide();
        busy.reset();
        if (m_profile.switches.emptyListFeedStatus)
            feedStatus();
        return;
    }

    // From here on the old table is given up. Everything that can end the run early comes before
    // this call.
    ClearSgNk();
    ModeNK = u"AL"_s;
    pStatNK->show();
    sbRek->setVisible(m_profile.flags.rekvizity);
    for (QAction* a : {N1, N2})
        a->setVisible(true);
    nDelKart->setVisible(sw.listDeletes);
    sgNK->beginUpdate();
    sgNK->setColCount(9);
    sgNK->setRowCount(int(lines.size()) + 1);
    const Qt::CaseSensitivity cs = sw.unescapeNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < lines.size(); ++i) {
        const NkCardList::CardLine& l = lines.at(i);
        // The column order is a contract with the rest of the class: the GTIN in column 1 is what
        // the signing methods read, and the titles of the "AL" layout must follow the same nine
        // columns.
        QStringList cells{QString::number(i + 1),
                          l.gtin,
                          NkCardKit::XmlUnescape(l.name, cs),
                          NkCardKit::XmlUnescape(l.brand, cs),
                          CardStatusesText(l.status),
                          CardStatusesText(l.detailed),
                          l.goodId,
                          l.date,
                          l.time};
        if (sw.listBlankCells)
            for (QString& cell : cells)
                if (cell.isEmpty())
                    cell = u" "_s;
        sgNK->setRows(i + 1, cells);
    }
    sgNK->setRows(0, m_profile.layouts.value(u"AL"_s).titles);
    sgNK->endUpdate();
    pb1->setValue(pb1->value() + 1);
    sgNK->setShowGrid(true);
    sgNK->setFixedRows(1);
    sgNK->setFixedCols(1);
    sbDelOne->show();

    // The status filter offers the statuses the list holds, in the profile's order.
    const int col = m_profile.statusColumn;
    cbStatOtbor->clear();
    cbStatOtbor->addItem(m_profile.filterItems.value(0));
    for (const QString& item : m_profile.offeredItems) {
        // The scan stops at the first row that holds the item, so each offered status is added
        // once however many cards have it. The match is by part of the text, since a cell may hold
        // several statuses.
        for (int r = 1; r < sgNK->RowCount(); ++r)
            if (sgNK->Cells(col, r).contains(item)) {
                cbStatOtbor->addItem(item);
                break;
            }
    }
    cbStatOtbor->setCurrentIndex(0);
    AutoSizeSgNK(0);

    // The copy is taken while sgNK still holds the full list with its headings, before
    // cbStatOtborSelect applies the filter.
    sgNkShad->beginUpdate();
    sgNkShad->setColCount(sgNK->ColCount());
    sgNkShad->setRowCount(sgNK->RowCount());
    for (int r = 0; r < sgNK->RowCount(); ++r)
        sgNkShad->setRows(r, sgNK->Rows(r));
    sgNkShad->endUpdate();
    // The panels of the bulk actions follow the list (archived cards take no part).
    cbStatOtborSelect();
    if (sw.moderateErrorsOnList) {
        // Cards that need changes go to moderation too, once a list is read.
        QString errors, archived;
        for (const auto& [word, caption] : m_profile.multi.words) {
            if (word == "errors"_L1)
                errors = caption;
            if (word == "archived"_L1)
                archived = caption;
        }
        // The test for an empty caption matters: every string contains the empty one, so a profile
        // without an "errors" word would otherwise match any row that is not archived.
        for (int r = 1; r < sgNK->RowCount() && !errors.isEmpty(); ++r)
            if (sgNK->Cells(col - 1, r) != archived && sgNK->Cells(col, r).contains(errors))
                pModerat->show();
    }

    busy.reset();
    pb1->reset();
    pb1->hide();
    lbItog->setText(QString::number(sgNK->RowCount() - 1));
    pSearsh->show();
    platform::pumpEvents();
    if (sw.filledListFeedStatus)
        feedStatus();
}

// Goes through the waiting rows in packets of ten: documents are requested, signed and sent for
// one packet before the next is collected. What is left over goes as a last, shorter packet. With
// 23 waiting cards the loop sends two packets and the code after it sends 3 cards.
void TNkCardForm::sbSignAllClick()
{
    const QString waiting = u"Ожидает подписания"_s;
    const int col = m_profile.statusColumn;
    // findText gives -1 when the list holds no such status; the filter is then left as it is and
    // the rows are judged by their own text.
    const int offered = m_profile.switches.signFiltersFirst ? cbStatOtbor->findText(waiting) : -1;
    if (offered >= 0) {
        cbStatOtbor->setCurrentIndex(offered);
        cbStatOtborSelect();
    }
    // A group whose statuses are one text each takes only the rows that say exactly so.
    const auto awaits = [&](int r) {
        return m_profile.switches.filterExact ? sgNK->Cells(col, r) == waiting
                                              : sgNK->Cells(col, r).contains(waiting);
    };
    // Two counts are kept because a cell may hold the waiting status along with others: such a row
    // adds to holding, unless filterExact is on, but never to exact. Only holding decides whether
    // there is work; the switch picks which one sizes the bar.
    int exact = 0, holding = 0;
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        holding += awaits(r) ? 1 : 0;
        exact += sgNK->Cells(col, r) == waiting ? 1 : 0;
    }
    if (holding == 0) {
        box(u"Нет доступных карточек для публикации"_s);
        return;
    }
    pb1->setRange(0, m_profile.switches.signCountsHolding ? holding : exact);
    pb1->setValue(0);
    pb1->show();
    if (!m_profile.switches.signKeepsResults)
        mmErr->clear();
    pErr->show();
    platform::pumpEvents();
    auto busy = std::make_unique<platform::ScopedHourglass>();

    const QString base = Hosts::NationalCatalogue();
    const QString token = host.token ? host.token() : QString();
    // A group whose documents are asked with the operator's token alone never sends its key.
    const QString documentsKey = m_profile.request(u"documents"_s).auth == "bearer"_L1 ? QString() : ApiKeyGS;
    const NK_ALL::LogRecord documentsLog =
        NkCardKit::RequestLog(m_profile, u"documents"_s, NK_ALL::LogRecord::Publication);
    const NK_ALL::LogRecord publishLog =
        NkCardKit::RequestLog(m_profile, u"publish"_s, NK_ALL::LogRecord::Publication);
    // Counts packets, not cards: one is added for a packet skipped, unsigned, not accepted, or
    // answered with errors. The closing message depends on it.
    int refused = 0;
    const auto stopBar = [&] {
        busy.reset();
        pb1->reset();
        pb1->hide();
        platform::pumpEvents();
    };
    // Also hides the results panel, so it is for endings with nothing to read there; stopBar alone
    // leaves the answers in view.
    const auto finish = [&] {
        stopBar();
        pErr->hide();
        platform::pumpEvents();
    };
    // Sends a signed packet; false when the catalogue refused it.
    const auto upload = [&](const QByteArray& array) {
        const NK_ALL::Answer a = NkCardList::SendSignedCards(base, array, token, publishLog);
        QString message;
        if (a.code == 200) {
            message = signedMessage(a.text);
            // A packet the catalogue answered with errors was not signed whole.
            QString signedText, errorsText;
            NkCardList::ReadSignAnswer(a.text, signedText, errorsText);
            // The error list comes as text with its brackets, so an empty one, "[]", has two
            // characters and does not count, while "[5]" has three and does.
            if (errorsText.trimmed().size() > 2)
                ++refused;
        } else {
            message = publishFailure(m_profile, a.code);
            ++refused;
        }
        mmErr->appendPlainText(message);
        return a.code == 200;
    };
    // The documents of a packet, signed: the array, or why not.
    const auto signPacket = [&](const QByteArray& answer, QByteArray& array) {
        QList<NkCardList::Document> documents;
        if (!NkCardList::ReadDocuments(answer, documents))
            return NkCardList::Signed::Failed;
        return NkCardList::BuildSignedCardArray(documents, host.sign, array);
    };

    const auto packetBody = [this](const QStringList& gtins) {
        QByteArray body = NkCardList::DocumentRequestBody(gtins);
        if (m_profile.switches.signAllLineEnd)
            body += "\r\n";
        return body;
    };
    QStringList packet;
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        if (!awaits(r))
            continue;
        packet << sgNK->Cells(1, r);
        if (packet.size() < 10)
            continue;
        const NK_ALL::Answer docs =
            NkCardList::RequestCardDocuments(base, packetBody(packet), documentsKey, token, documentsLog);
        // Emptied before the answer is looked at, because several branches below continue with the
        // next row. A packet left full would be requested again with one more card added.
        packet.clear();
        if (docs.code != 200) {
            // No answer at all ends the run without a question. Any other failing code lets the
            // user skip this packet and go on. Packets sent earlier stay sent in either case.
            if (docs.code == 0) {
                box(u"Сервер Честного знака не доступен или отсутствует интернет\r\nПовторите попытку позднее"_s);
                stopBar();
                return;
            }
            if (MessageDlgCenter(u"ВНИМАНИЕ!!!\r\nОшибка "_s + QString::number(docs.code) + u" ("_s +
                                     HttpResultText(docs.code) +
                                     u") при получении xml карточек товаров\r\n"_s +
                                     u"Продолжаем подписание?"_s,
                                 platform::MsgType::Warning, kOkCancel) == platform::ModalResult::OK) {
                ++refused;
                continue;
            }
            stopBar();
            return;
        }
        // Steps by ten cards and is held to the maximum, since the maximum may be the exact count,
        // which can be smaller than the number of rows being sent.
        pb1->setValue(std::min(pb1->maximum(), pb1->value() + 10));
        platform::pumpEvents();
        pause(500);
        QByteArray array;
        if (signPacket(docs.bytes, array) != NkCardList::Signed::Array) {
            // A packet whose answer lists no document is as unsigned as one whose
            // signature failed.
            if (MessageDlgCenter(
                    u"ВНИМАНИЕ!!!\r\nНе получилось подписать карточки\r\nПродолжаем подписание?"_s,
                    platform::MsgType::Warning, kOkCancel) != platform::ModalResult::OK) {
                finish();
                return;
            }
            ++refused;
            continue;
        }
        platform::pumpEvents();
        upload(array);
        pause(1000);
    }
    if (!packet.isEmpty()) {
        const NK_ALL::Answer docs =
            NkCardList::RequestCardDocuments(base, packetBody(packet), documentsKey, token, documentsLog);
        QByteArray array;
        // The last packet has nothing after it to continue with, so a failed request and a failed
        // signature share one message and the run ends without a question.
        if (docs.code != 200 || signPacket(docs.bytes, array) != NkCardList::Signed::Array) {
            MessageDlgCenter(u"Ошибка при подписании карточек"_s, platform::MsgType::Error,
                             platform::Button::OK);
            finish();
            return;
        }
        pause(500);
        upload(array);
        if (refused == 0)
            box(u"Все карточки успешно подписаны"_s);
    }
    if (refused > 0) {
        box(u"Не все карточки подписаны. Пакетов с ошибкой: "_s + QString::number(refused) +
            u". Ответы каталога в окне результатов"_s);
        // The catalogue's answers stay in view.
        stopBar();
    } else {
        finish();
    }
    if (m_profile.flags.rekvizity && m_profile.switches.signFetchesAfter) {
        sbRekClick();
        platform::pumpEvents();
    }
}

// Turns the catalogue's answer into the text shown to the user, for both the packets and the
// single card. Unless the profile's signedWords is "signed", the two lists are shown as they came,
// brackets included.
QString TNkCardForm::signedMessage(const QString& answer) const
{
    QString signedText, errorsText;
    NkCardList::ReadSignAnswer(answer, signedText, errorsText);
    if (m_profile.switches.signedWords != "signed"_L1)
        return u"Карточки успешно опубликованы, подписаны "_s + signedText + kCrLf + u", с ошибками "_s +
               errorsText;
    // The lists as the answer writes them, less their brackets.
    const auto inner = [](const QString& list) {
        // Turns "[12, 15]" into "12, 15" and "[]" into an empty string, which drops that half of
        // the message. The length test covers a list missing from the answer.
        return list.size() >= 2 ? list.mid(1, list.size() - 2) : QString();
    };
    const QString ok = inner(signedText), failed = inner(errorsText);
    QString message;
    if (!ok.isEmpty())
        message = u"Карточки "_s + ok + u" успешно подписаны и опубликованы"_s;
    if (!failed.isEmpty())
        message += (message.isEmpty() ? QString() : kCrLf) + u"Не удалось подписать "_s + failed;
    if (message.isEmpty())
        message = u"Каталог не сообщил, какие карточки подписаны"_s;
    return message;
}

// Signs and publishes the selected card alone, building the document request here instead of
// through RequestCardDocuments. Results and errors are shown in message boxes, not in mmErr.
void TNkCardForm::N4Click()
{
    // Row 0 is the heading, so the first card is row 1; with no valid selection nothing is sent.
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    namespace jt = platform::jsontext;
    using json = nlohmann::json;
    const QString base = Hosts::NationalCatalogue();
    const QString token = host.token ? host.token() : QString();
    const NK_ALL::LogRecord publishLog =
        NkCardKit::RequestLog(m_profile, u"publish"_s, NK_ALL::LogRecord::Publication);
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = base + u"/v3/feed-product-document"_s;
    // The body goes as one line of a text list, with its line break where the group sends one.
    r.body = NkCardList::DocumentRequestBody({sgNK->Cells(1, row)});
    if (m_profile.switches.signOneLineEnd)
        r.body += "\r\n";
    r.auth = NK_ALL::Auth::Bearer;
    r.token = token;
    r.keepAliveTimeout = 300;
    r.log = NkCardKit::RequestLog(m_profile, u"signOne"_s, NK_ALL::LogRecord::None);
    r.maxAnswerBytes = NkCardList::kMaxDocumentBytes;
    const bool asReceived = m_profile.switches.signOneAsReceived;
    // Signing as received needs the untouched bytes of the answer, because a signature covers
    // exact bytes and a conversion to text and back could change them.
    r.keepBytes = asReceived;
    const NK_ALL::Answer a = NK_ALL::Send(r);
    if (const QString said = m_profile.maps.value(u"noAnswer"_s).value(u"signOne"_s);
        a.code == 0 && !said.isEmpty()) {
        box(said);
        return;
    }
    if (a.code != 200) {
        box(u"Ошибка ("_s + QString::number(a.code) + u") "_s + HttpResultText(a.code));
        return;
    }
    const std::optional<json> doc = jt::parse(asReceived ? QString::fromUtf8(a.bytes) : a.text);
    const json& result = doc ? jt::member(*doc, "result") : jt::member(json(), "result");
    if (!doc || !result.is_object()) {
        box(u"Произошла ошибка при разборе ответа. Попробуйте позже."_s);
        return;
    }
    // The documents are signed in the single-byte code page, as this path always did,
    // unless the group signs them as received.
    QList<NkCardList::Document> documents;
    const json& xmls = jt::member(result, "xmls");
    if (asReceived) {
        // An empty list is not a parse error: the answer may carry only errors, and those are
        // still shown at the end of the method.
        if (xmls.is_array() && !xmls.empty() && !NkCardList::ReadDocuments(a.bytes, documents)) {
            box(u"Произошла ошибка при разборе ответа. Попробуйте позже."_s);
            return;
        }
    } else if (xmls.is_array()) {
        // The size is checked before any document is copied or converted, so an oversized answer
        // is refused whole.
        if (xmls.size() > size_t(NkCardList::kMaxDocuments)) {
            box(u"Произошла ошибка при разборе ответа. Попробуйте позже."_s);
            return;
        }
        for (const json& x : xmls)
            documents.append({jt::text(x, "goodId"), platform::toCp1251(jt::text(x, "xml"))});
    }
    if (!documents.isEmpty()) {
        QByteArray array;
        if (NkCardList::BuildSignedCardArray(documents, host.sign, array) == NkCardList::Signed::Array) {
            const NK_ALL::Answer sent = NkCardList::SendSignedCards(base, array, token, publishLog);
            if (sent.code == 200) {
                box(signedMessage(sent.text));
            } else {
                box(publishFailure(m_profile, sent.code));
            }
        }
    }
    // Looked at even after a successful publication, because one answer can hold both documents
    // and errors.
    const json& errors = jt::member(result, "errors");
    if (errors.is_array() && !errors.empty()) {
        const QString lineEnd = m_profile.switches.signErrorsCrLf ? kCrLf : u"\n"_s;
        QString text;
        int n = 0;
        for (const json& e : errors)
            if (++n <= 100)
                text += jt::text(e, "message") + lineEnd;
        box(u"Ошибки при подписании карточек: "_s + lineEnd + text);
    }
}
