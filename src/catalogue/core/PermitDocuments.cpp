/*
 * Fills the permit-document grid from the national catalogue and asks the operator's register
 * about a single document. FillSgRd collects the distinct GTINs of the grid, GetRdPortion sends
 * them in groups, and ParseRdNK writes each answer back into the row whose GTIN matches. Rows
 * still not marked ready get a second pass with one GTIN per request. All steps share one RdFill,
 * whose portion size has to be set before GetRdPortion runs. RdListTrueApi stands apart from the
 * grid and only returns the register's answer.
 */
#include "catalogue/core/PermitDocuments.h"

#include "catalogue/core/CatalogueSettings.h"
#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NK_ALL {

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kCaption = u"Ошибка получения реквизитов"_s;

// Code 0 stands for no answer at all and gets the connection text. Any other code is shown with
// the errors found in the answer's body, or with a general sentence when the body names none.
QString errorText(const Answer& a)
{
    if (a.code == 0)
        return u"ОШИБКА!"_s + kCrLf + u"Национальный каталог не доступен или отсутствует интернет"_s;
    const QString head = u"ОШИБКА ("_s + QString::number(a.code) + u")!"_s + kCrLf;
    const QString errors = ResultErrorsText(a.text);
    return head + (errors.isEmpty() ? u"Не удалось получить реквизиты по ГТИН из каталога"_s : errors);
}

// The own cards first; any card when that request got an answer other than 200.
Answer requestPortion(const RdFill& fill, const QString& list)
{
    Answer a = RequestCardsByGtins(list, true, fill.token);
    // With code 0 nothing answered, so the second request is skipped and the caller reports the
    // lost connection.
    if (a.code != 200 && a.code != 0)
        a = RequestCardsByGtins(list, false, fill.token);
    return a;
}

// Called once before each portion is requested, so the bar counts portions begun, not portions
// that succeeded.
void step(const RdFill& fill)
{
    if (fill.progress)
        fill.progress->setValue(fill.progress->value() + 1);
    platform::pumpEvents();
}

void resetProgress(const RdFill& fill)
{
    if (fill.progress) {
        fill.progress->setValue(0);
        fill.progress->hide();
    }
    platform::pumpEvents();
}

// Pads on the left only: 4601234567890 becomes 04601234567890. A text of 14 characters or more is
// returned as it is, and an empty one becomes fourteen zeros.
QString gtin14(QString gtin)
{
    while (gtin.size() < 14)
        gtin.prepend(u'0');
    return gtin;
}

// "yyyy-mm-dd" as "dd.mm.yyyy"; another text stays as it is.
QString dayMonthYear(const QString& iso)
{
    // Only the first ten characters are read, so 2024-03-05T00:00:00 also gives 05.03.2024.
    const QDate d = QDate::fromString(iso.left(10), u"yyyy-MM-dd"_s);
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : iso;
}

} // namespace

const QStringList& RdTitles()
{
    // The order must follow the kRd column constants, because FillSgRd writes each title into the
    // column of its index.
    static const QStringList titles{u"ГТИН"_s,        u"Вид разрешительного документа"_s,
                                    u"Номер РД"_s,    u"Дата выдачи РД"_s,
                                    u"ТН ВЭД 10"_s,   u"Готов ко вводу"_s,
                                    u"Наименование"_s};
    return titles;
}

int CountNK(const QString& inn)
{
    if (inn.trimmed().isEmpty())
        return 25;
    // A stored 0 gives 1 and a stored 100 gives 25. The lower bound matters beyond the request
    // size: FillSgRd divides by this number.
    return std::clamp(AppSettings::readInt(inn.trimmed(), CatalogueSettings::CountNK), 1, 25);
}

Answer RequestCardsByGtins(const QString& gtinList, bool ownCards, const QString& token)
{
    Request r;
    // The list goes into the query as it is, but a character that would end the value
    // (a typed "&" or "#") is escaped.
    r.url = Hosts::NationalCatalogue() + (ownCards ? u"/v3/feed-product?gtins="_s : u"/v3/product?gtins="_s) +
            QString::fromLatin1(QUrl::toPercentEncoding(gtinList, ";"));
    r.token = token;
    r.keepAliveTimeout = 120;
    r.log = LogRecord::CardRequest;
    return Send(r);
}

// An answer that is empty, unreadable or without a "result" array leaves the grid untouched, and
// no message is shown.
void ParseRdNK(platform::StringGrid& sgRd, const QString& answer)
{
    if (answer.isEmpty())
        return;
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return;
    const nlohmann::json& cards = platform::jsontext::member(*doc, "result");
    if (!cards.is_array())
        return;
    for (const nlohmann::json& card : cards) {
        QString gtin;
        const nlohmann::json& ids = platform::jsontext::member(card, "identified_by");
        // Only the first identifier is looked at. When it is not of type "gtin", the padding below
        // yields fourteen zeros, which match no ordinary row.
        if (ids.is_array() && !ids.empty() && platform::jsontext::text(ids.front(), "type") == u"gtin"_s)
            gtin = platform::jsontext::text(ids.front(), "value");
        gtin = gtin14(gtin);
        int row = -1;
        // The search starts below the title row and compares exact texts, so a row is found only
        // if its cell holds the 14-digit form.
        for (int r = 1; r < sgRd.RowCount(); ++r)
            if (sgRd.Cells(kRdGtin, r) == gtin) {
                row = r;
                break;
            }
        // A card in another form than the GTINs asked changes no row.
        if (row < 0)
            continue;
        sgRd.setRow(row);
        sgRd.setCells(kRdName, row, platform::jsontext::text(card, "good_name"));
        const nlohmann::json& attrs = platform::jsontext::member(card, "good_attrs");
        if (!attrs.is_array())
            continue;
        // Each document attribute overwrites kind, number and date, so the last one in the card's
        // list is what the row keeps. The TN VED code has its own column and is independent of
        // that order.
        for (const nlohmann::json& attr : attrs) {
            const QString id = platform::jsontext::text(attr, "attr_id");
            const QString value = platform::jsontext::text(attr, "attr_value");
            QString kind;
            if (id == u"23765"_s)
                kind = u"Свидетельство о гос. регистрации"_s;
            else if (id == u"23561"_s)
                kind = u"Сертификат соответствия"_s;
            else if (id == u"23557"_s)
                kind = u"Декларация о соответствии"_s;
            else if (id == u"23300"_s)
                kind = u"Отказное письмо"_s;
            else if (id == u"13933"_s) {
                sgRd.setCells(kRdTnved, row, value);
                continue;
            } else {
                continue;
            }
            sgRd.setCells(kRdKind, row, kind);
            // Number and date come in one value, parted by three colons. For "AB12:::2024-03-05"
            // the split is at 4: the left part gives AB12, and the text from 7 on gives
            // 05.03.2024.
            const qsizetype split = value.indexOf(u":::"_s);
            // A refusal letter, or a value without the separator, goes whole into the number
            // column. The date is emptied so that none is left from an earlier document.
            if (id == u"23300"_s || split < 0) {
                sgRd.setCells(kRdNumber, row, value);
                sgRd.setCells(kRdDate, row, QString());
            } else {
                sgRd.setCells(kRdNumber, row, value.left(split));
                sgRd.setCells(kRdDate, row, dayMonthYear(value.mid(split + 3)));
            }
        }
    }
}

// With 60 GTINs and a portion of 25, the loop sends two full requests and the block after it sends
// the remaining 10. False tells FillSgRd to ask nothing more; rows written by earlier portions
// keep their texts.
bool GetRdPortion(RdFill& fill, const QStringList& gtins)
{
    int counter = 0;
    QStringList portion;
    for (const QString& gtin : gtins) {
        ++counter;
        portion << gtin;
        if (counter < fill.portion)
            continue;
        step(fill);
        const Answer a = requestPortion(fill, portion.join(u';'));
        if (a.code != 200) {
            platform::pumpEvents();
            const platform::ModalResult go = platform::prompt().messageBox(
                errorText(a) + kCrLf + u"Продолжить заполнение?"_s, kCaption,
                platform::Button::Yes | platform::Button::No, platform::MsgType::Error);
            // After Yes the code falls through to the reset below, so the failed portion is
            // dropped and the next one starts from zero.
            if (go != platform::ModalResult::Yes)
                return false;
        } else if (!a.text.isEmpty()) {
            ParseRdNK(*fill.sgRd, a.text);
            platform::pumpEvents();
        }
        counter = 0;
        portion.clear();
    }
    // Nothing is left here when the number of GTINs is a multiple of the portion, and the method
    // then ends with true.
    if (counter > 0) {
        step(fill);
        const Answer a = requestPortion(fill, portion.join(u';'));
        if (a.code != 200) {
            platform::prompt().messageBox(errorText(a), kCaption, platform::Button::OK,
                                          platform::MsgType::Error);
            return false;
        }
        if (!a.text.isEmpty())
            ParseRdNK(*fill.sgRd, a.text);
        platform::pumpEvents();
    }
    return true;
}

// Takes its RdFill by value, so the portion size set here does not reach the caller's copy. A grid
// without data rows or without any GTIN is left before the titles are written.
void FillSgRd(RdFill fill)
{
    platform::StringGrid& sgRd = *fill.sgRd;
    if (sgRd.RowCount() < 2)
        return;
    fill.portion = CountNK(fill.inn);
    QStringList gtins;
    for (int row = 1; row < sgRd.RowCount(); ++row)
        gtins << sgRd.Cells(kRdGtin, row);
    // Sorting makes the requests run in GTIN order instead of row order. The empty text is removed
    // so that blank rows are not asked for.
    gtins.sort();
    gtins.removeDuplicates();
    gtins.removeAll(QString());
    if (gtins.isEmpty())
        return;

    if (fill.progress) {
        fill.progress->setValue(0);
        // The extra one covers an incomplete last portion: 60 GTINs by 25 give 2 + 1 = 3 steps.
        // For 50 the maximum is also 3 with two steps made, and resetProgress then hides the bar.
        fill.progress->setMaximum(int(gtins.size()) / fill.portion + 1);
        fill.progress->show();
    }
    platform::pumpEvents();
    if (GetRdPortion(fill, gtins)) {
        // What the first pass did not make ready is asked once more, one GTIN at a time.
        gtins.removeIf([&sgRd](const QString& gtin) {
            // One ready row is enough to take its GTIN off the list, even if other rows with the
            // same GTIN are not ready.
            for (int row = 1; row < sgRd.RowCount(); ++row)
                if (sgRd.Cells(kRdGtin, row) == gtin && !sgRd.Cells(kRdReady, row).isEmpty())
                    return true;
            return false;
        });
    } else {
        // A stop in the first pass empties the list, which skips the second pass but still lets
        // the titles and widths be set.
        gtins.clear();
    }
    resetProgress(fill);

    if (!gtins.isEmpty()) {
        if (fill.progress) {
            fill.progress->setMaximum(int(gtins.size()));
            fill.progress->show();
        }
        for (const QString& gtin : gtins) {
            // With a portion above 1 a single GTIN is sent as the incomplete last portion, so a
            // failure shows only OK and ends the pass. With a portion of 1 the question appears,
            // and Yes moves on to the next GTIN.
            if (!GetRdPortion(fill, {gtin}))
                break;
            platform::pumpEvents();
        }
        resetProgress(fill);
    }

    for (int col = 0; col < RdTitles().size(); ++col)
        sgRd.setCells(col, 0, RdTitles()[col]);
    if (fill.fitColumn)
        for (int col = 0; col < sgRd.ColCount(); ++col)
            fill.fitColumn(col);
}

void FillSgRd(platform::StringGrid& sgRd, const QString& token)
{
    RdFill fill;
    fill.sgRd = &sgRd;
    fill.token = token;
    // Without the main window the fill runs with no progress bar and no column fitting, and the
    // blank INN gives portions of 25.
    if (MainParts) {
        fill.progress = MainParts->ProgressBar1;
        fill.fitColumn = [&sgRd](int col) { MainParts->AutoSizeGridColumn(&sgRd, col); };
        if (MainParts->INN_CZ)
            fill.inn = MainParts->INN_CZ->text();
    }
    FillSgRd(std::move(fill));
}

Answer RdListTrueApi(const QString& type, const QString& number, const QString& dateFrom,
                     const QString& token)
{
    // The ordered JSON type keeps the keys in the order they are assigned here. The texts are
    // turned into UTF-8, which dump needs.
    nlohmann::ordered_json document;
    document["type"] = type.toStdString();
    document["number"] = number.toStdString();
    document["dateFrom"] = dateFrom.toStdString();
    nlohmann::ordered_json body;
    body["documents"] = nlohmann::ordered_json::array({document});
    Request r;
    r.method = u"POST"_s;
    r.url = Hosts::TrueApi() + u"/api/v4/true-api/rd/list"_s;
    r.token = token;
    r.body = QByteArray::fromStdString(body.dump());
    r.keepAliveTimeout = 120;
    r.log = LogRecord::Lookup;
    return Send(r);
}

} // namespace NK_ALL
