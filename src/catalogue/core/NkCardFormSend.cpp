// Checking and sending the card form's tables and its one card, the feed status,
// and a catalogue card looked up by its GTIN into the editors.
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardFeed.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkEditorTools.h"
#include "common/Hosts.h"
#include "platform/StoppablePauses.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const platform::Buttons kOkCancel = platform::Buttons(platform::Button::OK) | platform::Button::Cancel;
const QString kUnit = u"Единица товара"_s;
const QString kKit = u"Комплект"_s;
const QString kTech = u"Техническая карточка"_s;
const QString kSet = u"Набор"_s;

void box(const QString& text)
{
    platform::prompt().showMessage(text);
}

QString code(int c)
{
    return QString::number(c);
}

// A date cell that converts as day.month.year; the zero date counts as none.
bool validDate(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), u"d.M.yyyy"_s);
    return d.isValid() && d != QDate(1899, 12, 30);
}

// The question before a sending of the whole table: a warning, or where the group asks
// so, a confirmation.
platform::MsgType askType(const NkProfile::Profile& profile, const QString& sending)
{
    return profile.switches.confirmSendings.contains(sending) ? platform::MsgType::Confirmation
                                                              : platform::MsgType::Warning;
}

// Whether the table holds a row with anything in it below its titles.
bool hasCards(const platform::StringGrid& grid)
{
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QStringList cells = grid.Rows(r);
        if (std::any_of(cells.cbegin(), cells.cend(),
                        [](const QString& c) { return !c.trimmed().isEmpty(); }))
            return true;
    }
    return false;
}

// "Отправить все на модерацию" of the working table (or of the set table) up to the
// sending, for the button and the pop-up alike: something to send, the table's check
// and the user's yes.
bool allModerationAgreed(TNkCardForm& form, platform::StringGrid& grid, bool sets)
{
    const NkProfile::Profile& profile = form.profile();
    const NkProfile::Feed& f = profile.feed;
    if (!sets && f.colGroup >= 0 && profile.switches.groupFromCode) {
        for (int r = 1; r < grid.RowCount(); ++r)
            grid.setCells(f.colGroup, r, grid.Cells(f.colCode, r).left(4));
        grid.setCells(f.colGroup, 0, u"Группа ТН ВЭД"_s);
    }
    if (!hasCards(grid)) {
        box(profile.text(u"nothingToSend"_s));
        return false;
    }
    if (!(sets ? form.CheckTabNabor() : form.CheckTabNK()))
        return false;
    return form.MessageDlgCenter(u"Вы действительно хотите отправить все карточки на модерацию?"_s,
                                 askType(profile, u"allModeration"_s),
                                 kOkCancel) == platform::ModalResult::OK;
}

// The cards' cells of these columns trimmed and in capitals, as the lists hold them.
void upperCase(platform::StringGrid& g, const QList<int>& cols)
{
    g.beginUpdate();
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c : cols)
            if (c < g.ColCount())
                g.setCells(c, r, g.Cells(c, r).trimmed().toUpper());
    g.endUpdate();
}

// The first category of the group's table whose id this is; empty for none.
QString categoryOfId(const NkProfile::Profile& profile, const QString& id)
{
    for (const auto& [category, categoryId] : profile.categories)
        if (!id.isEmpty() && categoryId == id)
            return category;
    return {};
}

// Whether the one card sends the attribute only while the optional switch is ticked.
bool sentUnderSwitch(const NkProfile::FeedAttr& a)
{
    return std::any_of(a.conditions.cbegin(), a.conditions.cend(), NkCardFeed::isOptionalSwitch);
}

} // namespace

// ---------------------------------------------------------------- the working table's check

bool TNkCardForm::generateTableGtins(int missing)
{
    const NkProfile::TableCheck& t = m_profile.tableCheck;
    while (missing > 0) {
        const int portion = std::min(missing, t.gtinBatch);
        platform::pumpEvents();
        const NK_ALL::Answer a = GenerateGtin(portion);
        if (a.code == 0) {
            box(m_profile.text(u"gtinNoServer"_s));
            return false;
        }
        if (a.code != 200) {
            // A group may word the failure of a full portion apart from the last one.
            const bool full = missing > t.gtinBatch;
            box(m_profile.text(full ? u"gtinPortionError"_s : u"gtinError"_s)
                    .arg(code(a.code), HttpResultText(a.code)));
            return false;
        }
        QString error;
        if (NkCardAnswers::DraftGtins(a.text, &error).isEmpty()) {
            box(NkCardKit::GtinRefusalText(m_profile, u"gtinNoDrafts"_s, error));
            return false;
        }
        FillDraftGtins(a.text);
        missing -= portion;
        if (missing > 0) {
            pause(t.gtinPause);
            platform::pumpEvents();
        }
    }
    sgNK->setColWidths(m_profile.feed.colGtin, 90);
    return true;
}

bool TNkCardForm::CheckTabNK()
{
    const NkProfile::TableCheck& t = m_profile.tableCheck;
    const NkProfile::Feed& f = m_profile.feed;
    const auto error = [this](QString text, int row, const QString& arg = {}) {
        if (text.contains(u"%1"_s))
            text = text.arg(arg);
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        sgNK->setRow(row);
        sgNK->setFocus();
        return false;
    };
    const int rows = sgNK->RowCount();
    const auto cell = [this](int col, int row) { return sgNK->Cells(col, row); };
    if (!t.kinds.isEmpty()) {
        if (rows > t.maxCards + 1) {
            box(m_profile.text(u"tooManyCards"_s));
            return false;
        }
        for (int r = 1; r < rows; ++r)
            if (!t.kinds.contains(cell(f.colKind, r).trimmed()))
                return error(m_profile.text(u"noCardKind"_s), r);
        for (int r = 1; r < rows; ++r)
            if (cell(f.colCode, r).trimmed().size() != 10)
                return error(m_profile.text(u"codeLength"_s), r);
        upperCase(*sgNK, t.upperCols);
        if (t.ownKindCol >= 0)
            for (int r = 1; r < rows; ++r)
                if (cell(f.colKindOfCard, r) == f.notListed && cell(t.ownKindCol, r).isEmpty())
                    return error(m_profile.text(u"noOwnKind"_s), r);
        sgNK->beginUpdate();
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < sgNK->ColCount(); ++c) {
                const QString clean = NkCardKit::OneLine(cell(c, r));
                if (clean != cell(c, r))
                    sgNK->setCells(c, r, clean);
            }
        sgNK->endUpdate();
        // Only the rows of a kind with a GTIN of its own get one (a marking card's is
        // the catalogue's).
        return askForMissingGtins([&](int r) {
            const NkProfile::CardKind* kind = m_profile.cardKind(cell(f.colKind, r).trimmed());
            return kind && kind->gtin && !kind->set && cell(f.colGtin, r).trimmed().isEmpty();
        });
    }
    bool paid = !t.paidOrderTitles.isEmpty();
    for (int c = 0; c < t.paidOrderTitles.size(); ++c)
        paid = paid && cell(c, 0) == t.paidOrderTitles.at(c);
    if (paid) {
        box(m_profile.text(u"paidOrder"_s));
        return false;
    }
    if (rows > t.maxCards + 1) {
        box(m_profile.text(u"tooManyCards"_s));
        return false;
    }
    if (const QString refusal = tableLayoutRefusal(); !refusal.isEmpty()) {
        box(refusal);
        return false;
    }
    if (t.rowChecks && !checkTableRows())
        return false;
    sgNK->beginUpdate();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sgNK->ColCount(); ++c) {
            const QString text = cell(c, r);
            const QString clean = NkCardKit::OneLine(text);
            if (clean != text)
                sgNK->setCells(c, r, clean);
        }
    sgNK->endUpdate();
    // A group without a colour vocabulary has nothing to hold the colours against.
    const QStringList& known = m_profile.list(t.colourList);
    QStringList unknown;
    for (int r = 1; r < rows && !t.colourList.isEmpty(); ++r) {
        // A row the editor added keeps no colour there.
        if (!rowInTableLayout(r))
            continue;
        const QString colour = cell(f.colKindOfCard + 1, r).trimmed();
        if (!colour.isEmpty() && !known.contains(colour) && !unknown.contains(colour))
            unknown << colour;
    }
    if (!unknown.isEmpty()) {
        unknown.sort();
        QString list;
        for (const QString& c : unknown)
            list += c + u"  "_s;
        if (MessageDlgCenter(m_profile.text(u"unknownColours"_s).arg(list), platform::MsgType::Warning,
                             kOkCancel) != platform::ModalResult::OK)
            return false;
    }
    if (t.rowChecks && t.permitDates && !checkPermitDates())
        return false;
    return askForMissingGtins();
}

bool TNkCardForm::checkTableRows()
{
    const NkProfile::Feed& f = m_profile.feed;
    const auto error = [this](QString text, int row, const QString& arg = {}) {
        if (text.contains(u"%1"_s))
            text = text.arg(arg);
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        sgNK->setRow(row);
        sgNK->setFocus();
        return false;
    };
    const int rows = sgNK->RowCount();
    const auto cell = [this](int col, int row) { return sgNK->Cells(col, row); };
    const QStringList& kinds = m_profile.tableCheck.rowKinds;
    for (int r = 1; r < rows; ++r) {
        const QString kind = cell(f.colKind, r);
        if (kinds.isEmpty() ? kind != kUnit && kind != kTech && kind != kKit : !kinds.contains(kind))
            return error(m_profile.text(u"noCardKind"_s), r);
    }
    if (m_profile.tableCheck.categoriesChecked)
        for (int r = 1; r < rows; ++r)
            if (KindToCategoryId(cell(f.colCategory, r).trimmed()).isEmpty())
                return error(m_profile.text(u"badCategory"_s), r, cell(f.colCategory, r).trimmed());
    for (int r = 1; r < rows; ++r)
        if (cell(f.colCode, r).size() != 10)
            return error(m_profile.text(u"codeLength"_s), r);
    const NkProfile::TableCheck& t = m_profile.tableCheck;
    if (!t.upperCols.isEmpty()) {
        upperCase(*sgNK, t.upperCols);
    } else if (sgNK->ColCount() > f.colGoodId - 1) {
        // New cards carry kind, colour and gender in capitals, as the lists hold them.
        for (int r = 1; r < rows; ++r)
            if (cell(f.colGoodId, r).isEmpty())
                for (int c : {f.colKindOfCard, f.colKindOfCard + 1, f.colKindOfCard + 2})
                    sgNK->setCells(c, r, cell(c, r).trimmed().toUpper());
    }
    for (const NkProfile::TableCheck::FillRule& rule : t.fillRules)
        for (int r = 1; r < rows; ++r)
            if (rule.values.contains(cell(rule.col, r).trimmed()) && cell(rule.need, r).trimmed().isEmpty())
                return error(m_profile.text(rule.text), r);
    // Only a group whose kinds have a "not listed" entry asks for an own kind.
    const int ownKind = t.ownKindCol >= 0 ? t.ownKindCol : 13;
    if (!f.notListed.isEmpty())
        for (int r = 1; r < rows; ++r)
            if (cell(f.colKindOfCard, r).trimmed() == f.notListed && cell(ownKind, r).trimmed().isEmpty())
                return error(m_profile.text(u"noOwnKind"_s), r);
    return true;
}

bool TNkCardForm::checkPermitDates()
{
    const int rows = sgNK->RowCount();
    const auto cell = [this](int col, int row) { return sgNK->Cells(col, row); };
    for (int r = 1; r < rows; ++r)
        for (const auto& [number, date, noDate, badDate] :
             {std::tuple{20, 21, m_profile.text(u"declarationNoDate"_s),
                         m_profile.text(u"declarationBadDate"_s)},
              std::tuple{22, 23, m_profile.text(u"certificateNoDate"_s),
                         m_profile.text(u"certificateBadDate"_s)}}) {
            if (cell(number, r).trimmed().isEmpty())
                continue;
            if (cell(date, r).trimmed().isEmpty()) {
                box(noDate);
                sgNK->setRow(r);
                return false;
            }
            if (!validDate(cell(date, r))) {
                box(badDate);
                sgNK->setRow(r);
                return false;
            }
        }
    return true;
}

bool TNkCardForm::askForMissingGtins(const std::function<bool(int row)>& needsOne)
{
    const NkProfile::Feed& f = m_profile.feed;
    int missing = 0;
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        if (needsOne ? needsOne(r)
                     : m_profile.switches.gtinKinds.contains(sgNK->Cells(f.colKind, r)) &&
                           sgNK->Cells(f.colGtin, r).trimmed().isEmpty())
            ++missing;
    }
    if (missing == 0)
        return true;
    if (MessageDlgCenter(m_profile.text(u"missingGtins"_s).arg(missing), platform::MsgType::Warning,
                         kOkCancel) != platform::ModalResult::OK)
        return false;
    return generateTableGtins(missing);
}

// ---------------------------------------------------------------- the set table's check

bool TNkCardForm::CheckTabNabor()
{
    const NkProfile::Feed& f = m_profile.feed;
    const auto error = [this](const QString& text, int row) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        sgNK->setRow(row);
        sgNK->setFocus();
        return false;
    };
    const int rows = sgNK->RowCount();
    const auto cell = [this](int col, int row) { return sgNK->Cells(col, row); };
    const auto setRow = [&](int r) { return !cell(f.setName, r).trimmed().isEmpty(); };
    int sets = 0;
    for (int r = 1; r < rows; ++r)
        sets += setRow(r) ? 1 : 0;
    if (sets > m_profile.tableCheck.maxSets) {
        box(m_profile.text(u"tooManySets"_s));
        return false;
    }
    for (int r = 1; r < rows; ++r) {
        sgNK->setCells(f.setMember, r, cell(f.setMember, r).trimmed());
        if (cell(f.setMember, r).isEmpty())
            return error(m_profile.text(u"noMemberGtin"_s), r);
    }
    for (int r = 1; r < rows; ++r)
        if (!NkCardKit::OnlyDigits(cell(f.setMember, r)))
            return error(m_profile.text(u"memberNotDigits"_s), r);
    for (int r = 1; r < rows; ++r) {
        QString gtin = cell(f.setMember, r);
        if (gtin.size() == 14 && gtin.startsWith(u'0')) {
            gtin = gtin.mid(1);
            sgNK->setCells(f.setMember, r, gtin);
        }
        if (gtin.size() != 13)
            return error(m_profile.text(u"memberLength"_s), r);
    }
    for (int r = 1; r < rows; ++r)
        if (cell(f.setQuantity, r).trimmed().isEmpty())
            return error(m_profile.text(u"noQuantity"_s), r);
    for (int r = 1; r < rows; ++r)
        if (!NkCardKit::OnlyDigits(cell(f.setQuantity, r).trimmed()))
            return error(m_profile.text(u"quantityNotDigits"_s), r);
    for (int r = 1; r < rows; ++r) {
        if (!setRow(r))
            continue;
        if (cell(f.setBrand, r).trimmed().isEmpty())
            return error(m_profile.text(u"noSetBrand"_s), r);
        if (cell(f.setCode, r).trimmed().isEmpty())
            return error(m_profile.text(u"noSetCode"_s), r);
    }
    for (int r = 1; r < rows; ++r) {
        if (!setRow(r))
            continue;
        const QString tnved = cell(f.setCode, r).trimmed();
        sgNK->setCells(f.setCode, r, tnved);
        if (tnved.size() != 10)
            return error(m_profile.text(u"setCodeLength"_s), r);
        if (!NkCardKit::OnlyDigits(tnved))
            return error(m_profile.text(u"setCodeDigits"_s), r);
    }
    for (int r = 1; r < rows; ++r) {
        if (!setRow(r))
            continue;
        for (int c : {f.setName, f.setBrand, f.setComposition})
            if (c != f.setComposition || !cell(c, r).trimmed().isEmpty())
                sgNK->setCells(c, r, NkCardKit::OneLine(cell(c, r)).trimmed());
    }
    int missing = 0;
    for (int r = 1; r < rows; ++r)
        if (!cell(f.setName, r).isEmpty() && cell(f.setGtin, r).trimmed().isEmpty())
            ++missing;
    if (missing > 0) {
        if (MessageDlgCenter(m_profile.text(u"missingSetGtins"_s).arg(missing), platform::MsgType::Warning,
                             kOkCancel) != platform::ModalResult::OK)
            return false;
        const NK_ALL::Answer a = GenerateGtin(missing);
        QString drafted;
        if (a.code == 0) {
            box(m_profile.text(u"gtinNoServer"_s));
            return false;
        }
        if (a.code != 200) {
            box(m_profile.text(u"setGtinError"_s).arg(code(a.code), HttpResultText(a.code)));
            return false;
        }
        if (NkCardAnswers::DraftGtins(a.text, &drafted).isEmpty()) {
            box(NkCardKit::GtinRefusalText(m_profile, u"setGtinNoDrafts"_s, drafted));
            return false;
        }
        FillDraftGtinsNabor(a.text);
    }
    for (int r = 1; r < rows; ++r)
        if (setRow(r) && cell(f.setGtin, r).trimmed().isEmpty())
            return error(m_profile.text(u"noSetGtin"_s), r);
    for (int r = 1; r < rows; ++r) {
        if (!setRow(r))
            continue;
        QString gtin = cell(f.setGtin, r).trimmed();
        if (gtin.size() == 14 && gtin.startsWith(u'0'))
            gtin = gtin.mid(1);
        sgNK->setCells(f.setGtin, r, gtin);
        if (gtin.size() != 13)
            return error(m_profile.text(u"setGtinLength"_s), r);
    }
    return true;
}

void TNkCardForm::FillDraftGtins(const QString& answer)
{
    if (m_profile.switches.draftGtinsTold && NkCardAnswers::DraftGtins(answer).isEmpty())
        platform::prompt().showMessage(m_profile.text(u"draftGtinsNone"_s));
    NkCardFeed::FillDraftGtins(m_profile, *sgNK, answer);
}

void TNkCardForm::FillDraftGtinsNabor(const QString& answer)
{
    NkCardFeed::FillDraftGtinsNabor(m_profile, *sgNK, answer);
}

// ---------------------------------------------------------------- posting feeds

namespace {

struct Posted
{
    int code = 0;
    QString text;
    QString feedId;
};

// Who posts a feed: the operator's token, or the participant's apikey where the
// group's feed takes one.
struct Sender
{
    QString token;
    NK_ALL::Auth auth = NK_ALL::Auth::Bearer;
    QString apikey;
};

Posted postFeed(const QString& feed, const Sender& by, int keepAlive)
{
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = Hosts::NationalCatalogue() + u"/v3/feed"_s;
    r.auth = by.auth;
    r.token = by.token;
    r.apikey = by.apikey;
    r.body = NkCardFeed::Outgoing(feed).toUtf8();
    r.keepAliveTimeout = keepAlive;
    const NK_ALL::Answer a = NK_ALL::Send(r);
    return {a.code, a.text, a.code == 200 ? NkCardAnswers::FeedIdOf(a.text) : QString()};
}

const QString kNoFeedId = u"Каталог принял запрос, но не сообщил feed_id. Проверьте статус карточек позже"_s;

// What a sending says, for drafts and for moderation.
struct FeedTexts
{
    QString noAnswer; // empty: no answer is reported as an error code 0
    QString emptyAnswer;
    QString errorDrafts, errorModeration; // after "Ошибка (code"
    QString savedDrafts, savedModeration; // before the feed id
};

// Posts a built feed and keeps its id in `edFeed` and the feed file; returns the
// message for the user. `taken`, when given, tells whether the catalogue took the
// document (answered 200), with a feed id or without one.
QString sendFeed(const NkProfile::Profile& profile, const QString& feed, const Sender& by, int keepAlive,
                 int moderation, const FeedTexts& t, QLineEdit& edFeed, bool* taken = nullptr)
{
    const Posted p = postFeed(feed, by, keepAlive);
    if (taken)
        *taken = p.code == 200;
    if (p.code == 0 && !t.noAnswer.isEmpty())
        return t.noAnswer;
    if (p.code == 200 && p.text.isEmpty())
        return t.emptyAnswer;
    if (p.code != 200)
        return u"Ошибка ("_s + code(p.code) + (moderation ? t.errorModeration : t.errorDrafts) +
               NkCardKit::HttpResultText(profile, p.code);
    if (p.feedId.isEmpty())
        return kNoFeedId;
    edFeed.setText(p.feedId);
    if (profile.switches.feedFile)
        NK_ALL::WriteFeedId(p.feedId);
    return (moderation ? t.savedModeration : t.savedDrafts) + p.feedId;
}

// The sender of the table's and the sets' feeds. Without a "feed" request of its own
// a group posts them with the token only.
Sender tableFeedSender(const NkProfile::Profile& profile, const QString& token, const QString& apikey)
{
    Sender by{token, NK_ALL::Auth::Bearer, {}};
    if (profile.requests.contains(u"feed"_s)) {
        by.auth = NkCardKit::RequestAuth(profile.request(u"feed"_s));
        by.apikey = apikey;
    }
    return by;
}

} // namespace

QString TNkCardForm::tableLayoutRefusal()
{
    // A row outside the table layout goes as the card of the editors its cells came
    // from; a group that names no such cells cannot send it.
    if (!m_profile.row.cells.isEmpty())
        return {};
    for (int r = 1; r < sgNK->RowCount(); ++r)
        if (!rowInTableLayout(r)) {
            sgNK->setRow(r);
            return m_profile.text(u"rowNotInTableLayout"_s).arg(r);
        }
    return {};
}

QString TNkCardForm::SaveModerationAll(int moderation)
{
    // A refused or failed sending leaves no feed whose status could be asked.
    edFeed->clear();
    // The card list holds the catalogue's cards, not cards to send: its rows would go
    // out as technical cards.
    if (ModeNK == "AL"_L1)
        return m_profile.text(u"listNotSent"_s);
    if (!hasCards(*sgNK))
        return m_profile.text(u"nothingToSend"_s);
    // The pop-up's sending comes here without the table check.
    if (const QString refusal = tableLayoutRefusal(); !refusal.isEmpty())
        return refusal;
    // A row whose editors held a catalogue card they could build no document of goes
    // neither as that card nor as a new one.
    for (int r = 1; r < sgNK->RowCount(); ++r)
        if (const QString refusal = carriedOf(r).refusal; !refusal.isEmpty()) {
            sgNK->setRow(r);
            return u"В строке "_s + QString::number(r) + u": "_s + refusal;
        }
    StepRun built{Step::TableFeed};
    built.moderation = moderation;
    runStep(built, [this](StepRun& r) {
        r.take(NkCardFeed::tableFeed(
            m_profile, *sgNK, r.moderation, [this](int row) { return rowInTableLayout(row); },
            [this](int row) { return carriedOf(row).document; }));
    });
    if (!built.refusal.isEmpty())
        return built.refusal;
    const FeedTexts texts{m_profile.maps.value(u"noAnswer"_s).value(u"tableFeed"_s),
                          u"Пришел пустой ответ при создании карточек. Попробуйте позже."_s,
                          m_profile.text(u"tableFeedDraftError"_s),
                          m_profile.text(u"tableFeedModerationError"_s),
                          u"Черновики карточек товаров успешно созданы. Присвоен feed_id "_s,
                          u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id "_s};
    return sendFeed(m_profile, built.document,
                    tableFeedSender(m_profile, host.token ? host.token() : QString(), ApiKeyGS), 300,
                    moderation, texts, *edFeed);
}

QString TNkCardForm::SaveSetCards(int moderation)
{
    // A refused or failed sending leaves no feed whose status could be asked.
    edFeed->clear();
    StepRun built{Step::SetFeed};
    built.moderation = moderation;
    runStep(built, [this](StepRun& r) { r.take(NkCardFeed::setFeed(m_profile, *sgNK, r.moderation)); });
    if (!built.refusal.isEmpty())
        return built.refusal;
    if (built.document.isEmpty())
        return {};
    const FeedTexts texts{u"Национальный каталог не доступен или отсутствует интернет. Попробуйте позже"_s,
                          u"Пришел пустой ответ при создании карточек. Попробуйте позже."_s,
                          u") при сохранении черновиков. "_s,
                          u") при отправке на модерацию. "_s,
                          m_profile.text(u"setsSavedDrafts"_s),
                          m_profile.text(u"setsSavedModeration"_s)};
    return sendFeed(m_profile, built.document,
                    tableFeedSender(m_profile, host.token ? host.token() : QString(), ApiKeyGS), 300,
                    moderation, texts, *edFeed);
}

namespace {

NK_ALL::Answer moderateDraft(const QString& goodId, const QString& token, NK_ALL::LogRecord log)
{
    NK_ALL::Request r;
    // The id is a value of the query, never a part of its syntax.
    r.url = Hosts::NationalCatalogue() + u"/v3/feed-moderation?good_id="_s +
            QString::fromLatin1(QUrl::toPercentEncoding(goodId));
    r.auth = NK_ALL::Auth::Bearer;
    r.token = token;
    r.keepAliveTimeout = 300;
    r.log = log;
    return NK_ALL::Send(r);
}

} // namespace

QString TNkCardForm::SaveModerationOneDraft(const QString& goodId)
{
    // A group may log the move of one card ("moderateOne") and of the list's drafts
    // ("moderateDrafts"); by default neither is logged.
    const NK_ALL::Answer a =
        moderateDraft(goodId, host.token ? host.token() : QString(),
                      NkCardKit::RequestLog(m_profile, u"moderateOne"_s, NK_ALL::LogRecord::None));
    if (a.code != 200)
        return u"Ошибка ("_s + code(a.code) + m_profile.text(u"draftModerationError"_s) +
               HttpResultText(a.code);
    if (a.text.isEmpty())
        return m_profile.text(u"draftModerationEmpty"_s);
    const NkCardAnswers::Moderated m = NkCardAnswers::ModeratedOf(a.text);
    if (m_profile.switches.moderationKeepsFeed) {
        if (const QString feedId = NkCardAnswers::FeedIdOf(a.text); !feedId.isEmpty()) {
            edFeed->setText(feedId);
            // The map "draftModeration", "feed" "keep": the feed a move opens is kept as a sent feed's.
            if (m_profile.maps.value(u"draftModeration"_s).value(u"feed"_s) == "keep"_L1 &&
                m_profile.switches.feedFile)
                NK_ALL::WriteFeedId(feedId);
        } else if (!m.error.isEmpty())
            return m.error;
    }
    return u"Карточка c ID "_s + m.goodId + u" успешно отправлена на модерацию"_s;
}

QString TNkCardForm::SaveModerationDraft()
{
    const int status = m_profile.statusColumn;
    QString sent;
    QString failures;
    const NK_ALL::LogRecord log =
        NkCardKit::RequestLog(m_profile, u"moderateDrafts"_s, NK_ALL::LogRecord::None);
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        const QString detailed = sgNK->Cells(status, r);
        // A group whose map "draftModeration" says "contains" sends every row whose
        // detailed status holds "Черновик", whatever else it holds.
        const bool draft = m_profile.maps.value(u"draftModeration"_s).value(u"rows"_s) == u"contains"_s
                               ? detailed.contains(u"Черновик"_s)
                               : detailed == u"Черновик"_s || detailed == u"Требует изменений"_s;
        if (!draft)
            continue;
        const QString goodId = sgNK->Cells(status + 1, r);
        const NK_ALL::Answer a = moderateDraft(goodId, host.token ? host.token() : QString(), log);
        // What did not go is told with its card, in the one message of the run.
        if (a.code != 200) {
            failures += u"ID "_s + goodId + u": Ошибка ("_s + code(a.code) + u") "_s +
                        HttpResultText(a.code) + u"\r\n"_s;
            continue;
        }
        if (a.text.isEmpty())
            return u"Пришел пустой ответ при отправке карточек. Попробуйте позже."_s;
        const NkCardAnswers::Moderated m = NkCardAnswers::ModeratedOf(a.text);
        if (m_profile.maps.value(u"draftModeration"_s).value(u"feed"_s) == "keep"_L1)
            edFeed->setText(NkCardAnswers::FeedIdOf(a.text));
        if (!m.error.isEmpty()) {
            failures += u"ID "_s + goodId + u": "_s + m.error + u"\r\n"_s;
            continue;
        }
        sent += m.goodId + u"\r\n"_s;
    }
    if (sent.isEmpty())
        return u"Ни одна из карточек не отправлена на модерацию"_s +
               (failures.isEmpty() ? QString() : u"\r\n"_s + failures);
    if (!failures.isEmpty())
        return m_profile.text(u"draftsPartlySent"_s).arg(sent, failures);
    return u"Карточки товаров успешно отправлены на модерацию\r\n"_s + sent;
}

void TNkCardForm::waitThenFeedStatus(int ms)
{
    if (edFeed->text().isEmpty())
        return;
    // The status belongs to the form the user sent from: closed within the wait, the
    // form drops it, and no box comes up later over the window the user went back to.
    const int closings = m_closings;
    platform::ScopedHourglass hourglass;
    platform::pumpEvents();
    bool stopped = false;
    {
        // The user may stop this pause (Esc, or the wait panel's button) and not wait for the status.
        const platform::StoppablePauses stoppable;
        pause(ms);
        stopped = stoppable.stopped();
    }
    if (m_closings != closings)
        return;
    // Stopped: the status is not asked, and the user hears where to ask for it.
    if (stopped) {
        box(m_profile.text(u"feedStatusSkipped"_s).arg(edFeed->text().trimmed()));
        return;
    }
    sbStatusFeedClick();
}

void TNkCardForm::sbStatusFeedClick()
{
    box(NK_ALL::FeedStatusText(edFeed->text().trimmed(), host.token ? host.token() : QString()));
}

void TNkCardForm::sbAllModerationClick()
{
    pErr->hide();
    if (ModeNK == "AL"_L1)
        box(SaveModerationDraft());
    if (ModeNK == "TK"_L1 || ModeNK == "NABOR"_L1) {
        const bool sets = ModeNK == "NABOR"_L1;
        if (!allModerationAgreed(*this, *sgNK, sets))
            return;
        platform::pumpEvents();
        const QString message = sets ? SaveSetCards(1) : SaveModerationAll(1);
        if (!message.isEmpty())
            box(message);
    }
    waitThenFeedStatus(m_profile.switches.statusWait(u"allModeration"_s, 5000));
}

void TNkCardForm::sbDraftAllClick()
{
    pErr->hide();
    const bool sets = ModeNK == "NABOR"_L1;
    // The card list is no table to send; the last feed's status is still asked for.
    if (!m_profile.switches.draftAllWorkingOnly || ModeNK == "TK"_L1) {
        if (m_profile.switches.draftAllChecked) {
            if (!(sets ? CheckTabNabor() : CheckTabNK()))
                return;
            if (MessageDlgCenter(u"Вы действительно хотите сохранить черновики всех карточек?"_s,
                                 askType(m_profile, u"drafts"_s), kOkCancel) != platform::ModalResult::OK)
                return;
        }
        const QString message = sets ? SaveSetCards(0) : SaveModerationAll(0);
        if (!message.isEmpty())
            box(message);
    }
    // Only a feed the catalogue accepted has a status to ask for.
    waitThenFeedStatus(m_profile.switches.statusWait(u"drafts"_s, 3000));
}

// ---------------------------------------------------------------- the one card

namespace {

// A group whose map "oneCard" says "readCard" "moveById" sends a card of the catalogue
// to moderation by its id ("Отправить одну карточку на модерацию") while the editors
// hold it as the catalogue has it; otherwise the editors' card goes as its edit.
bool movesReadCardById(const NkProfile::Profile& profile)
{
    return profile.maps.value(u"oneCard"_s).value(u"readCard"_s) == "moveById"_L1;
}

// The form's property keeping the document its editors gave of a card of the catalogue
// as the catalogue holds it: read into a fresh form, or its change just taken.
constexpr const char* kAsRead = "catalogueCardAsRead";

// The editors' document of the card of the catalogue they hold (its good id in the
// head); empty for a new card or one the editors can build no document of.
QString catalogueCardDocument(TNkCardForm& form, const QLineEdit& goodId)
{
    if (goodId.text().trimmed().isEmpty())
        return {};
    QString refusal;
    const QString document = form.editorsDocument(1, refusal);
    return refusal.isEmpty() ? document : QString();
}

} // namespace

QString TNkCardForm::editorsDocument(int moderation, QString& refusal, QStringList* unlisted)
{
    NkCardFeed::Editors e;
    e.text = [this](const QString& name) { return textOf(name); };
    e.date = [this](const QString& name) {
        return NkCardKit::DateOf(qobject_cast<QDateEdit*>(control(name)));
    };
    e.ticked = [this](const QString& name) {
        auto* c = qobject_cast<QCheckBox*>(control(name));
        return c && c->isChecked();
    };
    e.inSight = [this](const QString& name) { return inSightWithoutSwitch(name); };
    e.type = cbTovarGtin->currentIndex() < 0 ? QString() : cbTovarGtin->currentText();
    e.goodId = edGoodId->text();
    if (!e.goodId.trimmed().isEmpty() && e.goodId.trimmed() == m_readGoodId) {
        e.held = m_readAttrs;
        e.undated = m_undated;
    }
    e.gtin = acGtinBox->currentText();
    // A form without TN VED groups takes the heading of its code.
    e.group = cbTnved_G->count() > 0 ? cbTnved_G->currentText() : edTNVED->currentText().trimmed().left(4);
    e.code = edTNVED->currentText();
    e.brand = ACcbBrand->currentText();
    e.name = mmNK->toPlainText();
    e.category = KindToCategoryId(textOf(m_profile.feed.categoryEditor));
    for (int r = 1; r < sgNabor->RowCount(); ++r)
        if (!sgNabor->Cells(0, r).trimmed().isEmpty())
            e.members.append({sgNabor->Cells(0, r), sgNabor->Cells(1, r)});
    StepRun built{Step::CardFeed};
    built.moderation = moderation;
    runStep(built, [&](StepRun& r) {
        r.unlisted.clear();
        r.take(NkCardFeed::cardFeed(m_profile, e, r.moderation, &r.unlisted));
    });
    refusal = built.refusal;
    if (unlisted)
        *unlisted = built.unlisted;
    return refusal.isEmpty() ? built.document : QString();
}

int TNkCardForm::tableColumns() const
{
    int col = 0;
    for (const NkProfile::Layout& layout : m_profile.layouts)
        col = std::max(col, int(layout.titles.size()));
    const auto past = [&col](const QList<NkProfile::Cell>& cells) {
        for (const NkProfile::Cell& c : cells)
            col = std::max(col, c.col + 1);
    };
    past(m_profile.row.cells);
    past(m_profile.row.tableCells);
    past(m_profile.row.optional);
    for (const QList<NkProfile::Cell>& cells : m_profile.row.variants)
        past(cells);
    const NkProfile::Feed& f = m_profile.feed;
    for (const NkProfile::FeedAttr& a : f.table)
        col = std::max({col, a.col + 1, a.typeCol + 1, a.dateCol + 1});
    for (int c : {f.colGroup, f.colName, f.colBrand, f.colCode, f.colGtin, f.colKind, f.colCategory,
                  f.colGoodId, f.colKindOfCard})
        col = std::max(col, c + 1);
    return col;
}

void TNkCardForm::carryEditors(int row)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    // A set goes by the set table, never as a row of cards.
    if (const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText()); kind && kind->set)
        return;
    const int col = tableColumns();
    if (sgNK->ColCount() < col)
        sgNK->setColCount(col);
    NkCardKit::SetCarriedColumn(*sgNK, col);
    if (m_carried.size() < sgNK->RowCount())
        m_carried.resize(sgNK->RowCount());
    Carried& carried = m_carried[row];
    carried = {};
    // A value read from the catalogue that the user has not corrected goes on no road.
    if (const QString fault = readFaultLeft(); !fault.isEmpty()) {
        carried.refusal = fault;
        return;
    }
    QString refusal;
    const QString document = editorsDocument(1, refusal);
    if (!refusal.isEmpty()) {
        // A new card the editors cannot yet build a document of carries nothing: the
        // table's send reads the row alone (and its own check refuses what it must). A
        // card the catalogue holds would go as a new one: the send refuses the row.
        if (!edGoodId->text().trimmed().isEmpty())
            carried.refusal = refusal;
        return;
    }
    carried.document = document.trimmed();
}

TNkCardForm::Carried TNkCardForm::carriedOf(int row) const
{
    return row >= 1 && row < m_carried.size() && row < sgNK->RowCount() ? m_carried.at(row) : Carried{};
}

QString TNkCardForm::SaveModerationOne(int moderation)
{
    // A refused or failed sending leaves no feed whose status could be asked.
    edFeed->clear();
    QString refusal;
    QStringList unlisted;
    const QString document = editorsDocument(moderation, refusal, &unlisted);
    if (!refusal.isEmpty())
        return refusal;
    // A country typed rather than chosen goes nowhere: the user hears it before the card
    // goes, as adding the card to the table tells it.
    if (unlisted.contains(ACcbCountry->objectName()))
        platform::prompt().showMessage(m_profile.text(u"countryUnlisted"_s));
    // The map "oneCard", "errors" "bare": a refusal is told by its code and the code's text alone.
    const bool bare = m_profile.maps.value(u"oneCard"_s).value(u"errors"_s) == "bare"_L1;
    const FeedTexts texts{m_profile.text(u"oneCardNoAnswer"_s),
                          m_profile.text(u"oneCardEmpty"_s),
                          bare ? u") "_s : m_profile.text(u"oneCardDraftError"_s),
                          bare ? u") "_s : m_profile.text(u"oneCardModerationError"_s),
                          u"Черновик карточки товара создан успешно. Присвоен feed_id "_s,
                          u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id "_s};
    // The one card goes with the operator's token whatever the table's feeds take.
    const bool newCard = edGoodId->text().trimmed().isEmpty();
    bool taken = false;
    const QString told =
        sendFeed(m_profile, document, {host.token ? host.token() : QString(), NK_ALL::Auth::Bearer, {}}, 120,
                 moderation, texts, *edFeed, &taken);
    // A new card the catalogue took leaves its GTIN behind, so that the next press asks
    // for one rather than send the same GTIN again as another new card (whether or not
    // the answer named its feed); a change of a catalogue card keeps it, and a further
    // change goes as that card's edit again.
    if (newCard && taken)
        acGtinBox->setEditText(QString());
    // A change the catalogue took is what it now holds of the card.
    if (!newCard && taken && movesReadCardById(m_profile))
        setProperty(kAsRead, catalogueCardDocument(*this, *edGoodId));
    return told;
}

void TNkCardForm::sbSaveOneKardClick()
{
    if (m_profile.switches.nameBeforeOneCard)
        UpdateMemo();
    if (!CheckKartNK())
        return;
    box(SaveModerationOne(0));
    waitThenFeedStatus(m_profile.switches.statusWait(u"oneCard"_s, 3000));
}

void TNkCardForm::sbModerationOneClick()
{
    if (m_profile.switches.nameBeforeOneCard)
        UpdateMemo();
    m_moderationCheck = true;
    const bool checked = CheckKartNK();
    m_moderationCheck = false;
    if (!checked)
        return;
    // A card read from the catalogue goes as the editors hold it, its id in the head: the
    // change the user made is the moderation's subject, never the catalogue's older version.
    // A group that moves a card of the catalogue by its id does so only while the editors
    // hold nothing the catalogue lacks.
    const QString asRead = property(kAsRead).toString();
    if (movesReadCardById(m_profile) && !asRead.isEmpty() &&
        catalogueCardDocument(*this, *edGoodId) == asRead)
        box(SaveModerationOneDraft(edGoodId->text().trimmed()));
    else
        box(SaveModerationOne(1));
    waitThenFeedStatus(m_profile.switches.statusWait(u"oneCard"_s, 3000));
}

void TNkCardForm::N2Click()
{
    const int row = sgNK->Row();
    if (ModeNK != "TK"_L1) {
        if (row < 1 || row >= sgNK->RowCount())
            return;
        box(SaveModerationOneDraft(sgNK->Cells(m_profile.statusColumn + 1, row)));
    } else {
        if (m_profile.switches.popupChecks && !allModerationAgreed(*this, *sgNK, false))
            return;
        box(SaveModerationAll(1));
    }
    waitThenFeedStatus(m_profile.switches.statusWait(u"popupModeration"_s, 3000));
}

// ---------------------------------------------------------------- a card by its GTIN

bool TNkCardForm::GetOneTovarGS1(const QString& gtin, int source)
{
    NK_ALL::Request r;
    r.url = Hosts::NationalCatalogue() +
            (source == 1 ? u"/v3/feed-product?gtin="_s : u"/v3/product?gtin="_s) +
            QString::fromLatin1(QUrl::toPercentEncoding(gtin));
    r.auth = NK_ALL::Auth::Bearer;
    // A group that names the lookup's authorisation may send its key instead.
    if (m_profile.requests.contains(u"lookup"_s)) {
        r.auth = NkCardKit::RequestAuth(m_profile.request(u"lookup"_s));
        r.apikey = ApiKeyGS;
    }
    r.token = host.token ? host.token() : QString();
    r.keepAliveTimeout = 120;
    r.maxAnswerBytes = NkCardAnswers::kMaxAnswerBytes;
    r.log = NkCardKit::RequestLog(m_profile, u"lookup"_s, NK_ALL::LogRecord::CardRequest);
    const NK_ALL::Answer a = NK_ALL::Send(r);
    if (a.code == 0) {
        box(m_profile.text(u"lookupNoAnswer"_s));
        return false;
    }
    const bool goesOn = a.code == 429 && m_profile.switches.retryWait == -2 &&
                        std::none_of(a.headers.cbegin(), a.headers.cend(), [](const QString& line) {
                            return line.startsWith(u"retry-after:"_s, Qt::CaseInsensitive);
                        });
    if (a.code == 429 && !goesOn) {
        const auto retry = std::find_if(a.headers.cbegin(), a.headers.cend(), [](const QString& line) {
            return line.startsWith(u"retry-after:"_s, Qt::CaseInsensitive);
        });
        // -3: a refusal without the header is passed over in silence.
        if (retry == a.headers.cend() && m_profile.switches.retryWait == -3)
            return false;
        if (retry == a.headers.cend() && m_profile.switches.retryWait < 0) {
            box(u"Ошибка (429). "_s + NkCardKit::HttpResultTextGS1(429));
            return false;
        }
        // The header's own value, whatever header lines follow it; none: the group's wait.
        const int seconds = retry == a.headers.cend()
                                ? m_profile.switches.retryWait
                                : retry->mid(retry->indexOf(u':') + 1).trimmed().toInt();
        MessageDlgCenter(m_profile.text(u"retryAfter"_s).arg(seconds), platform::MsgType::Warning, kOkCancel);
        return false;
    }
    if (a.code != 200 && !goesOn) {
        box(u"Ошибка ("_s + code(a.code) + u"). "_s + NkCardKit::HttpResultTextGS1(a.code));
        return false;
    }
    if (a.text.trimmed() == u"{}"_s) {
        box(u"GTIN "_s + gtin + u" не найден в системе. Попробуйте повторить запрос позже"_s);
        return false;
    }
    QList<NkCardAnswers::Card> cards;
    if (!NkCardAnswers::ReadCards(a.text, cards)) {
        box(u"Ошибка в структуре принятых данных"_s);
        return false;
    }
    const bool refused = std::any_of(cards.cbegin(), cards.cend(), [this](const NkCardAnswers::Card& card) {
        return card.gtin.isEmpty() && m_profile.switches.cardWithoutGtin == "refuse"_L1;
    });
    if (refused) {
        box(u"Ошибка в структуре принятых данных"_s);
        return false;
    }
    // The editor's card keeps its id until another card came.
    edGoodId->clear();
    const bool fresh = m_resetBeforeLoad;
    setProperty(kAsRead, QString());
    for (const NkCardAnswers::Card& card : cards) {
        loadCard(card);
        // The map "lookup", "withoutAttrs" "told": a card read without its attributes is
        // told; the editor keeps what was filled, and the reading has failed.
        if (card.attrs.isEmpty() && m_profile.maps.value(u"lookup"_s).value(u"withoutAttrs"_s) == "told"_L1) {
            box(m_profile.text(u"lookupNoAttrs"_s));
            return false;
        }
    }
    // A card read into a fresh form is as the catalogue holds it; one read over what the
    // user had typed may hold more.
    if (fresh && movesReadCardById(m_profile))
        setProperty(kAsRead, catalogueCardDocument(*this, *edGoodId));
    return true;
}

void TNkCardForm::kitLoadCard(const NkCardAnswers::Card& card)
{
    QString type = kUnit;
    if (card.isKit)
        type = kKit;
    if (card.isSet)
        type = kSet;
    if (card.isTech)
        type = kTech;
    // A group whose kinds tell the industrial-marking cards apart names them in its
    // map "lookupKinds": "sim", "simSet" and "tech" (an empty kind: none chosen).
    const QHash<QString, QString> kinds = m_profile.maps.value(u"lookupKinds"_s);
    if (card.isSim && kinds.contains(card.isSet ? u"simSet"_s : u"sim"_s))
        type = kinds.value(card.isSet ? u"simSet"_s : u"sim"_s);
    if (card.isTech && kinds.contains(u"tech"_s))
        type = kinds.value(u"tech"_s);
    cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(type));
    cbTovarGtinSelect();
    LoadUpakLevels(card);
    acGtinBox->setEditText(card.gtin);
    acGtinBox->setEnabled(false);
    edGoodId->setText(card.goodId);
    ckbMy->setChecked(true);
    mmNK->setPlainText(card.name);
    if (card.isSet && !card.members.isEmpty()) {
        sgNabor->setRowCount(int(card.members.size()) + 1);
        for (int i = 0; i < card.members.size(); ++i) {
            sgNabor->setCells(0, i + 1, card.members.at(i).first);
            sgNabor->setCells(1, i + 1, card.members.at(i).second);
        }
    }
    {
        const QSignalBlocker quiet(cbTnved_G);
        cbTnved_G->setCurrentIndex(-1);
    }
    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (a.id != "13933"_L1)
            continue;
        loadCell({0, u"cbTnved_G"_s, u"group"_s, {}, -1}, a.value.left(4));
        platform::pumpEvents();
        loadCell({0, u"edTNVED"_s, u"tnved"_s, {}, -1}, a.value);
        cardCodeLoaded();
        platform::pumpEvents();
    }
    // The category by its name, or by its id where the answer names none (a card as it
    // was fed holds the ids it was sent with).
    for (const QString& entry : card.categories) {
        const QString name = !KindToCategoryId(entry).isEmpty() ? entry : categoryOfId(m_profile, entry);
        const int at = name.isEmpty() ? -1 : cbKategoriya->findText(name);
        if (at >= 0)
            cbKategoriya->setCurrentIndex(at);
    }
    loadAttrs(card);
    if (!edKolNabor->text().isEmpty() || !mmSostavNabor->toPlainText().isEmpty())
        pSostavNabor->show();
    // The card documents send the brand in their head, and the catalogue answers it as
    // "brand_name": the brand box takes that, unless the group read the brand attribute.
    const auto brandAttr = [](const auto& a) { return a.id == "2504"_L1; };
    const bool brandRead = std::any_of(card.attrs.cbegin(), card.attrs.cend(), brandAttr) &&
                           std::any_of(m_profile.cardLoad.cbegin(), m_profile.cardLoad.cend(), brandAttr);
    if (!brandRead && !card.brand.isEmpty())
        ACcbBrand->setEditText(card.brand);
    ShowUpakPanel();
    // The group and subtype changes lay the editors out anew, which frees the GTIN box:
    // the loaded card stays the existing card it is.
    acGtinBox->setEditText(card.gtin);
    // A card the catalogue holds without a GTIN may be given one in the editor.
    acGtinBox->setEnabled(card.gtin.isEmpty() && m_profile.switches.cardWithoutGtin == "open"_L1);
    edGoodId->setText(card.goodId);
}

void TNkCardForm::loadAttrs(const NkCardAnswers::Card& card)
{
    // The map "lookup", "setAttrs" "none": a set is read as its head and members only.
    if (card.isSet && m_profile.maps.value(u"lookup"_s).value(u"setAttrs"_s) == "none"_L1)
        return;
    for (const NkCardAnswers::Attr& a : card.attrs)
        if (const NkProfile::AttrLoad* how = m_profile.loadRule(a.id)) {
            QWidget* editor = how->quiet ? control(how->editor) : nullptr;
            const QSignalBlocker quiet(editor);
            loadAttr(*how, a);
        }
}

bool TNkCardForm::loadAttr(const NkProfile::AttrLoad& how, const NkCardAnswers::Attr& a)
{
    auto* box = qobject_cast<QComboBox*>(control(how.editor));
    auto* second = qobject_cast<QComboBox*>(control(how.editor2));
    const QString& value = a.value;
    if (how.how == "kind"_L1 || how.how == "size"_L1 || how.how == "prefix"_L1 || how.how == "age"_L1 ||
        how.how == "listEntry"_L1 || how.how == "equal"_L1) {
        NkDropDownBox::FillDropDownList(box);
        NkDropDownBox::FillDropDownList(second);
    }
    if (how.how == "kind"_L1) {
        setTextOf(how.editor, value);
        if (box) {
            const int at = NkCardKit::FirstBeginning(box, value);
            if (at >= 0)
                box->setCurrentIndex(at);
            setTextOf(how.editor, value);
        }
        ACcbVidSelect();
    } else if (how.how == "size"_L1) {
        setTextOf(how.editor, value);
        if (second) {
            second->setCurrentIndex(-1);
            second->setCurrentIndex(NkCardKit::FirstBeginning(second, a.type));
        }
    } else if (how.how == "prefix"_L1 || how.how == "age"_L1) {
        // An age the gender box does not list (a garment's consumer age, read after its
        // gender) leaves the gender the card holds; a box that lists ages takes it.
        const bool keepGender = how.how == "age"_L1 && box && NkCardKit::FirstBeginning(box, value) < 0;
        if (box && !keepGender) {
            box->setCurrentIndex(-1);
            const int at = NkCardKit::FirstBeginning(box, value);
            box->setCurrentIndex(at);
            // A box that takes typed text shows a value its list lacks as it came: the
            // card holds it, and a change sends it again rather than an empty one.
            if (at < 0 && how.how == "prefix"_L1 && box->isEditable())
                box->setEditText(value);
        }
        if (how.how == "age"_L1 && second && second->count() > 0) {
            second->setCurrentIndex(0);
            const int at = NkCardKit::FirstBeginning(second, value);
            if (at >= 0)
                second->setCurrentIndex(at);
        }
    } else if (how.how == "permit"_L1) {
        const qsizetype sep = value.indexOf(u":::"_s);
        if (sep < 0) {
            setTextOf(how.editor, value);
            return true;
        }
        setTextOf(how.editor, value.left(sep));
        QDate date = QDate::fromString(value.mid(sep + 3), u"yyyy-MM-dd"_s);
        // A date that does not convert: the group's own (its first item), else 01.01.2020.
        if (!date.isValid())
            date = how.items.isEmpty() ? QDate(2020, 1, 1)
                                       : QDate::fromString(how.items.first(), u"dd.MM.yyyy"_s);
        if (auto* editor = qobject_cast<QDateEdit*>(control(how.editor2)))
            editor->setDate(date);
    } else if (how.how == "reason"_L1) {
        setTextOf(how.editor, value);
        if (a.type == u"ДА"_s) {
            cbNoSert->setChecked(true);
            cbNoSertClick();
        }
    } else if (how.how == "article"_L1) {
        if (second)
            second->setCurrentIndex(a.type == u"Модель"_s ? 0 : a.type == u"Артикул"_s ? 1 : 2);
        setTextOf(how.editor, value);
    } else if (how.how == "countryName"_L1 || how.how == "countryText"_L1 || how.how == "country"_L1) {
        // The country entry the value names (its code, or its name); none: the name in
        // capitals ("countryName") or the value as it came.
        const QString entry = NkCardRek::CountryEntryOf(value, m_profile.rek.countryAliases);
        const QString shown = !entry.isEmpty()              ? entry
                              : how.how == "countryName"_L1 ? value.trimmed().toUpper()
                                                            : value;
        setTextOf(how.editor, shown);
        if (how.how == "country"_L1)
            return !entry.isEmpty();
    } else if (how.how == "countryEntry"_L1) {
        const QString entry = NkCardRek::CountryEntryOf(value, m_profile.rek.countryAliases);
        if (entry.isEmpty())
            return false;
        if (box)
            box->setCurrentIndex(box->findText(entry));
        else
            setTextOf(how.editor, entry);
    } else if (how.how == "listPrefix"_L1) {
        const QStringList& list = unitList(how.editor2);
        const auto found =
            std::find_if(list.cbegin(), list.cend(), [&](const QString& e) { return e.startsWith(value); });
        setTextOf(how.editor, found == list.cend() ? value : *found);
    } else if (how.how == "typed"_L1 || how.how == "valueItem"_L1) {
        const bool typed = how.how == "typed"_L1;
        if (typed)
            setTextOf(how.editor, value);
        auto* items = typed ? second : box;
        if (!items)
            return true;
        const QString& key = typed ? a.type : value;
        const int at = int(how.items.indexOf(key));
        if (at < 0 && how.otherwise == -2) {
            items->setCurrentIndex(-1);
            items->setEditText(key);
        } else {
            items->setCurrentIndex(at >= 0 ? at : how.otherwise);
        }
    } else if (how.how == "listEntry"_L1) {
        // The box's entry that begins with the value, else the value as typed; read
        // after the category, whose choice refilled the box.
        if (!box) {
            setTextOf(how.editor, value);
            return true;
        }
        const int at = NkCardKit::FirstBeginning(box, value);
        box->setCurrentIndex(at);
        if (at < 0)
            box->setEditText(value);
    } else if (how.how == "level"_L1) {
        // The packaging levels' own attributes, read with the levels.
    } else if (how.how == "equal"_L1) {
        // The entry equal to the value; a value the list lacks leaves the box as it was.
        if (box) {
            const int at = box->findText(value);
            if (at >= 0)
                box->setCurrentIndex(at);
        }
    } else if (how.how == "tick"_L1) {
        if (auto* tick = qobject_cast<QCheckBox*>(control(how.editor)))
            tick->setChecked(value == u"ДА"_s);
    } else {
        setTextOf(how.editor, value);
    }
    return true;
}

bool TNkCardForm::underOptionalSwitch(const QString& attrId, const QString& editor) const
{
    QWidget* w = control(editor);
    if (w && tsDop->isAncestorOf(w))
        return true;
    const NkProfile::Feed& f = m_profile.feed;
    return std::any_of(f.card.cbegin(), f.card.cend(), [&](const NkProfile::FeedAttr& a) {
        return QString::number(a.id) == attrId && sentUnderSwitch(a) && !inSightWithoutSwitch(a.editor);
    });
}

void TNkCardForm::showOptionalRead(const NkCardAnswers::Card& card)
{
    // Only a group whose editors keep values under the switch; a set has none.
    const NkProfile::Feed& f = m_profile.feed;
    const bool switched = m_profile.row.optionalSwitch == "cbNotMandat"_L1 ||
                          std::any_of(f.card.cbegin(), f.card.cend(), sentUnderSwitch);
    const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText());
    if (!switched || card.isSet || (kind && kind->set))
        return;
    bool held = false;
    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (held || a.value.trimmed().isEmpty())
            continue;
        // The editor the attribute fills: its load rule's, else the one it is sent from.
        const NkProfile::AttrLoad* rule = m_profile.loadRule(a.id);
        QString editor = rule ? rule->editor : QString();
        if (!rule)
            for (const NkProfile::FeedAttr& sent : f.card)
                if (QString::number(sent.id) == a.id && !sent.editor.isEmpty()) {
                    editor = sent.editor;
                    break;
                }
        if (editor.isEmpty() || !((rule && rule->optional) || underOptionalSwitch(a.id, editor)))
            continue;
        // What the editor now shows of it: a box ticked, a text, a country of the list.
        if (auto* tick = qobject_cast<QCheckBox*>(control(editor)))
            held = tick->isChecked();
        else if (rule && rule->how == "country"_L1)
            held = !NkCardRek::CountryEntryOf(a.value, m_profile.rek.countryAliases).isEmpty();
        else
            held = !textOf(editor).trimmed().isEmpty();
    }
    cbNotMandat->setChecked(held);
    PageControl1->setTabVisible(PageControl1->indexOf(tsDop), held);
    PageControl1->setCurrentIndex(0);
}

void TNkCardForm::sgNKDblClick()
{
    if (ModeNK != "AL"_L1)
        return;
    const int row = sgNK->Row();
    const QString gtin = row >= 1 && row < sgNK->RowCount() ? sgNK->Cells(1, row) : QString();
    if (gtin.isEmpty())
        return;
    // The editor is set back once the card came, before it loads: a read that fails
    // leaves the card being edited as it was, and says why. A group whose read empties
    // the editor first leaves no earlier card there to be taken for the one asked for.
    if (m_profile.switches.listReadClearsFirst)
        resetToFresh();
    m_resetBeforeLoad = true;
    const bool read = GetOneTovarGS1(gtin, 1);
    m_resetBeforeLoad = false;
    if (!read)
        return;
    lbGtin->setText(u"Код (GTIN):"_s);
    lbGtin->show();
    acGtinBox->show();
    edSearch->setText(gtin);
}

void TNkCardForm::N1Click()
{
    sgNKDblClick();
}
