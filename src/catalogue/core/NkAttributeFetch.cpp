#include "catalogue/core/NkAttributeFetch.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/PermitDocuments.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QProgressBar>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace NkAttributeFetch {

namespace {

const QString kCrLf = u"\r\n"_s;
// An error answer is shown in the message by its beginning: a page of several
// megabytes would only make the box unusable.
constexpr qsizetype kShownAnswer = 2000;

const QList<NkProfile::FetchField>& fieldsOf(const NkProfile::Fetch& fetch)
{
    static const QList<NkProfile::FetchField> kit{
        {u"gtin"_s, 0, u"ГТИН"_s},
        {u"name"_s, 1, u"Наименование"_s},
        {u"brand"_s, 2, u"Брэнд"_s},
        {u"cardKind"_s, 91, u"Тип карточки"_s},
        {u"status"_s, 92, u"Статус в каталоге"_s},
        {u"detailedStatus"_s, 93, u"Детальный статус"_s},
        {u"goodId"_s, 94, u"Id в каталоге"_s},
        {u"category"_s, 95, u"Категория"_s},
    };
    return fetch.fields.isEmpty() ? kit : fetch.fields;
}

int nameColumn(const NkProfile::Fetch& fetch)
{
    for (const NkProfile::FetchField& f : fieldsOf(fetch))
        if (f.field == "name"_L1)
            return f.col;
    return 1;
}

// A flag of the card object: true, a non-zero number or the text "1" / "true".
bool flag(const json& card, const char* key)
{
    const json& v = platform::jsontext::member(card, key);
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0;
    const QString t = platform::jsontext::text(v).trimmed();
    return t == "1"_L1 || t.compare("true"_L1, Qt::CaseInsensitive) == 0;
}

QString cardKind(const json& card)
{
    if (flag(card, "is_kit"))
        return u"Комплект"_s;
    if (flag(card, "is_set"))
        return u"Набор"_s;
    if (flag(card, "is_tech_gtin"))
        return u"Техническая карточка"_s;
    return u"Единица товара"_s;
}

// The kind of a group with industrial-marking cards: a kit or a technical card first,
// then the marking set or card, then the set.
QString markingKind(const json& card)
{
    if (flag(card, "is_kit"))
        return u"Комплект"_s;
    if (flag(card, "is_tech_gtin"))
        return u"Техническая карточка"_s;
    if (flag(card, "is_sim"))
        return flag(card, "is_set") ? u"Набор ИМ"_s : u"Карточка ИМ"_s;
    if (flag(card, "is_set"))
        return u"Набор"_s;
    return u"Единица товара"_s;
}

// The name of the card's last category whose first two characters are not both
// digits; `found` false when there is none.
QString category(const json& card, bool& found)
{
    found = false;
    QString name;
    const json& list = platform::jsontext::member(card, "categories");
    if (!list.is_array())
        return name;
    for (const json& c : list) {
        const QString n = platform::jsontext::text(c, "cat_name");
        if (!NkCardKit::OnlyDigits(n.left(2))) {
            name = n;
            found = true;
        }
    }
    return name;
}

// "yyyy-mm-dd" as "dd.mm.yyyy" by its characters; a shorter text stays as it is.
QString dayMonthYear(const QString& iso)
{
    if (iso.size() < 10)
        return iso;
    return iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4);
}

struct Layout
{
    Table& table;
    const NkProfile::Fetch& fetch;
    int row; // the card's row; -1: the card titles columns only

    // A column of the attribute: its id and title while its id cell is empty, then
    // the value into the card's row.
    void put(int col, int id, const QString& title, const QString& value) const
    {
        if (table.cell(col, 1).isEmpty()) {
            table.setCell(col, 1, QString::number(id));
            table.setCell(col, 0, title);
        }
        if (row >= 0)
            table.setCell(col, row, value);
    }

    // An attribute without columns of its own: the free column that holds its id, else
    // the first free one; a non-empty type goes into the column beside it when that
    // column is free or already its own. An attribute that finds no column is left out.
    void further(int id, const QString& name, const QString& value, const QString& type) const
    {
        const QString idText = QString::number(id);
        int col = -1;
        for (int c = fetch.freeFrom; c <= fetch.freeTo && col < 0; ++c)
            if (table.cell(c, 1) == idText)
                col = c;
        for (int c = fetch.freeFrom; c <= fetch.freeTo && col < 0; ++c)
            if (table.cell(c, 1).isEmpty()) {
                col = c;
                table.setCell(c, 0, name);
                table.setCell(c, 1, idText);
            }
        if (col < 0)
            return;
        if (row >= 0)
            table.setCell(col, row, value);
        const int typeCol = col + 1;
        if (type.isEmpty() || typeCol > fetch.freeTo)
            return;
        if (table.cell(typeCol, 1).isEmpty()) {
            table.setCell(typeCol, 0, u"Тип"_s);
            table.setCell(typeCol, 1, idText);
        }
        if (row >= 0 && table.cell(typeCol, 1) == idText)
            table.setCell(typeCol, row, type);
    }
};

void layCard(const NkProfile::Profile& profile, const QHash<int, const NkProfile::FetchAttr*>& fixed,
             const json& card, Table& table)
{
    const NkProfile::Fetch& fetch = profile.fetch;
    QString gtin;
    const json& ids = platform::jsontext::member(card, "identified_by");
    if (ids.is_array() && !ids.empty() && platform::jsontext::text(ids.front(), "type") == "gtin"_L1)
        gtin = platform::jsontext::text(ids.front(), "value");
    const int row = gtin.isEmpty() ? -1 : table.rowOf(CardKey(gtin));
    const Layout lay{table, fetch, row};

    for (const NkProfile::FetchField& f : fieldsOf(fetch)) {
        if (table.cell(f.col, 0).isEmpty())
            table.setCell(f.col, 0, f.title);
        if (row < 0 || f.field == "gtin"_L1)
            continue;
        QString value;
        if (f.field == "name"_L1)
            value = platform::jsontext::text(card, "good_name");
        else if (f.field == "brand"_L1)
            value = platform::jsontext::text(card, "brand_name");
        else if (f.field == "cardKind"_L1)
            value = cardKind(card);
        else if (f.field == "markingKind"_L1)
            value = markingKind(card);
        else if (f.field == "status"_L1)
            value = NkCardKit::CardStatusText(profile, platform::jsontext::text(card, "good_status"));
        else if (f.field == "detailedStatus"_L1)
            value =
                NkCardKit::CardStatusesList(profile, platform::jsontext::text(card, "good_detailed_status"));
        else if (f.field == "goodId"_L1)
            value = platform::jsontext::text(card, "good_id");
        else if (f.field == "category"_L1) {
            bool found = false;
            value = category(card, found);
            if (!found)
                continue;
        }
        table.setCell(f.col, row, value);
    }

    const json& attrs = platform::jsontext::member(card, "good_attrs");
    if (!attrs.is_array())
        return;
    QSet<int> onceTaken;
    int count = 0;
    for (const json& a : attrs) {
        if (++count > kMaxAttrs)
            break;
        if (!a.is_object())
            continue;
        bool ok = false;
        const int id = platform::jsontext::text(a, "attr_id").trimmed().toInt(&ok);
        if (!ok || id == 0)
            continue;
        const QString name = platform::jsontext::text(a, "attr_name");
        const QString value = platform::jsontext::text(a, "attr_value");
        const QString type = platform::jsontext::text(a, "attr_value_type");
        const NkProfile::FetchAttr* own = fixed.value(id, nullptr);
        if (own && own->once) {
            if (onceTaken.contains(id))
                own = nullptr;
            else
                onceTaken.insert(id);
        }
        if (!own) {
            lay.further(id, name, value, type);
        } else if (own->permit) {
            const qsizetype split = value.indexOf(u":::"_s);
            if (split < 0)
                continue;
            lay.put(own->col, id, name, value.left(split));
            lay.put(own->typeCol, id, own->typeTitle, dayMonthYear(value.mid(split + 3)));
        } else {
            lay.put(own->col, id, name, own->prefix + value);
            if (own->typeCol >= 0)
                lay.put(own->typeCol, id, own->typeTitle, type);
        }
    }
}

// Why a portion failed. A group that tells cards not found says so with the portion's
// GTINs, except for the closing portion.
QString errorText(const NkProfile::Profile& profile, const NK_ALL::Answer& a, const QString& list,
                  bool closing)
{
    if (a.code == 0)
        return profile.text(u"fetchNoAnswer"_s);
    if (a.code == 404 && !closing && profile.texts.contains(u"fetchNotFound"_s))
        return profile.text(u"fetchNotFound"_s).arg(list);
    if (!profile.fetch.answerErrors) {
        // A group whose text has no place for the answer tells the code alone.
        const QString text = profile.text(u"fetchError"_s);
        if (!text.contains(u"%2"_s))
            return text.arg(a.code);
        return text.arg(QString::number(a.code), a.text.left(kShownAnswer));
    }
    QString errors = NK_ALL::ResultErrorsText(a.text).left(kShownAnswer);
    if (errors.isEmpty())
        errors = profile.text(u"fetchNoCards"_s);
    return profile.text(u"fetchErrorOf"_s).arg(QString::number(a.code), errors);
}

void resetProgress(QProgressBar* progress)
{
    if (progress) {
        progress->setValue(0);
        progress->hide();
    }
    platform::pumpEvents();
}

void startProgress(QProgressBar* progress, int maximum)
{
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(maximum);
        progress->show();
    }
}

// The titles of a GTIN list in the first header columns.
const QStringList& gtinRowTitles()
{
    static const QStringList titles{u"Количество"_s, u"GTIN"_s, u"Наименование товара"_s, u"ИНН Владельца"_s,
                                    u"Фильтр"_s};
    return titles;
}

// Rows of a GTIN (13 or 14 characters) rather than a marking code: the quantity
// column takes column 2, column 2 the card's name, column 4 the GTIN's first two
// characters; true when there was such a row.
bool rewriteGtinRows(platform::StringGrid& sgKod)
{
    bool any = false;
    for (int r = 0; r < sgKod.RowCount(); ++r) {
        const QString code = sgKod.Cells(1, r);
        if (code.size() != 13 && code.size() != 14)
            continue;
        any = true;
        QString gtin = code.trimmed();
        if (gtin.size() == 14)
            gtin = gtin.mid(1);
        sgKod.setCells(0, r, sgKod.Cells(2, r));
        sgKod.setCells(2, r, sgKod.Cells(5, r));
        sgKod.setCells(4, r, gtin.left(2));
    }
    return any;
}

} // namespace

QString KeyOf(const NkProfile::Fetch& fetch, const QString& code)
{
    QString t = code.trimmed();
    if (t.isEmpty() || fetch.skipLengths.contains(int(t.size())))
        return {};
    // A row that holds a bare GTIN rather than a marking code is its own key: the cut
    // a group takes from a marking code would leave a piece of it that no card has.
    if ((t.size() == 13 || t.size() == 14) && NkCardKit::OnlyDigits(t))
        return CardKey(t);
    if (fetch.dropFirstOf > 0 && t.size() == fetch.dropFirstOf)
        t = t.mid(1);
    if (fetch.keepLength == 0 || t.size() != fetch.keepLength)
        t = t.mid(fetch.keyFrom, fetch.keyLength);
    return t;
}

QString CardKey(const QString& gtin)
{
    QString key = gtin.trimmed();
    while (key.size() < 13)
        key.prepend(u'0');
    if (key.size() == 14 && key.front() == u'0')
        key.remove(0, 1);
    return key;
}

QStringList Keys(const NkProfile::Fetch& fetch, const platform::StringGrid& sgKod)
{
    QSet<QString> seen;
    for (int r = 0; r < sgKod.RowCount(); ++r) {
        const QString key = KeyOf(fetch, sgKod.Cells(1, r));
        if (!key.isEmpty())
            seen.insert(key);
    }
    QStringList keys(seen.cbegin(), seen.cend());
    keys.sort();
    return keys;
}

Table::Table(const QStringList& keys)
{
    m_rows.reserve(keys.size() + 2);
    m_rows.append(QStringList(NkProfile::kFetchColumns));
    m_rows.append(QStringList(NkProfile::kFetchColumns));
    for (const QString& key : keys) {
        QStringList row(NkProfile::kFetchColumns);
        row[0] = key;
        m_keyRows.insert(key, int(m_rows.size()));
        m_rows.append(row);
    }
}

QString Table::cell(int col, int row) const
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= NkProfile::kFetchColumns)
        return {};
    return m_rows.at(row).at(col);
}

void Table::setCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= NkProfile::kFetchColumns)
        return;
    m_rows[row][col] = text;
}

bool Table::hasCard(int row, const NkProfile::Fetch& fetch) const
{
    return row >= 2 && !cell(nameColumn(fetch), row).isEmpty();
}

void ParseAllRekvizit(const NkProfile::Profile& profile, const QString& answer, Table& table)
{
    if (answer.isEmpty())
        return;
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return;
    const json& cards = platform::jsontext::member(*doc, "result");
    if (!cards.is_array())
        return;
    QHash<int, const NkProfile::FetchAttr*> fixed;
    for (const NkProfile::FetchAttr& a : profile.fetch.attrs)
        fixed.insert(a.id, &a);
    int count = 0;
    for (const json& card : cards) {
        if (++count > kMaxCards)
            break;
        if (card.is_object())
            layCard(profile, fixed, card, table);
    }
}

bool GetRekvizitPortion(const NkProfile::Profile& profile, const QStringList& keys, int portion,
                        const Request& request, Table& table, const std::function<void()>& step)
{
    portion = std::max(portion, 1);
    const QString caption = profile.text(u"fetchCaption"_s);
    QStringList part;
    // One portion: the own cards, any card after an answer other than 200; true when
    // the fetch goes on.
    const auto ask = [&](bool closing) {
        if (step)
            step();
        const QString list = part.join(u';');
        part.clear();
        NK_ALL::Answer a = request(list, true);
        if (a.code != 200 && a.code != 0)
            a = request(list, false);
        platform::pumpEvents();
        if (a.code == 200) {
            ParseAllRekvizit(profile, a.text, table);
            return true;
        }
        if (closing) {
            platform::prompt().messageBox(errorText(profile, a, list, true), caption, platform::Button::OK,
                                          platform::MsgType::Error);
            return false;
        }
        return platform::prompt().messageBox(errorText(profile, a, list, false) + kCrLf +
                                                 profile.text(u"fetchContinue"_s),
                                             caption, platform::Button::Yes | platform::Button::No,
                                             platform::MsgType::Error) == platform::ModalResult::Yes;
    };
    for (const QString& key : keys) {
        part << key;
        if (part.size() == portion && !ask(false))
            return false;
    }
    return part.isEmpty() || ask(true);
}

void CopyToCodeGrid(const NkProfile::Fetch& fetch, const Table& table, platform::StringGrid& sgKod,
                    platform::StringGrid& sgKodZ)
{
    constexpr int kCols = NkProfile::kFetchColumns;
    constexpr int kFirstCleared = kGridOffset + 1;
    sgKod.beginUpdate();
    sgKod.setColCount(kCols);
    for (int r = 0; r < sgKod.RowCount(); ++r) {
        QStringList cells = sgKod.Rows(r);
        cells.resize(kCols);
        for (int c = kFirstCleared; c < kCols; ++c)
            cells[c].clear();
        // Each code takes the card of its own key, never one whose GTIN only occurs
        // somewhere inside it (in a serial number, say).
        const QString key = KeyOf(fetch, cells.at(1));
        const int row = key.isEmpty() ? -1 : table.rowOf(key);
        if (row >= 0) {
            const QStringList& data = table.row(row);
            for (int c = 0; c + kGridOffset < kCols; ++c)
                cells[c + kGridOffset] = data.at(c);
        }
        sgKod.setRows(r, cells);
    }
    sgKod.endUpdate();

    // The titles; those of columns 5 to 93 name the label field of their column.
    sgKodZ.beginUpdate();
    sgKodZ.setColCount(kCols);
    if (sgKodZ.RowCount() < 1)
        sgKodZ.setRowCount(1);
    for (int c = kGridOffset; c < kCols; ++c) {
        QString title = table.cell(c - kGridOffset, 0);
        if (c >= kFirstCleared && c <= 93 && (c == kFirstCleared || !title.isEmpty())) {
            if (title == u"Количество единиц употребления в потребительской упаковке"_s)
                title = u"В упаковке"_s;
            title += u" [Pr"_s + QString::number(c - 2) + u']';
        }
        sgKodZ.setCells(c, 0, title);
    }
    if (fetch.gtinRows && rewriteGtinRows(sgKod))
        for (int c = 0; c < gtinRowTitles().size(); ++c)
            sgKodZ.setCells(c, 0, gtinRowTitles().at(c));
    sgKodZ.endUpdate();
}

int RowsWithoutData(const platform::StringGrid& sgKod)
{
    int n = 0;
    for (int r = 0; r < sgKod.RowCount(); ++r)
        if (sgKod.Cells(kGridOffset + 1, r).isEmpty())
            ++n;
    return n;
}

void GetAllRekvizitGS(const NkProfile::Profile& profile, const Target& target)
{
    if (!target.sgKod || !target.sgKodZ)
        return;
    const NkProfile::Fetch& fetch = profile.fetch;
    const QStringList keys = Keys(fetch, *target.sgKod);
    if (keys.isEmpty())
        return;
    const int portion = std::max(target.portion, 1);
    Request request = target.request;
    if (!request)
        request = [token = target.token](const QString& list, bool own) {
            return NK_ALL::RequestCardsByGtins(list, own, token);
        };
    Table table(keys);
    QProgressBar* progress = target.progress;
    const auto step = [progress] {
        if (progress)
            progress->setValue(progress->value() + 1);
        platform::pumpEvents();
    };

    const int counted = fetch.progressPortion > 0 ? fetch.progressPortion : portion;
    startProgress(progress, int(keys.size()) / counted + 1);
    QStringList left;
    if (GetRekvizitPortion(profile, keys, portion, request, table, step))
        for (const QString& key : keys)
            if (!table.hasCard(table.rowOf(key), fetch))
                left << key;
    resetProgress(progress);
    // What the portions did not bring is asked for once more, one key at a time.
    if (!left.isEmpty()) {
        startProgress(progress, int(left.size()));
        for (const QString& key : left)
            if (!GetRekvizitPortion(profile, {key}, portion, request, table, step))
                break;
        resetProgress(progress);
    }

    bool any = false;
    for (int r = 2; r < table.rowCount() && !any; ++r)
        any = table.hasCard(r, fetch);
    if (!any)
        return;
    CopyToCodeGrid(fetch, table, *target.sgKod, *target.sgKodZ);
    if (target.fitColumns)
        target.fitColumns();
    if (fetch.gtinRows && target.sgKodZ->Cells(0, 0) == gtinRowTitles().front())
        for (platform::StringGrid* g : {target.sgKod, target.sgKodZ}) {
            g->setColWidths(0, 80);
            g->setColWidths(3, 100);
        }
    const int missing = RowsWithoutData(*target.sgKod);
    if (missing > 0)
        platform::prompt().showMessage(profile.text(u"fetchMissing"_s).arg(missing));
}

} // namespace NkAttributeFetch
