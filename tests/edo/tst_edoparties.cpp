/*
 * Checks how the outgoing document window fills, verifies, stores and shows its two parties,
 * seller and buyer. An in-process HTTP server plays both the operator and the suggestion service;
 * a session fixture supplies a private settings file and a scripted prompt that records message
 * boxes and answers them. Before a case runs, init() starts the session, points the hosts in the
 * settings at that server and then creates the windows. The cases set controls or type into them,
 * call the lookup, check or activation code, and compare three results: the controls, the recorded
 * requests and the party cards saved as INI sections named by INN.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/ExchangeLog.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoParties.h"
#include "edo/PartyLabel.h"
#include "platform/Cp1251.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeSuggestions.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using testsupport::FakeSuggestions;

namespace {

// Goes both into the settings, under DaDataToken, and into the fake service. partyLookup then
// expects it in the Authorization header after the word "Token", so the two uses must stay equal.
const QString kToken = u"0123456789abcdef0123456789abcdef01234567"_s;
const QString kSeller = u"7707083893"_s;
const QString kBuyer = u"5003052454"_s;
// Twelve digits, the length of an individual's INN, where an organisation's has ten. The rows for
// entrepreneurs use it to reach the branch that fills surname, name and patronymic from the
// person.
const QString kEntrepreneur = u"500100732259"_s;
const QString kOzon = u"7704217370"_s;
// The same INN has two EDO ids, one for each marketplace operator. Item 0 of rgWItems stands for
// this one and item 1 for kOzonTensor, as marketplaceOperator checks.
const QString kOzonKontur = u"2BM-7704217370-774301001-201407110916237240124"_s;
const QString kOzonTensor = u"2BE8b83cecee42a459ca6b1015be648d366"_s;
using Texts = QList<QPair<QString, QString>>;

using testsupport::screenshot;

// The keys of a section of an INI file in their order.
QStringList keysOf(const QString& file, const QString& section)
{
    // ReadSection fills the list in file order, which partyCardsInOrder depends on. checkParties
    // reads an empty list as "no card was written for this INN".
    QStringList keys;
    MyIniFiles::TIniFile(file).ReadSection(section, keys);
    return keys;
}

} // namespace

class TestEdoParties : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Built on op->http(), so it must go before op does. The declaration order gives that by
    // itself, and cleanup() also resets the two in that order.
    std::unique_ptr<FakeSuggestions> dadata;
    TEDO_OutForm* f = nullptr;

    // Built from the fixture's home on each call, so it is valid only between startSession() and
    // endSession().
    QString settings() const { return home->file(u"Textorian.ini"_s); }
    void writeSetting(const QString& section, const QString& key, const QString& value)
    {
        // The INI object is a temporary that lives for this one write. None stays open here while
        // the window reads or writes the same file.
        MyIniFiles::TIniFile(settings()).WriteString(section, key, value);
    }
    QString text(const QString& control) const
    {
        // Expected values are tables of control names, so edits and labels are read through one
        // function. A null or a widget of another kind fails both casts and gives "<no control>",
        // so a misspelled name shows up as a failed comparison, not a crash.
        QWidget* w = f->partyControl(control);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        return u"<no control>"_s;
    }
    // The labels of the window that show what the suggestion service said in its own
    // terms: a state code or coordinates.
    QStringList rawLabels() const
    {
        // Matches anywhere in the text. "LIQUIDAT" covers both LIQUIDATING and LIQUIDATED, and the
        // last alternative catches a pair such as "55.7575,37.6135", while "На карте" passes. A
        // new state code has to be added here to be noticed.
        static const QRegularExpression raw(
            u"ACTIVE|LIQUIDAT|BANKRUPT|REORGANIZING|\\d+\\.\\d+\\s*,\\s*\\d+\\.\\d+"_s);
        // The callers compare the result with an empty list, so the object name is put in front of
        // the text to show in the failure message which label leaked the raw value.
        QStringList out;
        for (const QLabel* l : f->findChildren<QLabel*>())
            if (l->text().contains(raw))
                out << l->objectName() + u": "_s + l->text();
        return out;
    }
    int suggestionRequests() const
    {
        // Counts from the creation of op, which init() renews for each data row. The bool of
        // startsWith adds 1 or 0. Party and address lookups share the prefix and are counted
        // together.
        int n = 0;
        for (const auto& r : op->http().requests())
            n += r.path.startsWith(u"/suggestions/"_s);
        return n;
    }
    int edoIdRequests() const
    {
        // The INN follows this prefix in the path, so lookups for the seller and for the buyer
        // fall into one number.
        int n = 0;
        for (const auto& r : op->http().requests())
            n += r.path.startsWith(u"/api/v4/true-api/edo/inn/"_s);
        return n;
    }
    // A complete party card: the window finds nothing to fill on activation.
    void card(const QString& inn, const QString& edoId)
    {
        // Written straight to the settings, before the window is activated or shown. With an empty
        // edoId the EDO_ID key is still written, just without a value; several activation rows use
        // that.
        for (const auto& [k, v] : Texts{{u"full_name"_s, u"ООО \"Карта\""_s},
                                        {u"full_adress"_s, u"г Москва, ул Тверская, д 1"_s},
                                        {u"EDO_ID"_s, edoId},
                                        {u"region_code"_s, u"77"_s},
                                        {u"region"_s, u"г Москва"_s},
                                        {u"street"_s, u"Тверская"_s},
                                        {u"house"_s, u"1"_s},
                                        {u"Surname"_s, u"Петров"_s}})
            writeSetting(inn, k, v);
    }
    void setNames(const QStringList& names, const QStringList& ozonIds = {})
    {
        // Row numbers start at 1 while the index starts at 0: the first line gets number 1 and a
        // code ending in 0. The index as last digit keeps the codes distinct, and fourteen digits
        // long for up to ten lines.
        std::vector<UpdLine> lines;
        for (qsizetype i = 0; i < names.size(); ++i) {
            UpdLine l;
            l[colNom] = QString::number(i + 1);
            l[colGtin] = u"0460123456789"_s + QString::number(i);
            l[colName] = names[i];
            // value() gives an empty string past the end of the list, so a caller may pass fewer
            // ids than names, or none at all.
            l[colOzonId] = ozonIds.value(i);
            lines.push_back(l);
        }
        f->setLines(lines);
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the settings, requests or windows of another.
    void init()
    {
        // The order matters: the session provides home, the server must exist before the
        // suggestions can register on it, and the hosts and the token are written before
        // createForms() builds the windows.
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        dadata = std::make_unique<FakeSuggestions>(op->http(), kToken);
        home->pointHostAt(u"TrueApi"_s, op->http());
        home->pointHostAt(u"DaData"_s, op->http());
        writeSetting(u"Hosts"_s, u"DaDataToken"_s, kToken);
        createForms();
        Shoes::TokenCRPT = op->issueToken();
        // The outgoing window takes its parties from these two fields when it is activated:
        // activation() changes INN_Resiv and then finds the same INN in edClientINN. Cases that
        // skip activation set the window's own INN fields instead.
        Markirovka->INN_CZ->setText(kSeller);
        Markirovka->INN_Resiv->setText(kBuyer);
        f = EDO_OutForm;
    }
    void cleanup()
    {
        // Runs also after a comparison has ended a case early. The hook set in mapAndIdButtons
        // refers to a local list of that function, so it has to be removed here and not at the end
        // of that case.
        platform::testing::setOpenDocumentHook({});
        // Cleared before endSession() so that no pointer to a window is kept past its session.
        f = nullptr;
        endSession();
        dadata.reset();
        op.reset();
    }

    // ---- the suggestion service

    void partyLookup_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("buyer");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Texts>("expected");
        // Shortens the organisation rows, which differ only in the director's full name and the
        // state; the other fields come from the fake's standard organisation.
        const auto org = [](const QString& director, const QString& status) {
            return FakeSuggestions::answerOf(
                FakeSuggestions::organisation(u"ООО \"Ромашка\""_s, director, status));
        };
        // The address expected from the fake's sample answers. The district is listed with an
        // empty value on purpose, so the rows also check that a part the answer lacks leaves its
        // field empty.
        const Texts address{
            {u"edCountry"_s, u"Россия"_s},  {u"edIndex"_s, u"101000"_s}, {u"edRegionKod"_s, u"77"_s},
            {u"edRegion"_s, u"г Москва"_s}, {u"edRayon"_s, QString()},   {u"edGorod"_s, u"Москва"_s},
            {u"edUlica"_s, u"Тверская"_s},  {u"edDom"_s, u"1"_s},        {u"edKorp"_s, u"2"_s},
            {u"edKvart"_s, u"5"_s},         {u"lbGeo"_s, u"На карте"_s}};
        // The buyer's controls carry the seller's names with "B" appended, for example edUlica and
        // edUlicaB, so one table serves both sides.
        Texts buyerAddress;
        for (const auto& [c, v] : address)
            buyerAddress.append({c + u"B"_s, v});
        QTest::newRow("entrepreneur seller: fio")
            << kEntrepreneur << false
            << FakeSuggestions::answerOf(FakeSuggestions::entrepreneur(u"Иванов"_s, u"Иван"_s, u"Иванович"_s))
            << Texts{{u"edSurname"_s, u"Иванов"_s},
                     {u"edName"_s, u"Иван"_s},
                     {u"edPatronymic"_s, u"Иванович"_s},
                     {u"edOGRN"_s, u"304500116000157"_s},
                     {u"edSellerKPP"_s, QString()},
                     {u"edSeller"_s, u"Индивидуальный предприниматель Иванов Иван Иванович"_s},
                     {u"edSellerAdres"_s, u"101000, г Москва, ул Тверская, д 1, кв 5"_s},
                     {u"lbStatus"_s, u"Действующая"_s}} +
                   address;
        // "keep" is the text partyLookup puts into edOGRN beforehand. Finding it again shows that
        // a lookup for the buyer leaves the seller's OGRN alone.
        QTest::newRow("entrepreneur buyer: fio")
            << kEntrepreneur << true
            << FakeSuggestions::answerOf(FakeSuggestions::entrepreneur(u"Иванов"_s, u"Иван"_s, u"Иванович"_s))
            << Texts{{u"edSurnameB"_s, u"Иванов"_s},
                     {u"edNameB"_s, u"Иван"_s},
                     {u"edPatronymicB"_s, u"Иванович"_s},
                     {u"edOGRN"_s, u"keep"_s},
                     {u"edClient"_s, u"Индивидуальный предприниматель Иванов Иван Иванович"_s},
                     {u"lbStatusB"_s, u"Действующая"_s}} +
                   buyerAddress;
        // The director's name is split into words. With three words they go to surname, name and
        // patronymic in that order; the next two rows fix what shorter names give.
        QTest::newRow("director of three words")
            << kSeller << false << org(u"Греф Герман Оскарович"_s, u"ACTIVE"_s)
            << Texts{{u"edSurname"_s, u"Греф"_s},         {u"edName"_s, u"Герман"_s},
                     {u"edPatronymic"_s, u"Оскарович"_s}, {u"edSellerKPP"_s, u"770701001"_s},
                     {u"edOGRN"_s, u"1027700132195"_s},   {u"edSeller"_s, u"ООО \"Ромашка\""_s}} +
                   address;
        // With two words the first goes to the surname and the last to the patronymic, so the name
        // stays empty.
        QTest::newRow("director of two words")
            << kSeller << false << org(u"Греф Герман"_s, u"ACTIVE"_s)
            << Texts{{u"edSurname"_s, u"Греф"_s}, {u"edName"_s, QString()}, {u"edPatronymic"_s, u"Герман"_s}};
        // A single word lands in the patronymic and leaves the other two fields empty.
        QTest::newRow("director of one word")
            << kSeller << false << org(u"Греф"_s, u"ACTIVE"_s)
            << Texts{{u"edSurname"_s, QString()}, {u"edName"_s, QString()}, {u"edPatronymic"_s, u"Греф"_s}};
        // For a buyer that is an organisation the director is not read, so edSurnameB keeps its
        // "keep", unlike the entrepreneur row above. LIQUIDATED also takes the comparison of
        // colours through its red branch.
        QTest::newRow("organisation buyer: no director, no OGRN")
            << kBuyer << true << org(u"Греф Герман Оскарович"_s, u"LIQUIDATED"_s)
            << Texts{{u"edSurnameB"_s, u"keep"_s},
                     {u"edOGRN"_s, u"keep"_s},
                     {u"edClientKPP"_s, u"770701001"_s},
                     {u"lbStatusB"_s, u"Ликвидирована"_s}} +
                   buyerAddress;
        FakeSuggestions::Fields noGeo = FakeSuggestions::organisation(u"ООО"_s, u"А Б В"_s, u"ACTIVE"_s);
        // Takes the coordinate fields out of the ready answer, so that its text holds no geo_lat
        // element. partyLookup looks for that element to decide which coordinates to expect.
        noGeo.removeIf([](const auto& f) { return f.first.contains(u"geo_"_s); });
        QTest::newRow("no coordinates: the label keeps its place")
            << kSeller << false << FakeSuggestions::answerOf(noGeo) << Texts{{u"lbGeo"_s, u"На карте"_s}};
    }
    void partyLookup()
    {
        QFETCH(QString, inn);
        QFETCH(bool, buyer);
        QFETCH(QByteArray, answer);
        QFETCH(Texts, expected);
        // Marks the two fields before the lookup. A row that expects "keep" proves the field was
        // left untouched; one that expects a value proves it was overwritten.
        for (const char* name : {"edSurnameB", "edOGRN"})
            qobject_cast<QLineEdit*>(f->partyControl(QString::fromLatin1(name)))->setText(u"keep"_s);
        // An earlier place for the seller. In the row without coordinates it must survive, which
        // is why that row still expects the label to read "На карте".
        f->lbGeo->setValue(u"1,2"_s);
        dadata->setParty(inn, answer);

        // The call returns once the answer has been read into the controls, so they are compared
        // at once, without waiting for events.
        QCOMPARE(EDO_OUT::DaDataParty(*f, inn, buyer), Suggestions::Outcome::Hit);
        for (const auto& [control, value] : expected)
            QCOMPARE(text(control), value);
        // Comparing the whole list proves both that exactly one request was sent and that its body
        // matches to the byte, including the closing line break.
        QCOMPARE(dadata->bodies(), QList<QByteArray>{("<req><query>" + inn + "</query></req>\r\n").toUtf8()});
        const testsupport::RecordedRequest r = op->http().last();
        QCOMPARE(r.path, u"/suggestions/api/4_1/rs/findById/party"_s);
        QCOMPARE(r.header("HTTPOptions"), QByteArray("[hoKeepOrigProtocol]"));
        QCOMPARE(r.header("Accept"), QByteArray("application/xml"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/xml"));
        QCOMPARE(r.header("Authorization"), ("Token " + kToken).toUtf8());
        TPartyLabel* state = buyer ? f->lbStatusB : f->lbStatus;
        // The label keeps the service's word in value() and shows a Russian one in text(). The
        // colour follows value(): red for LIQUIDATED and dark green for the other states.
        QCOMPARE(state->palette().color(QPalette::WindowText),
                 state->value() == u"LIQUIDATED" ? QColor(Qt::red) : QColor(Qt::darkGreen));
        // The map opens on the coordinates behind the label; a party without them
        // leaves the seller's place as it was.
        const bool placed = answer.contains("<geo_lat>");
        // Coordinates are compared through value(), since text() would give "На карте" for one
        // place as for another.
        QCOMPARE((buyer ? f->lbGeoB : f->lbGeo)->value(),
                 placed ? u"55.7575,37.6135"_s : (buyer ? QString() : u"1,2"_s));
        // Looks at the labels of the whole window, so a raw code in a label missing from the
        // expected table is caught as well.
        QCOMPARE(rawLabels(), QStringList());
    }

    // An address with a quote and "<" goes escaped; its parts replace the old ones and a
    // suggestion without coordinates empties the buyer's coordinates.
    void addressSuggestion()
    {
        const QString address = u"г Москва, ул \"Мира\" <2>"_s;
        // The region code is expected to be the first two digits of region_kladr_id: 7700000000000
        // gives "77" in edRegionKodB.
        FakeSuggestions::Fields parts{{u"data/postal_code"_s, u"129090"_s},
                                      {u"data/region_kladr_id"_s, u"7700000000000"_s},
                                      {u"data/region_with_type"_s, u"г Москва"_s},
                                      {u"data/street"_s, u"Мира"_s},
                                      {u"data/house"_s, u"2"_s}};
        dadata->setAddress(address, FakeSuggestions::answerOf(parts));
        // The answer names neither a flat, nor coordinates, nor a country. The first two must be
        // emptied, so nothing of the old address mixes with the new one, but the country is
        // expected to stay as it was.
        f->edKvartB->setText(u"старая"_s);
        f->lbGeoB->setValue(u"1,2"_s);
        f->edCountryB->setText(u"РОССИЯ"_s);

        QCOMPARE(EDO_OUT::DaDataAdres(*f, address, true), Suggestions::Outcome::Hit);
        // The text is escaped before it goes into the XML body: the quotes become &quot; and the
        // brackets around 2 become &lt; and &gt;. Unescaped, the "<" would break the request's
        // markup.
        QCOMPARE(dadata->bodies(),
                 QList<QByteArray>{"<req><query>г Москва, ул &quot;Мира&quot; &lt;2&gt;</query></req>\r\n"});
        QCOMPARE(op->http().last().path, u"/suggestions/api/4_1/rs/suggest/address"_s);
        for (const auto& [control, value] : Texts{{u"edIndexB"_s, u"129090"_s},
                                                  {u"edRegionKodB"_s, u"77"_s},
                                                  {u"edUlicaB"_s, u"Мира"_s},
                                                  {u"edDomB"_s, u"2"_s},
                                                  {u"edKvartB"_s, QString()},
                                                  {u"lbGeoB"_s, QString()},
                                                  {u"edCountryB"_s, u"РОССИЯ"_s}})
            QCOMPARE(text(control), value);
    }

    // Rows pair an HTTP status and body with the outcome, the message box (empty means none) and
    // the number of requests sent. The outcome is held as int and cast where it is compared.
    void failuresChangeNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("token");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        QTest::newRow("no hit") << 200 << QByteArray("<SuggestResponse/>") << true
                                << int(Suggestions::Outcome::NoHit) << QString() << 1;
        QTest::newRow("no suggestions element") << 200 << QByteArray("<SuggestResponse></SuggestResponse>")
                                                << true << int(Suggestions::Outcome::NoHit) << QString() << 1;
        // The body is a well-formed answer with a KPP of 1. If it were read in spite of status
        // 500, the seller's KPP would change from 111, so the row shows that the status is looked
        // at first.
        QTest::newRow("server error") << 500 << FakeSuggestions::answerOf({{u"data/kpp"_s, u"1"_s}}) << true
                                      << int(Suggestions::Outcome::NoHit) << QString() << 1;
        // Cut off with its elements still open, so the parser fails. This is told apart from an
        // empty answer: BadXml shows a message, NoHit stays silent.
        QTest::newRow("not XML") << 200 << QByteArray("<SuggestResponse><suggestions><data>") << true
                                 << int(Suggestions::Outcome::BadXml)
                                 << u"Не удалось прочитать ответ сервиса подсказок DaData"_s << 1;
        // Zero requests: the missing token is found before anything is sent.
        QTest::newRow("no token") << 200 << QByteArray() << false << int(Suggestions::Outcome::NoToken)
                                  << u"Не задан ключ сервиса подсказок DaData.\r\nУкажите его в файле "
                                     u"настроек Textorian.ini: раздел [Hosts], ключ DaDataToken"_s
                                  << 0;
    }
    void failuresChangeNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, token);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(int, requests);
        // Overwrites the token that init() stored. The windows already exist by now, so the row
        // also requires that the token is not held from the time they were created.
        if (!token)
            writeSetting(u"Hosts"_s, u"DaDataToken"_s, QString());
        // A fixed reply for the path is set on the server itself, because these rows choose the
        // HTTP status as well as the body.
        op->http().reply(u"POST"_s, u"/suggestions/api/4_1/rs/findById/party"_s, status, answer,
                         u"application/xml"_s);
        // Recognisable old values: after each failure both must still be there, so a failed lookup
        // does not half-fill or clear a party.
        f->edSeller->setText(u"прежнее"_s);
        f->edSellerKPP->setText(u"111"_s);

        QCOMPARE(int(EDO_OUT::DaDataParty(*f, kSeller, false)), outcome);
        QCOMPARE(f->edSeller->text(), u"прежнее"_s);
        QCOMPARE(f->edSellerKPP->text(), u"111"_s);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(op->http().count(), requests);
    }

    // ---- EDO ids

    void edoIdLookup_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("found") << true << u"2LT-7707083893-01"_s << QStringList();
        QTest::newRow("not found") << false << QString()
                                   << QStringList{
                                          u"Не удалось получить идентификатор ЭДО для ИНН 7707083893\r\n"
                                          u"Участник не найден\r\nВведите его самостоятельно"_s};
    }
    void edoIdLookup()
    {
        QFETCH(bool, known);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        // In the other row the operator is told nothing about the INN, which leads to the
        // "Участник не найден" answer quoted in the expected message.
        if (known)
            op->setEdoId(kSeller, expected);
        // Logging is on just around the lookup, so that the request text searched for below is
        // found in GridLog.txt.
        SUZ_Unit::setLogEnabled(true);
        QCOMPARE(EDO_OUT::GetEdoIdTrueApi(kSeller, Shoes::TokenCRPT), expected);
        SUZ_Unit::setLogEnabled(false);
        QCOMPARE(prompt->texts(), messages);
        QCOMPARE(MyIniFiles::TIniFile(settings()).ReadString(kSeller, u"EDO_ID"_s, u"<none>"_s),
                 known ? expected : u"<none>"_s);
        const testsupport::RecordedRequest r = op->http().last();
        QCOMPARE(r.path, u"/api/v4/true-api/edo/inn/"_s + kSeller);
        QCOMPARE(r.header("Keep-Alive"), QByteArray("60"));
        // The log is in code page 1251, so its bytes are decoded before the search. The whole log
        // is printed when the text is not found.
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(log.contains(u"Method: GET\r\nRequest: "_s + op->baseUrl() + u"/api/v4/true-api/edo/inn/"_s +
                              kSeller +
                              u"\r\nContent-Type: application/json; charset=UTF-8\r\n"
                              u"Connection: keep-alive\r\nHeaders: Authorization: Bearer "_s),
                 qPrintable(log));
    }

    // ---- the check before a UPD

    void checkParties_data()
    {
        // The rows follow the order in which the check meets its obstacles: the seller's id, the
        // buyer's id, the addresses, the line names, the OZON ids. The first refusal ends it, so
        // the expected messages stop there.
        QTest::addColumn<QString>("sellerInn");
        QTest::addColumn<QString>("ogrn");
        QTest::addColumn<QString>("edo");
        QTest::addColumn<QString>("edoB");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("buyerInn");
        QTest::addColumn<bool>("streets");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ozonIds");
        QTest::addColumn<QList<int>>("answers"); // queued ModalResults
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("edoAfter");

        const QStringList named{u"Платье"_s, u"Юбка"_s, u"Блуза"_s};
        const QString sellerRefused = u"Не заполнен идентификатор ЭДО продавца. Создание УПД невозможно!"_s;
        const QString buyerRefused = u"Не заполнен идентификатор ЭДО покупателя. Создание УПД невозможно!"_s;
        const QString ozonError =
            u"ОШИБКА!\r\nВы отгружаете УПД на OZON и для каждого товара необходимо указать "
            u"ID\r\nЗаполнить эти данные можно выгрузив xml из личного кабинета OZON"_s;
        const QString sellerQuestion =
            u"Адрес продавца заполнен не полностью. Вы уверены, что хотите оставить его таким?"_s;
        const QString buyerQuestion =
            u"Адрес покупателя заполнен не полностью. Вы уверены, что хотите оставить его таким?"_s;
        // The queued answers travel through the table as int and are turned back into ModalResult
        // when they are given to the prompt.
        const int OK = int(platform::ModalResult::OK), Cancel = int(platform::ModalResult::Cancel);
        QTest::newRow("complete") << kSeller << QString() << u"2LT-1"_s << u"2BM-2"_s << QString() << kBuyer
                                  << true << named << QStringList() << QList<int>() << true << QStringList()
                                  << u"2LT-1"_s;
        // Blanks count as no id. The operator knows this seller, so the id is fetched and put into
        // the field, and the check goes on without a message.
        QTest::newRow("blank seller id looked up")
            << kSeller << QString() << u"  "_s << u"2BM-2"_s << QString() << kBuyer << true << named
            << QStringList() << QList<int>() << true << QStringList() << u"2LT-7707083893"_s;
        // The operator has no id for this INN, so two boxes follow one another: the lookup reports
        // its failure, then the check refuses the document.
        QTest::newRow("seller id not found")
            << u"7736207543"_s << QString() << QString() << u"2BM-2"_s << QString() << kBuyer << true << named
            << QStringList() << QList<int>() << false
            << QStringList{u"Не удалось получить идентификатор ЭДО для ИНН 7736207543\r\nУчастник не "
                           u"найден\r\nВведите его самостоятельно"_s,
                           sellerRefused}
            << QString();
        // This exact text counts as no id: the field is emptied and the document refused. The
        // operator does know this INN, so the refusal also shows that no id was fetched in its
        // place.
        QTest::newRow("seller of another operator")
            << kSeller << QString() << u"УОТ использует другого оператора ЭДО"_s << u"2BM-2"_s << QString()
            << kBuyer << true << named << QStringList() << QList<int>() << false << QStringList{sellerRefused}
            << QString();
        // The seller's text is compared as it stands. One leading blank makes it differ, and it
        // passes as an ordinary id; the buyer's text two rows below is refused in spite of its
        // blanks.
        QTest::newRow("seller's other-operator text with a blank is an id")
            << kSeller << QString() << u" УОТ использует другого оператора ЭДО"_s << u"2BM-2"_s << QString()
            << kBuyer << true << named << QStringList() << QList<int>() << true << QStringList()
            << u" УОТ использует другого оператора ЭДО"_s;
        QTest::newRow("blank buyer id refused, not looked up")
            << kSeller << QString() << u"2LT-1"_s << QString() << QString() << kBuyer << true << named
            << QStringList() << QList<int>() << false << QStringList{buyerRefused} << u"2LT-1"_s;
        QTest::newRow("buyer not registered, with blanks")
            << kSeller << QString() << u"2LT-1"_s << u"  Организация не зарегистрирована "_s << QString()
            << kBuyer << true << named << QStringList() << QList<int>() << false << QStringList{buyerRefused}
            << u"2LT-1"_s;
        // Streets and houses are empty here too, as in the next row, but for this kind of document
        // neither question is asked.
        QTest::newRow("xmlWB: no address questions")
            << kSeller << QString() << u"2LT-1"_s << u"2BM-2"_s << u"xmlWB"_s << kBuyer << false << named
            << QStringList() << QList<int>() << true << QStringList() << u"2LT-1"_s;
        // The seller's question comes before the buyer's, so the two queued answers are used in
        // that order.
        QTest::newRow("incomplete addresses kept")
            << kSeller << QString() << u"2LT-1"_s << u"2BM-2"_s << QString() << kBuyer << false << named
            << QStringList() << QList<int>{OK, OK} << true << QStringList{sellerQuestion, buyerQuestion}
            << u"2LT-1"_s;
        // One answer is enough: Cancel on the seller's address ends the check, and the buyer's
        // question is not reached.
        QTest::newRow("incomplete seller address not kept")
            << kSeller << QString() << u"2LT-1"_s << u"2BM-2"_s << QString() << kBuyer << false << named
            << QStringList() << QList<int>{Cancel} << false << QStringList{sellerQuestion} << u"2LT-1"_s;
        // An entrepreneur's OGRN has 15 digits. The 13 digits here do not fit a 12-digit INN, so
        // the party is looked up again and edOGRN becomes 304500116000157; the EDO id stays.
        QTest::newRow("entrepreneur with a 13-digit OGRN filled again")
            << kEntrepreneur << u"1234567890123"_s << u"2LT-1"_s << u"2BM-2"_s << QString() << kBuyer << true
            << named << QStringList() << QList<int>() << true << QStringList() << u"2LT-1"_s;
        // Rows 2 and 3 both lack a name, the first of them holding just blanks. The message gives
        // the first such row, counted from 1.
        QTest::newRow("row 2 without a name")
            << kSeller << QString() << u"2LT-1"_s << u"2BM-2"_s << QString() << kBuyer << true
            << QStringList{u"Платье"_s, u"  "_s, QString()} << QStringList() << QList<int>() << false
            << QStringList{u"Не во всех строках документа указано наименование (первая  2)"_s} << u"2LT-1"_s;
        // The third id is a single blank and counts as missing. The next row has no ids at all and
        // passes, because its key is xmlOZ.
        QTest::newRow("OZON buyer: every line needs its id")
            << kSeller << QString() << u"2LT-1"_s << kOzonKontur << QString() << kOzon << true << named
            << QStringList{u"111"_s, u"222"_s, u" "_s} << QList<int>() << false << QStringList{ozonError}
            << u"2LT-1"_s;
        QTest::newRow("OZON buyer, OZON document: no ids needed")
            << kSeller << QString() << u"2LT-1"_s << kOzonKontur << u"xmlOZ"_s << kOzon << true << named
            << QStringList() << QList<int>() << true << QStringList() << u"2LT-1"_s;
    }
    void checkParties()
    {
        QFETCH(QString, sellerInn);
        QFETCH(QString, ogrn);
        QFETCH(QString, edo);
        QFETCH(QString, edoB);
        QFETCH(QString, key);
        QFETCH(QString, buyerInn);
        QFETCH(bool, streets);
        QFETCH(QStringList, names);
        QFETCH(QStringList, ozonIds);
        QFETCH(QList<int>, answers);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);
        QFETCH(QString, edoAfter);
        // This seller is the one INN the operator knows here, so the id for it can be fetched and
        // the id for another seller cannot.
        op->setEdoId(kSeller, u"2LT-7707083893"_s);
        // Supplies the sample parties. The entrepreneur row needs them, since its OGRN has to be
        // read again from the service.
        dadata->addSamples();
        f->edEDO_id->setText(key);
        f->edSellerINN->setText(sellerInn);
        f->edClientINN->setText(buyerInn);
        f->edOGRN->setText(ogrn);
        f->edEdo->setText(edo);
        f->edEdoB->setText(edoB);
        f->MyAdrStr->setChecked(false);
        f->KlientAdrStr->setChecked(false);
        // Street and house of both parties are filled or emptied together, so a row without
        // streets raises the question for the seller and for the buyer alike.
        for (QLineEdit* e : {f->edUlica, f->edDom, f->edUlicaB, f->edDomB})
            e->setText(streets ? u"1"_s : QString());
        setNames(names, ozonIds);
        for (int a : answers)
            prompt->expectAnswer(platform::ModalResult(a));
        // Drops whatever the setup may have recorded, so that texts() below holds the boxes of
        // CheckParties alone.
        prompt->clearRecord();
        const int suggestionsBefore = suggestionRequests();

        QCOMPARE(f->CheckParties(), ok);
        QCOMPARE(prompt->texts(), messages);
        QCOMPARE(f->edEdo->text(), edoAfter);
        // Rows that are refused have at least one message, so last() is reached with a list that
        // is not empty.
        if (!ok && messages.last().startsWith(u"Не заполнен"_s)) {
            // The refusal puts the cursor into the id field it complains about. focusWidget() of a
            // window gives the child chosen for focus even though the window was not shown.
            QCOMPARE(f->focusWidget(), messages.last().contains(u"продавца"_s) ? f->edEdo : f->edEdoB);
            // A refusal has nothing to choose: an error with OK alone.
            QCOMPARE(prompt->requests().last().type, platform::MsgType::Error);
            QCOMPARE(prompt->requests().last().buttons, platform::Buttons(platform::Button::OK));
        }
        // A seller without an id costs one request and a buyer without one costs none. An expected
        // count of 0 for a given seller id therefore shows that the buyer's id was not looked up.
        if (edoB.trimmed().isEmpty())
            QCOMPARE(edoIdRequests(), edo.trimmed().isEmpty() ? 1 : 0);
        if (key == u"xmlWB")
            QCOMPARE(suggestionRequests(), suggestionsBefore);
        // Just the entrepreneur row sets an OGRN, so this fixed value belongs to that row.
        if (!ogrn.isEmpty())
            QCOMPARE(f->edOGRN->text(), u"304500116000157"_s); // the entrepreneur read again
        // The cards are written once the lines are named, before the OZON ids are checked.
        const bool written = ok || (ozonIdsNeeded(buyerInn, key) && messages.last().startsWith(u"ОШИБКА!"_s));
        // The buyer's section is the one to look at. The seller's may hold an EDO_ID without a
        // card having been written, because an id lookup stores its result there by itself.
        QCOMPARE(keysOf(settings(), buyerInn).isEmpty(), !written);
    }
    // The cards hold their keys in order, the buyer's section before the seller's.
    void partyCardsInOrder()
    {
        // The fields are set directly, without activation. The street, the ticked box, the
        // coordinates and the state are given so that the values read back below can be told from
        // empty ones.
        f->edSellerINN->setText(kSeller);
        f->edClientINN->setText(kBuyer);
        f->edEdo->setText(u"2LT-1"_s);
        f->edEdoB->setText(u"2BM-2"_s);
        f->edUlica->setText(u"Тверская"_s);
        f->edUlicaB->setText(u"Мира"_s);
        f->KlientAdrStr->setChecked(true);
        f->lbGeoB->setValue(u"55.1,37.2"_s);
        f->lbStatus->setValue(u"ACTIVE"_s);
        f->edOGRN->setText(u"1027700132195"_s);
        setNames({u"Платье"_s});
        QVERIFY(f->CheckParties());
        // Equal lists mean that no key is missing, added or out of place. A new key therefore has
        // to go into PartyCardKeys at the position where it is written.
        QCOMPARE(keysOf(settings(), kBuyer), EDO_OUT::PartyCardKeys(true));
        QCOMPARE(keysOf(settings(), kSeller), EDO_OUT::PartyCardKeys(false));
        QVERIFY(!EDO_OUT::PartyCardKeys(true).contains(u"ogrn"_s));
        // The first six keys are spelled out, because the comparisons above would still hold if
        // the list and the writing were reordered together.
        QCOMPARE(EDO_OUT::PartyCardKeys(false).mid(0, 6),
                 (QStringList{u"full_name"_s, u"full_adress"_s, u"my_adress"_s, u"kpp"_s, u"ogrn"_s,
                              u"EDO_ID"_s}));
        // The order of the sections is seen in the raw text. Both are known to exist from the
        // comparisons of keys above, so neither position can be -1.
        const QString file = platform::fromCp1251(home->read(u"Textorian.ini"_s));
        QVERIFY(file.indexOf(u"["_s + kBuyer + u"]"_s) < file.indexOf(u"["_s + kSeller + u"]"_s));
        MyIniFiles::TIniFile ini(settings());
        // The tick boxes are stored as "1" and "0": KlientAdrStr was ticked and MyAdrStr was not,
        // so the two my_adress values differ.
        for (const auto& [section, k, v] : std::initializer_list<std::tuple<QString, QString, QString>>{
                 {kBuyer, u"my_adress"_s, u"1"_s},
                 {kBuyer, u"street"_s, u"Мира"_s},
                 {kBuyer, u"geo"_s, u"55.1,37.2"_s},
                 {kBuyer, u"EDO_ID"_s, u"2BM-2"_s},
                 {kSeller, u"my_adress"_s, u"0"_s},
                 {kSeller, u"ogrn"_s, u"1027700132195"_s},
                 {kSeller, u"Status"_s, u"ACTIVE"_s}})
            QCOMPARE(ini.ReadString(section, k, u"<none>"_s), v);

        // The next activation reads them back.
        f->edSeller->clear();
        // Emptied first, so that the values found after ReadPartyCard can only have come from the
        // settings.
        f->edUlicaB->clear();
        f->lbStatus->setValue(QString());
        f->lbGeoB->setValue(QString());
        f->ReadPartyCard(true);
        f->ReadPartyCard(false);
        QCOMPARE(f->edUlicaB->text(), u"Мира"_s);
        // The card keeps the service's words; the labels read them in Russian.
        QCOMPARE(f->lbStatus->text(), u"Действующая"_s);
        QCOMPARE(f->lbGeoB->text(), u"На карте"_s);
        QCOMPARE(f->lbGeoB->value(), u"55.1,37.2"_s);
        QVERIFY(f->KlientAdrStr->isChecked());
        QCOMPARE(f->edCountryB->text(), QString()); // written empty: stays empty
    }

    // ---- activation

    void activation_data()
    {
        // A negative operatorItem or kind means "not compared". The lists name just the controls
        // that matter for a row, and edoB is checked for an empty key and for vikupWB.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("buyerInn");
        QTest::addColumn<QString>("cardId"); // the buyer card's EDO_ID
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("edoB");
        QTest::addColumn<int>("operatorItem");
        QTest::addColumn<int>("kind");
        const QStringList party{u"edSellerINN"_s, u"edSeller"_s, u"edClientINN"_s, u"edClientAdres"_s};
        QTest::newRow("codes, ordinary buyer")
            << QString() << QString() << kBuyer << u"2BM-card"_s
            << QStringList{u"cbVidDoc"_s, u"cbOborot"_s,    u"edEdoB"_s,
                           u"sbIdEdoB"_s, u"cbReasonVib"_s, u"sbSignOUT"_s} +
                   party
            << QStringList{u"cbFormatSF"_s}
            << QStringList{u"bbInfoClient"_s, u"bbInfoSeller"_s, u"pOsnovan"_s, u"cbReasonVib"_s,
                           u"lbStatus"_s}
            << QStringList{u"rgW"_s} << u"2BM-card"_s << -1 << 0;
        // The card's id is one of the two OZON ids, so it is kept and the matching operator, item
        // 1, is selected.
        QTest::newRow("codes, OZON holding its Tensor id")
            << QString() << QString() << kOzon << kOzonTensor << QStringList{u"sbSignOUT"_s}
            << QStringList{u"cbVidDoc"_s, u"cbOborot"_s, u"edEdoB"_s, u"sbIdEdoB"_s}
            << QStringList{u"rgW"_s, u"pOsnovan"_s} << QStringList{u"cbReasonVib"_s, u"lbReasonVib"_s}
            << kOzonTensor << 1 << 1;
        // An id that is neither of the two OZON ids is replaced: "2BM-other" gives way to the
        // Kontur id and item 0.
        QTest::newRow("codes, OZON holding another id")
            << QString() << QString() << kOzon << u"2BM-other"_s << QStringList()
            << QStringList{u"edEdoB"_s, u"cbVidDoc"_s} << QStringList{u"rgW"_s}
            << QStringList{u"cbReasonVib"_s} << kOzonKontur << 0 << 1;
        // The card has no id and no lookup is expected, so the Wildberries id is filled in by
        // activation itself.
        QTest::newRow("codes, Wildberries")
            << QString() << QString() << u"9714053621"_s << QString() << QStringList()
            << QStringList{u"cbVidDoc"_s, u"cbOborot"_s, u"edEdoB"_s} << QStringList{u"rgW"_s, u"pOsnovan"_s}
            << QStringList{u"cbReasonVib"_s} << u"2BM-9714053621-771401001-202407220901086561013"_s << 0 << 1;
        QTest::newRow("buyout, Wildberries")
            << u"vikupWB"_s << u"Черновик"_s << u"9714053621"_s << QString() << QStringList{u"sbSignOUT"_s}
            << QStringList{u"cbVidDoc"_s, u"cbOborot"_s} << QStringList{u"rgW"_s}
            << QStringList{u"pPdf"_s, u"pSkan"_s, u"cbReasonVib"_s}
            << u"2BM-9714053621-771401001-202407220901086561013"_s << 0 << 0;
        QTest::newRow("Wildberries document")
            << u"xmlWB"_s << u"Черновик"_s << kBuyer << QString()
            << QStringList{u"sbSignOUT"_s, u"sbSaveDoc"_s, u"sgEDO"_s}
            << QStringList{u"cbVidDoc"_s, u"cbOborot"_s,   u"cbNDS"_s,
                           u"cbVidEDO"_s, u"edNamberSF"_s, u"sbIdEdoB"_s} +
                   party
            << QStringList{u"rgW"_s, u"pSkan"_s}
            << QStringList{u"pPdf"_s, u"sbPrice"_s, u"cbReasonVib"_s, u"bbInfoClient"_s, u"lbGeo"_s}
            << QString() << 0 << 1;
        QTest::newRow("marking document")
            << u"xmlDM"_s << u"Черновик"_s << kBuyer << QString() << QStringList{u"sbSignOUT"_s}
            << QStringList{u"sgEDO"_s} << QStringList{u"sbPrice"_s} << QStringList{u"rgW"_s} << QString()
            << -1 << 1;
        // A signed document is closed for editing: signing, the parties, the ids and the date are
        // disabled, while the reason of withdrawal and saving stay available.
        QTest::newRow("held document, signed")
            << u"0f1e2d3c"_s << u"Подписан"_s << kBuyer << QString()
            << QStringList{u"cbReasonVib"_s, u"sbSaveDoc"_s}
            << QStringList{u"sbSignOUT"_s, u"cbVidDoc"_s, u"edEdo"_s, u"edEdoB"_s, u"dtpDateDok"_s} + party
            << QStringList{u"pPdf"_s, u"sbPrice"_s} << QStringList{u"bbInfoSeller"_s, u"lbStatusB"_s}
            << QString() << -1 << -2;
    }
    void activation()
    {
        QFETCH(QString, key);
        QFETCH(QString, status);
        QFETCH(QString, buyerInn);
        QFETCH(QString, cardId);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, edoB);
        QFETCH(int, operatorItem);
        QFETCH(int, kind);
        // Both cards must be there before FormActivate(). They keep activation from asking the
        // services, which the zero counts further down rely on.
        card(kSeller, u"2LT-1"_s);
        card(buyerInn, cardId);
        writeSetting(kSeller, u"SFVid"_s, u"0"_s);
        Markirovka->INN_Resiv->setText(buyerInn);
        f->edEDO_id->setText(key);
        f->edEdoStatus->setText(status);
        // The id is emptied and the operator group hidden, so that what is found afterwards is the
        // work of activation.
        f->edEdoB->clear();
        f->rgW->hide();
        // Rows without an operator item start from item 2, the one that leaves the id empty and
        // open for typing.
        if (operatorItem < 0)
            f->rgWItems->button(2)->setChecked(true);

        // Called directly, with the window not yet on the screen. Visibility is therefore asked
        // with isVisibleTo(f): isVisible() would be false for every child of a window that is not
        // shown.
        f->FormActivate();
        for (const QString& name : enabled)
            QVERIFY2(f->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
        for (const QString& name : disabled)
            QVERIFY2(!f->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
        for (const QString& name : shown)
            QVERIFY2(f->findChild<QWidget*>(name)->isVisibleTo(f), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(!f->findChild<QWidget*>(name)->isVisibleTo(f), qPrintable(name));
        if (key.isEmpty() || key == u"vikupWB")
            QCOMPARE(f->edEdoB->text(), edoB);
        if (operatorItem >= 0)
            QCOMPARE(f->rgWItems->checkedId(), operatorItem);
        if (kind >= 0)
            QCOMPARE(f->cbVidDoc->currentIndex(), kind);
        // Nothing was missing from the cards: no lookups.
        QCOMPARE(suggestionRequests(), 0);
        QCOMPARE(edoIdRequests(), 0);
        QCOMPARE(f->cbFormatSF->currentText(), u"5.03"_s);
        QCOMPARE(f->edVersUPD->text(), u"5.03"_s);
        // The pictures are taken for the rows with codes, after the comparisons, since showing the
        // window can activate it once more.
        if (key.isEmpty()) {
            QCOMPARE(f->edClientINN->text(), buyerInn);
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            setNames({u"Платье вечернее"_s, u"Юбка"_s}, {u"OZ-1"_s, u"OZ-2"_s});
            f->TitleSgEDO();
            // There are two OZON rows with the same INN, so the selected operator goes into the
            // file name; otherwise the second picture would replace the first.
            screenshot(f, buyerInn == kOzon
                              ? u"edo_out_ozon_"_s + QString::number(f->rgWItems->checkedId()) + u".png"_s
                              : u"edo_out_"_s + buyerInn + u".png"_s);
        }
    }

    // A party without a card is filled from its INN once the window is open.
    void activationFillsFromInn()
    {
        // No cards are written here, so both parties lack their details, and the operator must
        // know both INNs for the window to fill without a message box.
        op->setEdoId(kSeller, u"2LT-7707083893"_s);
        op->setEdoId(kBuyer, u"2LT-5003052454"_s);
        dadata->setParty(kBuyer, FakeSuggestions::answerOf(FakeSuggestions::organisation(
                                     u"ООО \"Покупатель\""_s, u"А Б В"_s, u"LIQUIDATED"_s)));
        dadata->addSamples();
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The lookups run from the event loop after the window has opened, so this line waits for
        // them. The comparisons below do not wait and rely on both parties having been filled by
        // then.
        QTRY_COMPARE(f->edClient->text(), u"ООО \"Покупатель\""_s);
        QCOMPARE(f->edEdoB->text(), u"2LT-5003052454"_s);
        QCOMPARE(f->edSurname->text(), u"Греф"_s);
        QCOMPARE(f->edEdo->text(), u"2LT-7707083893"_s);
        // The buyer is asked about before the seller, and each of them once.
        QCOMPARE(dadata->queries(), (QStringList{kBuyer, kSeller}));
        QCOMPARE(f->lbStatusB->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The states and places read in Russian on both parties.
        QCOMPARE(f->lbStatusB->text(), u"Ликвидирована"_s);
        QCOMPARE(f->lbStatus->text(), u"Действующая"_s);
        QCOMPARE(f->lbGeo->text(), u"На карте"_s);
        QCOMPARE(f->lbGeoB->text(), u"На карте"_s);
        QCOMPARE(rawLabels(), QStringList());
        screenshot(f, u"edo_out_parties_found.png"_s);
    }

    // The buyer's INN looked up with "...": each state of the suggestion service reads
    // in Russian, a state it does not name reads nothing; only the liquidated is red.
    void stateInWords_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("active") << u"ACTIVE"_s << u"Действующая"_s;
        QTest::newRow("liquidating") << u"LIQUIDATING"_s << u"Ликвидируется"_s;
        QTest::newRow("liquidated") << u"LIQUIDATED"_s << u"Ликвидирована"_s;
        QTest::newRow("bankrupt") << u"BANKRUPT"_s << u"Банкротство"_s;
        QTest::newRow("reorganizing") << u"REORGANIZING"_s << u"В процессе присоединения к другому юрлицу"_s;
        // A word without a translation leaves the label empty and dark green. It is still kept as
        // the value, as the comparison of the saved card shows.
        QTest::newRow("unknown") << u"SUSPENDED"_s << QString();
    }
    void stateInWords()
    {
        QFETCH(QString, status);
        QFETCH(QString, shown);
        // Both parties have cards with an id, so the name found after the click can only have come
        // from the button's lookup: the card says "Карта", the service "Покупатель".
        card(kSeller, u"2LT-1"_s);
        card(kBuyer, u"2BM-2"_s);
        dadata->setParty(kBuyer, FakeSuggestions::answerOf(FakeSuggestions::organisation(
                                     u"ООО \"Покупатель\""_s, u"А Б В"_s, status)));
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::mouseClick(f->bbInfoClient, Qt::LeftButton);
        QCOMPARE(f->edClient->text(), u"ООО \"Покупатель\""_s);
        QCOMPARE(f->lbStatusB->text(), shown);
        QCOMPARE(f->lbGeoB->text(), u"На карте"_s);
        QCOMPARE(rawLabels(), QStringList());
        QCOMPARE(f->lbStatusB->palette().color(QPalette::WindowText),
                 status == u"LIQUIDATED" ? QColor(Qt::red) : QColor(Qt::darkGreen));
        // What the service said is kept for the card and the map.
        f->WritePartyCards();
        // The card takes value(), not the text on the label: for SUSPENDED the label is empty, yet
        // the settings hold "SUSPENDED".
        QCOMPARE(MyIniFiles::TIniFile(settings()).ReadString(kBuyer, u"Status"_s, QString()), status);
        QCOMPARE(MyIniFiles::TIniFile(settings()).ReadString(kBuyer, u"geo"_s, QString()),
                 u"55.7575,37.6135"_s);
    }

    // The buyer's EDO id cannot be had ("Участник не найден"): one box, and the
    // window's activations after it (the box closed, another window visited) look
    // nothing up again, so the user is never trapped in a chain of boxes.
    void refusedEdoIdOneBox()
    {
        // Only the seller gets a card, and the operator is told no id for the buyer, so the one
        // failing lookup is the buyer's.
        card(kSeller, u"2LT-1"_s);
        dadata->setParty(kBuyer, FakeSuggestions::answerOf(FakeSuggestions::organisation(
                                     u"ООО \"Покупатель\""_s, u"А Б В"_s, u"ACTIVE"_s)));
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_COMPARE(prompt->texts().size(), 1);
        QVERIFY(
            prompt->texts().first().startsWith(u"Не удалось получить идентификатор ЭДО для ИНН "_s + kBuyer));
        QCOMPARE(f->edClient->text(), u"ООО \"Покупатель\""_s);
        QWidget other;
        other.show();
        // Each round takes the focus away from the window and gives it back; processEvents() lets
        // a lookup started by that activation run, so a repeated box would be counted below.
        for (int i = 0; i < 3; ++i) {
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(f);
            QCoreApplication::processEvents();
        }
        QCOMPARE(prompt->texts().size(), 1);
        QCOMPARE(edoIdRequests(), 1);
        QCOMPARE(dadata->queries(), QStringList{kBuyer});
        // What the look-up filled stays through the activations.
        QCOMPARE(f->edClient->text(), u"ООО \"Покупатель\""_s);
        f->reject();
    }

    // A buyer's INN the user retypes takes that INN's card, or nothing: never the name
    // and EDO id of the buyer before.
    void retypedInnTakesItsOwnCard()
    {
        card(kSeller, u"2LT-1"_s);
        card(kBuyer, u"2LT-buyer"_s);
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->edEdoB->text(), u"2LT-buyer"_s);
        // The selection makes the first key replace the old INN. Real key presses are sent, so the
        // window reacts as it does to a user, digit by digit.
        f->edClientINN->selectAll();
        QTest::keyClicks(f->edClientINN, u"500100732259"_s);
        // There is no card for this INN, so the name, the id and the address are emptied.
        QCOMPARE(f->edClient->text(), QString());
        QCOMPARE(f->edEdoB->text(), QString());
        QCOMPARE(f->edClientAdres->text(), QString());
        // Back to the buyer of the card: its details again.
        f->edClientINN->selectAll();
        QTest::keyClicks(f->edClientINN, kBuyer);
        QCOMPARE(f->edEdoB->text(), u"2LT-buyer"_s);
        QCOMPARE(f->edClient->text(), u"ООО \"Карта\""_s);
        f->reject();
    }

    void marketplaceOperator()
    {
        f->edClientINN->setText(kOzon);
        // The buyer's id follows the chosen operator: item 2 empties the field and opens it for
        // typing, items 1 and 0 put in their OZON id and lock it.
        for (const auto& [item, id, editable] : std::initializer_list<std::tuple<int, QString, bool>>{
                 {2, QString(), true}, {1, kOzonTensor, false}, {0, kOzonKontur, false}}) {
            f->rgWItems->button(item)->click();
            QCOMPARE(f->edEdoB->text(), id);
            QCOMPARE(f->edEdoB->isEnabled(), editable);
        }
        f->edClientINN->setText(kBuyer);
        // The loop ended on item 0, so this click is a real change. For a buyer that is not a
        // marketplace the same item gives no id, and the OZON one does not remain.
        f->rgWItems->button(1)->click();
        QCOMPARE(f->edEdoB->text(), QString());
    }

    void headerSelectors()
    {
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        prompt->clearRecord();
        // Format 5.03 with "Счет-фактура и первичный документ": no transaction kind.
        f->cbVidDoc->setCurrentIndex(0);
        // The handlers are called by hand after the index is set, the format before the kind of
        // document.
        f->cbFormatSF->setCurrentIndex(1);
        f->cbFormatSFChange();
        f->cbVidDocChange();
        QCOMPARE(f->cbOborot->currentIndex(), -1);
        QVERIFY(!f->cbOborot->isEnabled());
        // The list of transaction kinds keeps its eight items while none is selected, so going
        // back to format 5.01 can choose "Продажа" again.
        QCOMPARE(f->cbOborot->count(), 8);
        f->cbFormatSF->setCurrentIndex(0);
        f->cbFormatSFChange();
        QCOMPARE(f->cbOborot->currentText(), u"Продажа"_s);
        QCOMPARE(f->edVersUPD->text(), u"5.01"_s);
        // A double click on "Формат:" unlocks the format and locks it again.
        const bool before = f->cbFormatSF->isEnabled();
        QTest::mouseDClick(f->Label21, Qt::LeftButton);
        QCOMPARE(f->cbFormatSF->isEnabled(), !before);

        // The reason of withdrawal: Cancel in the question returns to " ".
        for (const auto& [answer, item] : std::initializer_list<std::pair<platform::ModalResult, int>>{
                 {platform::ModalResult::Cancel, 0}, {platform::ModalResult::OK, 2}}) {
            // The answer must be queued before the handler asks. Item 2 is chosen in both rounds:
            // Cancel puts the list back to item 0, OK leaves it on 2.
            prompt->expectAnswer(answer);
            f->cbReasonVib->setCurrentIndex(2);
            f->cbReasonVibSelect();
            QCOMPARE(f->cbReasonVib->currentIndex(), item);
        }
        QVERIFY(prompt->lastText().startsWith(u"ВНИМАНИЕ!\r\nВсе коды из УПД будут выведены"_s));

        // Typing an address ticks "строкой"; an emptied EDO id turns light red.
        QTest::keyClicks(f->edClientAdres, u"1"_s);
        QVERIFY(f->KlientAdrStr->isChecked());
        f->edEdo->setText(u"x"_s);
        // The field holds one character, so a single Backspace empties it. It is a key press and
        // not clear(), because the colour is to follow the user's typing.
        QTest::keyClick(f->edEdo, Qt::Key_Backspace);
        QCOMPARE(f->edEdo->palette().color(QPalette::Base), QColor(255, 221, 221));
    }

    void mapAndIdButtons()
    {
        QStringList opened;
        // Takes the place of opening a browser: the address is stored and true reported as
        // success. The list is captured by reference, and cleanup() removes the hook.
        platform::testing::setOpenDocumentHook([&opened](const QString& url) {
            opened << url;
            return true;
        });
        writeSetting(u"Hosts"_s, u"Maps"_s, u"https://maps.example"_s);
        // The address is built from the Maps host in the settings and the label's value(), with
        // the comma encoded as %2C.
        f->lbGeoB->setValue(u"55.7575,37.6135"_s);
        f->lbGeoBClick(f->lbGeoB);
        QCOMPARE(opened, QStringList{u"https://maps.example/maps/?text=55.7575%2C37.6135"_s});

        op->setEdoId(kBuyer, u"2LT-5003052454"_s);
        // The blanks around the INN must be trimmed: the operator knows it without them, and the
        // id is expected in the section named by the bare INN.
        f->edClientINN->setText(u" "_s + kBuyer + u" "_s);
        f->sbIdEdoB->click();
        QCOMPARE(f->edEdoB->text(), u"2LT-5003052454"_s);
        QCOMPARE(MyIniFiles::TIniFile(settings()).ReadString(kBuyer, u"EDO_ID"_s, QString()),
                 u"2LT-5003052454"_s);
    }

private:
    // Restates the rule for the expected result: lines need OZON ids when the buyer is OZON,
    // unless the document itself is of the xmlOZ kind. It stands outside the slots section, so Qt
    // Test does not run it as a case.
    static bool ozonIdsNeeded(const QString& buyer, const QString& key)
    {
        return buyer == kOzon && key != u"xmlOZ";
    }
};

// Supplies the program's entry point for this class. The moc file is included after it because a
// class with Q_OBJECT declared in a source file needs its generated code compiled in the same
// unit.
TEXTORIAN_TEST_MAIN(TestEdoParties)
#include "tst_edoparties.moc"
