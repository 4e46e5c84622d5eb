/*
 * Translates codes into the texts shown to the user, and in a few cases captions or list positions
 * back into codes. The tables are JSON arrays in the program's resources; loadArray reads one, and
 * a function-local static keeps the result, so each table is loaded at its first use and stays
 * unchanged afterwards. The public functions differ mainly in what they return for an unknown
 * code: the code itself, an empty string or a fixed text. A table that fails to load stays empty
 * until the program restarts, and its lookups then give those same fallbacks.
 */
#include "operator/Vocabularies.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtDebug>

#include <vector>

// The resources are compiled into a static library; registering them here keeps
// the linker from dropping them from programs that use the vocabularies only.
static void registerVocabularyResources()
{
    // Q_INIT_RESOURCE declares an external function and cannot be used inside a namespace, which
    // is why this helper stands outside the anonymous one.
    Q_INIT_RESOURCE(vocabularies);
}

namespace {

using namespace Qt::StringLiterals;

QJsonArray loadArray(const QString& fileName)
{
    // The static's initializer runs the registration once, before the first file is opened; the
    // value itself carries no meaning.
    static const bool registered = (registerVocabularyResources(), true);
    Q_UNUSED(registered);

    QFile file(u":/vocabularies/"_s + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("vocabulary %s missing", qPrintable(fileName));
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A document that parses but has something other than an array at its root is refused too.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qWarning("vocabulary %s unreadable: %s", qPrintable(fileName), qPrintable(error.errorString()));
        return {};
    }
    return doc.array();
}

// Key → text, first key wins, as the tables are searched in their order.
using TextTable = QHash<QString, QString>;

void addFirst(TextTable& table, const QString& key, const QString& text)
{
    // QHash::insert would overwrite the earlier text, so the key is checked first.
    if (!table.contains(key))
        table.insert(key, text);
}

// Passing other field names builds a table in another direction, as releaseMethods does. A field
// that is missing or not a string reads as empty; a row with an empty key can be stored, but
// find() never returns it.
TextTable loadTextTable(const QString& fileName, const QString& keyField = u"code"_s,
                        const QString& textField = u"text"_s)
{
    TextTable table;
    const QJsonArray rows = loadArray(fileName);
    for (const QJsonValue& row : rows) {
        const QJsonObject o = row.toObject();
        addFirst(table, o.value(keyField).toString(), o.value(textField).toString());
    }
    return table;
}

// The pointer leads into the table, so the table must outlive its use; the static tables here do.
// Null means the key is unknown, which keeps that case apart from a key whose text is empty.
const QString* find(const TextTable& table, const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    const auto it = table.constFind(key);
    return it == table.constEnd() ? nullptr : &it.value();
}

QString lookupOr(const TextTable& table, const QString& key, const QString& fallback)
{
    const QString* text = find(table, key);
    return text ? *text : fallback;
}

// Defines one accessor per table. The static inside it delays reading the file until the first
// call and makes concurrent first calls wait for a single load.
#define TEXT_TABLE(name, file)                                                                               \
    const TextTable& name()                                                                                  \
    {                                                                                                        \
        static const TextTable table = loadTextTable(QStringLiteral(file));                                  \
        return table;                                                                                        \
    }

TEXT_TABLE(documentTypes, "document_types.json")
TEXT_TABLE(withdrawalReasons, "withdrawal_reasons.json")
TEXT_TABLE(documentStatuses, "document_statuses.json")
TEXT_TABLE(emissionTypes, "emission_types.json")
TEXT_TABLE(extendedCodeStatuses, "code_statuses_ext.json")
TEXT_TABLE(packageTypes, "package_types.json")
TEXT_TABLE(codeStatuses, "code_statuses.json")
TEXT_TABLE(reportStatuses, "report_statuses.json")
TEXT_TABLE(bufferStatuses, "buffer_statuses.json")
TEXT_TABLE(permitDocuments, "permit_documents.json")
TEXT_TABLE(cardStatuses, "card_statuses.json")
TEXT_TABLE(packageLevels, "package_levels.json")
TEXT_TABLE(identifierKinds, "identifier_kinds.json")

#undef TEXT_TABLE

const TextTable& releaseMethods()
{
    // Here the caption is the key and the code is the value, the reverse of the tables above. If
    // two rows share a caption, the first one's code is used.
    static const TextTable table = loadTextTable(u"release_methods.json"_s, u"caption"_s, u"code"_s);
    return table;
}

struct DropoutReasons
{
    QStringList codes;    // by position
    QStringList captions; // the list's items, in order
};

const DropoutReasons& dropoutReasons()
{
    static const DropoutReasons reasons = [] {
        DropoutReasons r;
        const QJsonArray rows = loadArray(u"dropout_reasons.json"_s);
        for (const QJsonValue& row : rows) {
            const QJsonObject o = row.toObject();
            // A missing position becomes -1, which can never equal the list's size, so such a row
            // is skipped.
            const int position = o.value(u"position"_s).toInt(-1);
            // Positions must run 0, 1, 2 and so on, because DropoutReason uses them as indexes
            // into codes. With rows at 0, 1, 3, 2 the row at 3 is skipped, and the row at 2 is
            // then accepted as the third.
            if (position != r.codes.size()) {
                qWarning("dropout reasons out of order at %d", position);
                continue;
            }
            r.codes.append(o.value(u"code"_s).toString());
            const QJsonValue caption = o.value(u"caption"_s);
            // A row without a caption keeps its place in codes but adds no list item, so captions
            // can be shorter than codes.
            if (caption.isString())
                r.captions.append(caption.toString());
        }
        return r;
    }();
    return reasons;
}

// One receipt row: its result code and how the description is matched.
struct ReceiptRow
{
    // Says whether pattern is ignored, must equal the description, or must occur somewhere in it.
    // Both comparisons are case-sensitive.
    enum Match
    {
        AnyDescription,
        EqualDescription,
        ContainsText
    };
    int code = 0;
    Match match = AnyDescription;
    QString pattern;
    QString text;
};

const std::vector<ReceiptRow>& receiptRows()
{
    static const std::vector<ReceiptRow> rows = [] {
        // The file's order is kept because KvitStatus returns the first row that fits: a row
        // without a pattern hides later rows with the same code, so it belongs after the specific
        // ones.
        std::vector<ReceiptRow> result;
        const QJsonArray array = loadArray(u"receipt_results.json"_s);
        for (const QJsonValue& value : array) {
            const QJsonObject o = value.toObject();
            ReceiptRow row;
            row.code = o.value(u"code"_s).toInt();
            // "description" takes precedence when a row has both fields; a row with neither keeps
            // AnyDescription.
            if (o.contains(u"description"_s)) {
                row.match = ReceiptRow::EqualDescription;
                row.pattern = o.value(u"description"_s).toString();
            } else if (o.contains(u"contains"_s)) {
                row.match = ReceiptRow::ContainsText;
                row.pattern = o.value(u"contains"_s).toString();
            }
            row.text = o.value(u"text"_s).toString();
            result.push_back(std::move(row));
        }
        return result;
    }();
    return rows;
}

// The three names of a product group; each column holds only the groups that
// have a value in it.
struct ProductGroups
{
    TextTable ids;
    TextTable params;
    TextTable names;
};

const ProductGroups& productGroups()
{
    static const ProductGroups groups = [] {
        ProductGroups g;
        const QJsonArray rows = loadArray(u"product_groups.json"_s);
        for (const QJsonValue& row : rows) {
            const QJsonObject o = row.toObject();
            const QString code = o.value(u"code"_s).toString();
            // A null or absent value is left out instead of being stored as empty text, so the
            // lookup reaches its fallback. The first row wins for each column separately: if it
            // has no id, a later row with the same code can supply one.
            if (o.value(u"id"_s).isString())
                addFirst(g.ids, code, o.value(u"id"_s).toString());
            if (o.value(u"param"_s).isString())
                addFirst(g.params, code, o.value(u"param"_s).toString());
            if (o.value(u"name"_s).isString())
                addFirst(g.names, code, o.value(u"name"_s).toString());
        }
        return g;
    }();
    return groups;
}

// Text of the table, then the code and a closing bracket; the table's texts end in " (".
QString composed(const QString& prefix, const QString& code)
{
    return prefix + code + u')';
}

} // namespace

namespace Vocab {

// An unknown code comes back unchanged, so the user still sees something; an empty code gives an
// empty text.
QString TypeDocument(const QString& code)
{
    return lookupOr(documentTypes(), code, code);
}

QString LK_Prichina(const QString& code)
{
    return lookupOr(withdrawalReasons(), code, code);
}

QString StatusDocument(const QString& code)
{
    return lookupOr(documentStatuses(), code, code);
}

QString EmissionType(const QString& code)
{
    // find() is used instead of lookupOr so that an unknown code is returned bare, without the
    // closing bracket composed() would add.
    const QString* prefix = find(emissionTypes(), code);
    return prefix ? composed(*prefix, code) : code;
}

QString StatusExtKM(const QString& code)
{
    return lookupOr(extendedCodeStatuses(), code, QString());
}

QString TipUpak(const QString& code)
{
    // The fallback ends in an open bracket like the table's texts, so an unknown code 9 gives "Не
    // определен (9)".
    return composed(lookupOr(packageTypes(), code, u"Не определен ("_s), code);
}

QString StatusKM(const QString& code)
{
    return lookupOr(codeStatuses(), code, code);
}

QString ReportStatus(const QString& code)
{
    // Tested before the lookup, because find() treats an empty key as unknown and the result would
    // be "Неизвестный статус ()".
    if (code.isEmpty())
        return u"Ошибка в запросе"_s;
    const QString* text = find(reportStatuses(), code);
    return text ? *text : composed(u"Неизвестный статус ("_s, code);
}

QString DropoutReason(int position)
{
    const QStringList& codes = dropoutReasons().codes;
    // A position outside the list, such as -1, gives an empty string.
    return position >= 0 && position < codes.size() ? codes.at(position) : QString();
}

QStringList DropoutReasonCaptions()
{
    return dropoutReasons().captions;
}

QString KvitStatus(int code, const QString& description)
{
    for (const ReceiptRow& row : receiptRows()) {
        if (row.code != code)
            continue;
        // Each break leaves the switch, not the loop: when the pattern does not fit, the search
        // goes on to later rows with the same code. If none fits, the result is empty.
        switch (row.match) {
        case ReceiptRow::AnyDescription:
            return row.text;
        case ReceiptRow::EqualDescription:
            if (description == row.pattern)
                return row.text;
            break;
        case ReceiptRow::ContainsText:
            if (description.contains(row.pattern))
                return row.text;
            break;
        }
    }
    return QString();
}

QString GruppaId(const QString& kodTG)
{
    return lookupOr(productGroups().ids, kodTG, QString());
}

QString GruppaIdParam(const QString& kodTG)
{
    // "/all" covers both an unknown group and a known one without a param value.
    return lookupOr(productGroups().params, kodTG, u"/all"_s);
}

QString TovarGruppa(const QString& code)
{
    return lookupOr(productGroups().names, code, u"Не определена"_s);
}

QStringList OksmCountries()
{
    static const QStringList items = [] {
        QStringList list;
        for (const QJsonValue& row : loadArray(u"oksm.json"_s)) {
            const QJsonObject o = row.toObject();
            // Code 643 with alpha2 RU and alpha3 RUS becomes "643: name (RU|RUS)"; the items keep
            // the file's order.
            list << o.value(u"code"_s).toString() + u": "_s + o.value(u"name"_s).toString() + u" ("_s +
                        o.value(u"alpha2"_s).toString() + u"|"_s + o.value(u"alpha3"_s).toString() + u")"_s;
        }
        return list;
    }();
    return items;
}

} // namespace Vocab

namespace SUZ_Unit {

QString StatusZakaz(const QString& code)
{
    return lookupOr(bufferStatuses(), code, u"Неизвестен"_s);
}

QString EmissionTypeCode(const QString& caption)
{
    // The quotes are part of the result. An unknown or empty caption gives just the two quotes
    // with nothing between them.
    return u'"' + lookupOr(releaseMethods(), caption, QString()) + u'"';
}

QString PermitDocName(const QString& code)
{
    return lookupOr(permitDocuments(), code, code);
}

QString CardStatusText(const QString& status)
{
    return lookupOr(cardStatuses(), status, u"Не известно"_s);
}

QString PackLevelText(const QString& level)
{
    // As in TipUpak, both the table's text and the fallback must end in an open bracket, since
    // composed() adds the level and closes it.
    return composed(lookupOr(packageLevels(), level, u"Не известен ("_s), level);
}

QString IdentifiedByText(const QString& kind)
{
    return lookupOr(identifierKinds(), kind, u"Не известный код"_s);
}

} // namespace SUZ_Unit
