#include "CardFormHost.h"
#include "GroupForms.h"
#include "ListedCard.h"
#include "catalogue/core/NkCardForm.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
const QString kGtin = u"04600000000017"_s;

// The user who confirms every question a send asks ("change the existing card?"): what
// matters here is whether the send goes, and each question is still recorded.
class AgreeingPrompt : public testsupport::ScriptedPrompt
{
public:
    platform::PromptAnswer ask(const platform::PromptRequest& request) override
    {
        using Kind = platform::PromptRequest::Kind;
        if (request.kind == Kind::Dialog && pendingAnswers() == 0 &&
            request.buttons != platform::Buttons(platform::Button::OK) &&
            request.buttons & (platform::Button::OK | platform::Button::Yes))
            expectAnswer(request.buttons & platform::Button::OK ? platform::ModalResult::OK
                                                                : platform::ModalResult::Yes);
        return ScriptedPrompt::ask(request);
    }
};

// A code of each group's own headings, which its card list shows.
QString codeOf(const QString& group)
{
    if (group == "shoes"_L1)
        return u"6403911800"_s;
    if (group == "softdrinks"_L1)
        return u"2202991100"_s;
    if (group == "toys"_L1)
        return u"9503004100"_s;
    return u"6204430000"_s;
}

json attr(const QString& id, const json& value)
{
    return json{{"attr_id", id.toStdString()}, {"attr_value", value}};
}

// An own card of the group, listed and held by the catalogue, with its code, a name,
// a brand and the attributes given (an attribute given replaces the card's own of
// that id).
void offerCard(FakeCatalogue& catalogue, const QString& group, const QList<json>& attrs,
               const QString& name = u"Изделие"_s)
{
    json goodAttrs = json::array();
    const bool ownCode =
        std::any_of(attrs.cbegin(), attrs.cend(), [](const json& a) { return a.at("attr_id") == "13933"; });
    if (!ownCode)
        goodAttrs.push_back(attr(u"13933"_s, codeOf(group).toStdString()));
    for (const json& a : attrs)
        goodAttrs.push_back(a);
    const json card{{"good_id", 2050001},
                    {"good_name", name.toStdString()},
                    {"brand_name", "Альфа"},
                    {"good_status", "draft"},
                    {"is_set", false},
                    {"identified_by", json::array({json{{"type", "gtin"}, {"value", kGtin.toStdString()}}})},
                    {"good_attrs", goodAttrs}};
    catalogue.store().add(card);
    catalogue.setListed(
        {FakeCatalogue::listedGood(kGtin, u"Изделие"_s, u"draft"_s, {u"draft"_s}, 2050001, codeOf(group))});
}

// What a control shows.
QString shown(const QWidget* w)
{
    if (auto* box = qobject_cast<const QComboBox*>(w))
        return box->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    return {};
}

// A value put into a control as the user does: "#n" chooses a list's item n, any other
// text is typed (into a list that takes typed text, an edit, a memo).
void put(QWidget* w, const QString& value)
{
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        NkDropDownBox::FillDropDownList(box);
        if (value.startsWith(u'#')) {
            const int at = value.mid(1).toInt();
            box->setCurrentIndex(at);
            emit box->activated(at);
        } else {
            box->setEditText(value);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->clear();
        edit->insert(value);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(value);
    }
}

} // namespace

// What a card read from the catalogue brings is bounded and checked: a card of
// megabyte values reads at once and tells what it cut; a value that is no value of its
// kind (a code that is no code, an object where a value belongs, a value the list
// lacks) is told at the read, and neither send nor the table takes the card until the
// user has corrected it; control characters never reach the editors.
class TestCardReadChecks : public QObject, protected testsupport::BasicPromptFixture<AgreeingPrompt>
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

    std::unique_ptr<TNkCardForm> open(const QString& group)
    {
        auto form = newForm(group);
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        form->show();
        form->FormActivate();
        return form;
    }

    QPushButton* button(TNkCardForm& form, const QString& name)
    {
        auto* b = form.findChild<QPushButton*>(name);
        return b && b->isVisibleTo(&form) && b->isEnabled() ? b : nullptr;
    }

    // Every road of one card refuses the card read with a fault, telling `refusal`, and
    // adds no row; the value in `editor` corrected, the one-card send tells it no more.
    void refusedUntilCorrected(TNkCardForm& form, const QString& refusal, const QString& editor,
                               const QString& correction)
    {
        auto* grid = form.findChild<platform::StringGrid*>(u"sgNK"_s);
        QVERIFY(grid);
        const int rows = grid->RowCount();
        for (const QString& name : {u"sbModerationOne"_s, u"sbSaveOneKard"_s, u"sbSaveGtin"_s}) {
            QPushButton* send = button(form, name);
            QVERIFY2(send, qPrintable(name));
            prompt->clearRecord();
            send->click();
            const QStringList texts = prompt->texts();
            QVERIFY2(catalogue->feeds().isEmpty() && grid->RowCount() == rows,
                     qPrintable(name + u": "_s + texts.join(u" | "_s)));
            QVERIFY2(texts.size() == 1 && texts.first().contains(refusal),
                     qPrintable(name + u": "_s + texts.join(u" | "_s)));
        }
        QWidget* corrected = form.findChild<QWidget*>(editor);
        QVERIFY2(corrected, qPrintable(editor));
        put(corrected, correction);
        prompt->clearRecord();
        button(form, u"sbModerationOne"_s)->click();
        const QString after = prompt->texts().join(u" | "_s);
        QVERIFY2(!after.contains(refusal), qPrintable(after));
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        forgetForms();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // A card whose values are a megabyte long reads in time that grows with its size: four
    // times the values, about four times the time (their fetching, parsing and cutting),
    // never the sixteen times a layout of the whole values takes (it grew with the square
    // of their length); each value cut is named with the length it came with. Both reads
    // are timed on the same machine, each the best of two, so a busy one slows both.
    void aCardOfMegabyteValuesReadsAtOnce_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("editor"); // an editor one of the long values goes to
        QTest::newRow("lp") << u"lp"_s << u"mmSostav"_s;
        QTest::newRow("softdrinks") << u"softdrinks"_s << u"mSostav"_s;
        QTest::newRow("toys") << u"toys"_s << u"mmSostav"_s;
    }
    void aCardOfMegabyteValuesReadsAtOnce()
    {
        QFETCH(QString, group);
        QFETCH(QString, editor);
        // The card with every long value `value`, read in a form of its own; `ms` the
        // shorter time of two reads (-1: one failed).
        const auto timedRead = [&](const std::string& value, qint64& ms) {
            offerCard(*catalogue, group,
                      {attr(u"2483"_s, value), attr(u"36"_s, value), attr(u"13914"_s, value),
                       attr(u"2503"_s, value), attr(u"15281"_s, value), attr(u"23807"_s, value)},
                      QString::fromStdString(value));
            std::unique_ptr<TNkCardForm> form;
            ms = std::numeric_limits<qint64>::max();
            for (int round = 0; round < 2 && ms >= 0; ++round) {
                form.reset();
                forgetForms();
                form = open(group);
                prompt->clearRecord();
                QElapsedTimer timer;
                timer.start();
                ms = openListedCard(*form, *prompt, kGtin.mid(1)) ? std::min(ms, timer.elapsed()) : -1;
            }
            return form;
        };
        qint64 quarter = -1;
        timedRead(std::string(1 << 18, 'a'), quarter);
        QVERIFY(quarter >= 0);
        const std::string huge(1 << 20, 'a');
        const QString length = QString::number(1 << 20);
        qint64 elapsed = -1;
        auto form = timedRead(huge, elapsed);
        QVERIFY(elapsed >= 0);
        QVERIFY2(
            elapsed < 8 * quarter + 300,
            qPrintable(
                u"the read of megabyte values took %1 ms, of a quarter megabyte %2 ms"_s.arg(elapsed).arg(
                    quarter)));
        const QString told = prompt->texts().join(u'\n');
        QVERIFY2(told.contains(u"(2483)"_s) && told.contains(length), qPrintable(told));
        QVERIFY2(told.contains(u"Наименование товара"_s), qPrintable(told));
        const QString composition = shown(form->findChild<QWidget*>(editor));
        QVERIFY2(!composition.isEmpty() && composition.size() < 10000, qPrintable(group));
        testsupport::screenshot(form.get(), u"readchecks_"_s + group + u"_long.png"_s);
    }

    // A value read back that is no value of its kind is named when the card is read;
    // "Отправить одну карточку на модерацию", the draft and "Добавить в таблицу" refuse
    // the card, naming the field, until the user has corrected the value there.
    void aValueThatIsNoValueIsRefusedUntilCorrected_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value"); // the attribute's value as JSON
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("refusal"); // a part of the refusal's text
        const QString code = u"Код ТН ВЭД должен быть десятизначным"_s;
        const QString notListed = u"необходимо выбрать из списка"_s;
        const QString object = u"не является значением"_s;
        QTest::newRow("lp code") << u"lp"_s << u"13933"_s << uR"("DUP-610120")"_s << u"edTNVED"_s
                                 << u"6204430000"_s << code;
        QTest::newRow("lp object") << u"lp"_s << u"2483"_s << uR"({"x":1})"_s << u"mmSostav"_s
                                   << u"хлопок 100%"_s << object;
        QTest::newRow("lp list") << u"lp"_s << u"14013"_s << uR"("ИНОПЛАНЕТНЫЙ")"_s << u"cbPol"_s << u"#1"_s
                                 << notListed;
        QTest::newRow("softdrinks code") << u"softdrinks"_s << u"13933"_s << uR"("DUP-610120")"_s
                                         << u"edTNVED"_s << u"2202991100"_s << code;
        QTest::newRow("softdrinks object")
            << u"softdrinks"_s << u"15448"_s << uR"({"x":1})"_s << u"edVolume"_s << u"0.5"_s << object;
        QTest::newRow("softdrinks list") << u"softdrinks"_s << u"22999"_s << uR"("ЦИСТЕРНА")"_s
                                         << u"accbCharack"_s << u"#0"_s << notListed;
        QTest::newRow("toys code") << u"toys"_s << u"13933"_s << uR"("DUP-610120")"_s << u"edTNVED"_s
                                   << u"9503004100"_s << code;
        QTest::newRow("toys object") << u"toys"_s << u"13914"_s << uR"({"x":1})"_s << u"edArtikul"_s
                                     << u"A-12"_s << object;
        QTest::newRow("toys list") << u"toys"_s << u"23513"_s << uR"("ВЕЧНО")"_s << u"cbCharakter"_s
                                   << u"#1"_s << notListed;
        QTest::newRow("shoes code") << u"shoes"_s << u"13933"_s << uR"("DUP-640391")"_s << u"edTNVED"_s
                                    << u"6403911800"_s << code;
    }
    void aValueThatIsNoValueIsRefusedUntilCorrected()
    {
        QFETCH(QString, group);
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(QString, editor);
        QFETCH(QString, correction);
        QFETCH(QString, refusal);
        offerCard(*catalogue, group, {attr(id, json::parse(value.toStdString()))});
        auto form = open(group);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin.mid(1)));
        const QString told = prompt->texts().join(u'\n');
        QVERIFY2(told.contains(u'(' + id + u')'), qPrintable(u"the read told: "_s + told));
        testsupport::screenshot(form.get(), u"readchecks_"_s + group + u'_' + id + u".png"_s);

        refusedUntilCorrected(*form, refusal, editor, correction);
    }

    // Control characters of a card's values never reach the editors; the line breaks
    // of a multi-line box stay.
    void controlCharactersAreDroppedByTheRead()
    {
        const auto bytes = [](const QString& text) { return text.toUtf8().toStdString(); };
        offerCard(*catalogue, u"lp"_s,
                  {attr(u"2483"_s, bytes(u"хлопок\u0007\nлён\u001b[31m"_s)),
                   attr(u"13914"_s, bytes(u"A-1"_s + QChar(0) + u"2"_s))},
                  u"Платье\u0007\u001b"_s);
        auto form = open(u"lp"_s);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin.mid(1)));
        QCOMPARE(shown(form->findChild<QWidget*>(u"mmSostav"_s)), u"хлопок\nлён[31m"_s);
        QCOMPARE(shown(form->findChild<QWidget*>(u"edArtikul"_s)), u"A-12"_s);
        QCOMPARE(shown(form->findChild<QWidget*>(u"mmNK"_s)), u"Платье"_s);
    }

    // Characters that show nothing yet turn or hide the text around them (direction
    // overrides and isolates, zero-width ones, the byte-order mark, the line separator)
    // never reach the editors, as control characters do not, nor go back in a send.
    void invisibleCharactersAreDroppedByTheRead_data()
    {
        QTest::addColumn<QString>("character");
        for (const char32_t c :
             {0x202Eu, 0x2066u, 0x2067u, 0x2068u, 0x2069u,  0x200Bu,  0x200Du, 0xFEFFu, 0x2028u,
              0x00ADu, 0x206Au, 0x206Fu, 0xFFF9u, 0xFFFBu,  0x180Bu,  0x180Fu, 0x034Fu, 0x115Fu,
              0x1160u, 0x3164u, 0x17B4u, 0x17B5u, 0xE0001u, 0xE0041u, 0xE007Fu})
            QTest::addRow("U+%04X", uint(c))
                << (c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c))));
    }
    void invisibleCharactersAreDroppedByTheRead()
    {
        QFETCH(QString, character);
        const auto bytes = [](const QString& text) { return text.toUtf8().toStdString(); };
        offerCard(*catalogue, u"lp"_s,
                  {attr(u"2483"_s, bytes(u"хлопок"_s + character + u"\nлён"_s)),
                   attr(u"13914"_s, bytes(u"A-"_s + character + u"12"_s))},
                  u"Платье"_s + character + u" летнее"_s);
        auto form = open(u"lp"_s);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin.mid(1)));
        QCOMPARE(shown(form->findChild<QWidget*>(u"mmSostav"_s)), u"хлопок\nлён"_s);
        QCOMPARE(shown(form->findChild<QWidget*>(u"edArtikul"_s)), u"A-12"_s);
        QCOMPARE(shown(form->findChild<QWidget*>(u"mmNK"_s)), u"Платье летнее"_s);
        QPushButton* send = button(*form, u"sbSaveOneKard"_s);
        QVERIFY(send);
        send->click();
        for (const QByteArray& feed : catalogue->feeds())
            QVERIFY2(!QString::fromUtf8(feed).contains(character), feed.constData());
    }

    // A card answer holding one attribute twice with two values: the read names it as
    // it names the other values it cannot take, and no send nor the table takes the card
    // until the user has corrected the value; the same value twice is one value.
    void anAttributeHeldTwiceIsRefusedUntilCorrected_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("correction");
        QTest::newRow("lp article") << u"lp"_s << u"13914"_s << u"A-1"_s << u"A-2"_s << u"edArtikul"_s
                                    << u"A-3"_s;
        QTest::newRow("lp composition")
            << u"lp"_s << u"2483"_s << u"хлопок"_s << u"лён"_s << u"mmSostav"_s << u"хлопок 100%"_s;
        QTest::newRow("toys article")
            << u"toys"_s << u"13914"_s << u"T-1"_s << u"T-2"_s << u"edArtikul"_s << u"T-3"_s;
        QTest::newRow("softdrinks volume")
            << u"softdrinks"_s << u"15448"_s << u"0.5"_s << u"1"_s << u"edVolume"_s << u"0.33"_s;
    }
    void anAttributeHeldTwiceIsRefusedUntilCorrected()
    {
        QFETCH(QString, group);
        QFETCH(QString, id);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, editor);
        QFETCH(QString, correction);
        offerCard(*catalogue, group, {attr(id, first.toStdString()), attr(id, second.toStdString())});
        auto form = open(group);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin.mid(1)));
        const QString told = prompt->texts().join(u'\n');
        QVERIFY2(told.contains(u"Карточка прочитана из каталога с недопустимыми значениями"_s) &&
                     told.contains(u'(' + id + u')') && told.contains(first) && told.contains(second),
                 qPrintable(u"the read told: "_s + told));
        refusedUntilCorrected(*form, u"пришло дважды"_s, editor, correction);
    }
    // An attribute held twice where the group's form has no editor for it: the user could
    // not correct it, so the read promises no refusal; it says which value the card goes
    // with, and the one-card road and the table's send exactly that.
    void aValueHeldTwiceWithoutAnEditorGoesAsTheReadSays_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("editor"); // values the group's check asks for, "editor=value;…"
        QTest::addColumn<QString>("value");  // unused
        QTest::newRow("lp4v ОКПД2") << u"lp4v"_s << u"3961"_s << u"14.13.21.110"_s << u"14.12.30.190"_s
                                    << u"edArtikul=A-1;ACcbSize=48;mmSostav=хлопок"_s << QString();
        QTest::newRow("lp4v sign") << u"lp4v"_s << u"24346"_s << u"НЕТ"_s << u"ДА"_s
                                   << u"edArtikul=A-1;ACcbSize=48;mmSostav=хлопок"_s << QString();
        QTest::newRow("softdrinks excise")
            << u"softdrinks"_s << u"13796"_s << u"298"_s << u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s
            << u"edVolume=0.5;edUglevod=10;mSostav=вода"_s << QString();
    }
    void aValueHeldTwiceWithoutAnEditorGoesAsTheReadSays()
    {
        QFETCH(QString, group);
        QFETCH(QString, id);
        QFETCH(QString, first);
        QFETCH(QString, second);
        offerCard(*catalogue, group, {attr(id, first.toStdString()), attr(id, second.toStdString())});
        auto form = open(group);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin.mid(1)));
        const QString told = prompt->texts().join(u'\n');
        QVERIFY2(told.contains(u'(' + id + u')') && told.contains(first) && told.contains(second),
                 qPrintable(u"the read told: "_s + told));
        QVERIFY2(!told.contains(u"до тех пор карточка не будет отправлена"_s), qPrintable(told));
        const QRegularExpression said(
            u"\\("_s + id + u"\\):[^\\r\\n]*карточка будет отправлена (со значением «([^»]*)»|без него)"_s);
        const QRegularExpressionMatch match = said.match(told);
        QVERIFY2(match.hasMatch(), qPrintable(told));
        const QString kept = match.captured(2); // empty: the card goes without it
        // The attribute's values as a sent document holds them.
        const auto sentValues = [&](const QByteArray& feed) {
            QStringList values;
            const json doc = json::parse(feed.toStdString(), nullptr, false);
            if (doc.is_array() && !doc.empty())
                for (const json& a : doc[0].value("good_attrs", json::array()))
                    if (a.value("attr_id", json()).dump() == id.toStdString() ||
                        a.value("attr_id", json()) == id.toStdString())
                        values << QString::fromStdString(a["attr_value"].is_string()
                                                             ? a["attr_value"].get<std::string>()
                                                             : a["attr_value"].dump());
            return values;
        };
        const QStringList expected = kept.isEmpty() ? QStringList{} : QStringList{kept};
        QFETCH(QString, editor);
        QFETCH(QString, value);
        Q_UNUSED(value);
        for (const QString& fill : editor.split(u';'))
            if (QWidget* w = form->findChild<QWidget*>(fill.section(u'=', 0, 0));
                w && shown(w).trimmed().isEmpty())
                put(w, fill.section(u'=', 1));
        prompt->clearRecord();
        button(*form, u"sbSaveOneKard"_s)->click();
        QVERIFY2(catalogue->feeds().size() == 1, qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(sentValues(catalogue->feeds().last()), expected);
        prompt->clearRecord();
        button(*form, u"sbSaveGtin"_s)->click();
        QPushButton* sendAll = form->findChild<QPushButton*>(u"sbModeratAll"_s);
        QVERIFY(sendAll && sendAll->isVisibleTo(form.get()));
        sendAll->click();
        QVERIFY2(catalogue->feeds().size() == 2, qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(sentValues(catalogue->feeds().last()), expected);
    }

    void theSameValueTwiceIsOneValue()
    {
        offerCard(*catalogue, u"lp"_s, {attr(u"13914"_s, "A-1"), attr(u"13914"_s, "A-1")});
        auto form = open(u"lp"_s);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin.mid(1)));
        const QString told = prompt->texts().join(u'\n');
        QVERIFY2(!told.contains(u"(13914)"_s), qPrintable(told));
        QCOMPARE(shown(form->findChild<QWidget*>(u"edArtikul"_s)), u"A-1"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestCardReadChecks)
#include "tst_cardreadchecks.moc"
