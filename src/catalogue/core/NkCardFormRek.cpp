// The full attributes of the listed cards: the list becomes a working table with a
// row per card and the cards are appended to the participant's GTIN list file.
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"
#include "common/GtinList.h"
#include "common/Hosts.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QFile>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// How much of the catalogue's words on a failed portion the export's message shows.
constexpr qsizetype kShownReason = 500;
} // namespace

void TNkCardForm::sbRekClick()
{
    sgNK->setColCount(m_profile.rek.columns);
    sgNK->setFixedCols(0);
    sgNK->setColWidths(1, 400);
    sgNK->setCells(1, 0, u"Наименование"_s);
    const int n = m_profile.rek.portion > 0 ? m_profile.rek.portion
                                            : std::clamp(udKolGs->value(), 1, NkCardRek::kMaxPortion);
    const int rows = sgNK->RowCount();
    pb1->setRange(1, n < rows ? rows / n : 2);
    pb1->setValue(1);
    pb1->show();
    pStatNK->hide();
    // The added packaging levels belonged to the card in the editor, which the fetch replaces.
    if (m_profile.switches.rekClearsPackaging)
        sbClearUpakClick();
    auto busy = std::make_unique<platform::ScopedHourglass>();

    m_goodIdRows.clear();
    m_rekRead.clear();
    for (int r = rows - 1; r >= 1; --r)
        m_goodIdRows.insert(sgNK->Cells(6, r), r);
    const QString base = Hosts::NationalCatalogue();
    const QString token = host.token ? host.token() : QString();
    // Why each GTIN of a portion that brought nothing did not go, by the GTIN.
    QHash<QString, QString> why;
    const auto request = [&](const QStringList& portion) {
        const NK_ALL::Answer a = NkCardRek::RequestOwnCardsByGtins(base, portion.join(u';'), token);
        pb1->setValue(pb1->value() + 1);
        platform::pumpEvents();
        const RekAnswer read = ParseRekNK(a.text);
        // An answer of 200 without cards counts as failed in a group that tells it (its
        // texts "rekEmpty" and "rekUnreadable"); elsewhere its cards are merely left out.
        const QString told = read == RekAnswer::Empty ? u"rekEmpty"_s : u"rekUnreadable"_s;
        if (a.code == 200 && (read == RekAnswer::Read || !m_profile.texts.contains(told)))
            return;
        // The catalogue's own words when it gave some, else those of the code or of
        // the answer that could not be read; a long page of errors by its beginning.
        QString words = NK_ALL::ResultErrorsText(a.text).trimmed().replace(u"\r\n"_s, u"; "_s);
        if (words.isEmpty() && a.code != 200)
            words = NkCardKit::HttpResultText(m_profile, a.code);
        else if (words.isEmpty())
            words = m_profile.text(told);
        const QString reason = u"("_s + QString::number(a.code) + u") "_s + words.left(kShownReason);
        for (const QString& gtin : portion)
            why.insert(gtin, reason);
    };
    QStringList portion;
    for (int r = 1; r < rows; ++r) {
        portion << sgNK->Cells(1, r);
        if (portion.size() == n) {
            request(portion);
            portion.clear();
        }
    }
    if (!portion.isEmpty())
        request(portion);
    m_goodIdRows.clear();

    // A portion that brought nothing is told in one message for the whole export: how
    // many cards came, and every GTIN that did not with the reason of its portion, in
    // the table's order. Cards an answer merely leaves out stay as quiet as ever then.
    QStringList missed;
    QString lastReason;
    for (int r = 1; r < rows && !why.isEmpty(); ++r) {
        if (m_rekRead.contains(r))
            continue;
        const QString gtin = sgNK->Cells(1, r);
        const QString reason = why.value(gtin, m_profile.text(u"rekNotInAnswer"_s));
        if (missed.isEmpty() || reason != lastReason)
            missed << reason + u":\r\n"_s + gtin;
        else
            missed.last() += u", "_s + gtin;
        lastReason = reason;
    }
    const int read = int(m_rekRead.size());
    m_rekRead.clear();

    busy.reset();
    pb1->reset();
    pb1->hide();
    sbRek->hide();
    NkCardKit::FitColumns(*sgNK, 1, m_profile.sizes.hideBelow);
    TitleRekNK();
    sgNK->viewport()->update();
    ModeNK = u"TK"_s;
    AutoSizeSgNK(0);
    if (!missed.isEmpty())
        platform::prompt().showMessage(
            m_profile.text(u"rekPartly"_s)
                .arg(QString::number(read), QString::number(rows - 1), missed.join(u"\r\n"_s)));
    // A group whose list file names no fields keeps no list of its cards.
    if (!m_profile.rek.fields.isEmpty())
        SaveRekTxt();
    if (pUpac)
        pUpac->hide();
    if (sgNK->RowCount() > 1) {
        sgNK->setRow(1);
        sgNKClick();
    }
    // The map "rek", "bulkPanels" "hidden": the group's table of read attributes offers
    // no bulk sending. Hidden last, since fitting the table and loading its first row
    // show the panels of a working table.
    if (m_profile.maps.value(u"rek"_s).value(u"bulkPanels"_s) == "hidden"_L1)
        for (QWidget* w : {static_cast<QWidget*>(pDraft), static_cast<QWidget*>(pModerat),
                           static_cast<QWidget*>(pSignAll)})
            w->hide();
}

TNkCardForm::RekAnswer TNkCardForm::ParseRekNK(const QString& answer)
{
    QList<NkCardAnswers::Card> cards;
    // The portion's rows stay as they were when the answer brought no cards.
    if (answer.isEmpty())
        return RekAnswer::Empty;
    if (!NkCardAnswers::ReadCards(answer, cards) || cards.isEmpty())
        return RekAnswer::Unreadable;
    if (m_goodIdRows.isEmpty())
        for (int r = sgNK->RowCount() - 1; r >= 1; --r)
            m_goodIdRows.insert(sgNK->Cells(6, r), r);
    if (sgNK->ColCount() < m_profile.rek.columns)
        sgNK->setColCount(m_profile.rek.columns);
    for (const NkCardAnswers::Card& card : cards) {
        const int row = m_goodIdRows.value(card.goodId, -1);
        if (row < 1 || row >= sgNK->RowCount())
            continue;
        sgNK->setRow(row);
        QStringList cells = sgNK->Rows(row);
        NkCardRek::ApplyCard(m_profile, card, CardStatusText(card.status), cells);
        sgNK->setRows(row, cells);
        m_rekRead.insert(row);
    }
    return RekAnswer::Read;
}

bool TNkCardForm::SaveRekTxt()
{
    const QString inn = host.inn ? host.inn() : QString();
    const QString path =
        GtinList::listFile(host.groupCaption ? host.groupCaption() : QString(), Shoes::KodTG, inn);
    const auto refuse = [&](const QString& why) {
        platform::prompt().showMessage(u"Не удалось записать список GTIN "_s + path + u"\r\n"_s + why);
        return false;
    };
    if (path.isEmpty())
        return refuse(u"Проверьте ИНН участника"_s);
    QByteArray bytes;
    QFile f(path);
    if (f.exists()) {
        if (f.size() > GtinList::kMaxFileBytes || !f.open(QIODevice::ReadOnly))
            return refuse(u"Файл не читается"_s);
        bytes = f.readAll();
        f.close();
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
    } else {
        bytes = platform::toCp1251(NkCardRek::ListHeader(m_profile.rek)) + "\r\n";
    }
    // A row whose card was not read has no GTIN of its own: it stays out of the list.
    const int gtinCol = m_profile.feed.colGtin;
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        if (sgNK->Cells(gtinCol, r).trimmed().isEmpty())
            continue;
        bytes += platform::toCp1251(NkCardRek::ListLine(m_profile.rek, sgNK->Rows(r), inn)) + "\r\n";
    }
    QString error;
    if (!platform::writeFileAtomically(path, bytes, &error))
        return refuse(error);
    return true;
}

void TNkCardForm::SpeedButton1Click()
{
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = Hosts::NationalCatalogue() + u"/v4/rd-info"_s;
    // The sample goes as the lookup's test always sent it: between doubled braces,
    // its quotes escaped.
    r.body = Shoes::JSONtoString(
                 u"{{\"attr_id\":23557,\"attr_value\":\"ЕАЭС N RU Д-RU.РА01.В.12345/22:::2022-10-06\"}}"_s)
                 .toUtf8();
    r.auth = NK_ALL::Auth::Bearer;
    r.token = host.token ? host.token() : QString();
    r.keepAliveTimeout = 120;
    NK_ALL::Send(r);
}
