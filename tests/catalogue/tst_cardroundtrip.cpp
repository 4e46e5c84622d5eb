#include "CardFormHost.h"
#include "CardReadOver.h"
#include "GroupForms.h"
#include "ListedCard.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkWorkbooks.h"
#include "common/Hosts.h"
#include "platform/ResetRegistry.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

#include <memory>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// The catalogue's fake on a loopback server of its own, the one the home's settings send
// the card forms to.
struct CatalogueServer
{
    testsupport::FakeHttpService http;
};
class CatalogueAtHome : private CatalogueServer, public testsupport::FakeCatalogue
{
public:
    explicit CatalogueAtHome(const testsupport::TempHome& home) : FakeCatalogue(CatalogueServer::http)
    {
        home.pointHostAt(u"NationalCatalog"_s, CatalogueServer::http);
    }
    const testsupport::FakeHttpService& server() const { return CatalogueServer::http; }
};

const QString kInn = u"7707083893"_s;
const QString kGtin = u"4600000000017"_s;
const QString kGtinOther = u"4600000000024"_s;
// Every group with a card form.
const QStringList kGroups{u"antiseptic"_s, u"autofluids"_s, u"bicycle"_s, u"bio"_s,        u"chemistry"_s,
                          u"furslp"_s,     u"gadgets"_s,    u"lp"_s,      u"lp3v"_s,       u"lp4v"_s,
                          u"perfumery"_s,  u"radio"_s,      u"shoes"_s,   u"softdrinks"_s, u"tires"_s,
                          u"toys"_s,       u"wheelchairs"_s};

// The user who confirms every question a send asks ("change the existing card?",
// "send without ...?"): the round trip is about what arrives, and each question is
// still recorded.
class AgreeingPrompt : public testsupport::ScriptedPrompt
{
public:
    platform::PromptAnswer ask(const platform::PromptRequest& request) override
    {
        using Kind = platform::PromptRequest::Kind;
        // A box with OK alone asks nothing.
        if (request.kind == Kind::Dialog && pendingAnswers() == 0 &&
            request.buttons != platform::Buttons(platform::Button::OK) &&
            request.buttons & (platform::Button::OK | platform::Button::Yes))
            expectAnswer(request.buttons & platform::Button::OK ? platform::ModalResult::OK
                                                                : platform::ModalResult::Yes);
        return ScriptedPrompt::ask(request);
    }
};

// Whether the form offers the control: it shows on the page now turned to.
bool offered(const QWidget* w, const QWidget* form)
{
    return w && w->isVisibleTo(form);
}

// What a control shows: a list's or edit's text, a date, a tick.
QString shown(const QWidget* w)
{
    if (auto* box = qobject_cast<const QComboBox*>(w))
        return box->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* date = qobject_cast<const QDateEdit*>(w))
        return date->date().toString(u"dd.MM.yyyy"_s);
    if (auto* tick = qobject_cast<const QCheckBox*>(w))
        return tick->isChecked() ? u"[x]"_s : u"[ ]"_s;
    return {};
}

// Puts a value into a control as the user would: "[x]" / "[ ]" ticks or unticks a box
// by a click, "#n" chooses a list's item n, any other text is chosen from a list that
// has it, else typed (an edit, a memo, a date as dd.mm.yyyy).
void put(QWidget* w, const QString& value)
{
    if (auto* tick = qobject_cast<QCheckBox*>(w)) {
        if (tick->isChecked() != (value == "[x]"_L1))
            tick->click();
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        NkDropDownBox::FillDropDownList(box);
        const int at = value.startsWith(u'#') ? value.mid(1).toInt() : box->findText(value);
        if (at >= 0 && at < box->count()) {
            box->setCurrentIndex(at);
            emit box->activated(at);
        } else if (box->isEditable()) {
            box->setEditText(value);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->clear();
        edit->insert(value); // what the typed keys leave in the edit
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(value);
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        date->setDate(QDate::fromString(value, u"dd.MM.yyyy"_s));
    }
}

// The value a composed card gives a control the group's row does not name: known
// documents for the permit editors, the producer's details, a country; any item of a
// list; "12" in an edit (a number where one is asked, a text anywhere else).
QString valueFor(const QString& name, const QWidget* w)
{
    static const QHash<QString, QString> known{
        {u"edDS"_s, u"ЕАЭС N RU Д-RU.РА01.В.12345/23"_s},
        {u"edSS"_s, u"ЕАЭС RU С-RU.АБ12.В.00077/22"_s},
        {u"edSGR"_s, u"RU.77.01.34.001.Е.000999.01.22"_s},
        {u"tDS"_s, u"17.05.2023"_s},
        {u"tSS"_s, u"01.02.2022"_s},
        {u"edProduser"_s, u"ООО Завод"_s},
        {u"edImporter"_s, u"ООО Импорт"_s},
        {u"edKodProd"_s, u"КП-7"_s},
        {u"ACcbBrand"_s, u"Альфа"_s},
        {u"ACcbCountry"_s, u"156: КИТАЙ (CN|CHN)"_s},
    };
    if (known.contains(name))
        return known.value(name);
    if (qobject_cast<const QCheckBox*>(w))
        return u"[x]"_s;
    if (qobject_cast<const QDateEdit*>(w))
        return u"05.06.2024"_s;
    if (qobject_cast<const QPlainTextEdit*>(w))
        return u"Состав 1"_s;
    if (auto* box = qobject_cast<const QComboBox*>(w)) {
        NkDropDownBox::FillDropDownList(const_cast<QComboBox*>(box));
        if (box->count() > 1)
            return u"#1"_s;
        if (box->count() == 1)
            return u"#0"_s;
    }
    return u"12"_s;
}

// Types text key by key into the control that has the focus, as a keyboard does: a
// letter outside ASCII comes as its key's text.
void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return;
        if (c.unicode() < 0x80)
            QTest::keyClick(focused, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The user turns to the page a control is on (its tab shown); false when no page shows it.
bool turnTo(QWidget& form, QWidget* w)
{
    auto* pages = form.findChild<QTabWidget*>(u"PageControl1"_s);
    for (int page = 0; pages && !offered(w, &form) && page < pages->count(); ++page)
        if (pages->isTabVisible(page))
            pages->setCurrentIndex(page);
    return offered(w, &form);
}

// A click into a box's text at `x` (from its left), then Ctrl+A when `all`.
void clickInto(QWidget* line, int x, bool all)
{
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
    if (all)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
}

// The suggestions a box shows under it now.
QStringList suggestionsShown(QComboBox* box)
{
    QStringList out;
    QCompleter* c = box->completer();
    if (!c || !c->popup() || !c->popup()->isVisible())
        return out;
    for (int r = 0; r < c->completionModel()->rowCount(); ++r)
        out << c->completionModel()->index(r, 0).data().toString();
    return out;
}

// An entry of a box chosen as the user chooses it: a click into the box, Ctrl+A, part
// of its name typed, the first suggestion taken by the arrow key and Enter.
void chooseByKeys(QComboBox* box, const QString& typed)
{
    clickInto(box->lineEdit(), 4, true);
    typeKeys(typed);
    if (QCompleter* c = box->completer(); c && c->popup() && c->popup()->isVisible()) {
        QTest::keyClick(c->popup(), Qt::Key_Down);
        QTest::keyClick(c->popup(), Qt::Key_Return);
    }
}

// The "gtin" of each new card the feeds sent, in order.
QStringList newCardGtins(const QList<QByteArray>& feeds)
{
    QStringList out;
    for (const QByteArray& feed : feeds)
        for (const json& card : json::parse(feed.toStdString(), nullptr, false))
            if (card.is_object() && !card.contains("good_id") && card.contains("gtin"))
                out << QString::fromStdString(card["gtin"].dump());
    return out;
}

// What the suggestions match: letter case and Е for Ё set aside.
QString folded(const QString& text)
{
    return text.toUpper().replace(u'Ё', u'Е');
}

// The box's entries the typed part stands in.
QStringList holding(const QStringList& entries, const QString& part)
{
    QStringList out;
    for (const QString& e : entries)
        if (folded(e).contains(folded(part)))
            out << e;
    return out;
}

// What the box drops down when the user opens it.
QStringList dropDownOf(QComboBox* box)
{
    NkDropDownBox::FillDropDownList(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The page's controls that Tab stops at, in the order the user meets them from `first`.
QList<QWidget*> tabWalk(QWidget* first, const QWidget* page)
{
    QList<QWidget*> met;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 200; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at || !page->isAncestorOf(at) || met.contains(at))
            break;
        met << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return met;
}

struct Attr
{
    QString id, value, type;
    bool operator==(const Attr&) const = default;
    QString text() const { return id + u'=' + value + (type.isEmpty() ? QString() : u" ("_s + type + u')'); }
};

// The attributes of the first card of a feed, and its good id.
QList<Attr> attrsOf(const QByteArray& feed, QString* goodId = nullptr)
{
    QList<Attr> out;
    const json doc = json::parse(feed.toStdString(), nullptr, false);
    if (!doc.is_array() || doc.empty() || !doc[0].is_object())
        return out;
    const auto textOf = [](const json& v) {
        return v.is_string() ? QString::fromStdString(v.get<std::string>())
                             : QString::fromStdString(v.dump());
    };
    if (goodId)
        *goodId = doc[0].contains("good_id") ? textOf(doc[0]["good_id"]) : QString();
    for (const json& a : doc[0].value("good_attrs", json::array()))
        out.append({textOf(a.value("attr_id", json())), textOf(a.value("attr_value", json())),
                    a.contains("attr_value_type") ? textOf(a["attr_value_type"]) : QString()});
    return out;
}

} // namespace

// Every group's card goes the user's whole way: composed in the form with every value
// the form offers (the optional panel and the permits among them), sent, read back from
// the card list in a form of a new run, one value changed and the change sent. The
// change carries every value of the card but the changed one, and the form of the new
// run shows every value the card was composed with.
class TestCardRoundTrip : public QObject, protected testsupport::BasicPromptFixture<AgreeingPrompt>
{
    Q_OBJECT

    std::unique_ptr<TNkCardForm> open(const QString& group)
    {
        auto form = newForm(group);
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        form->show();
        form->FormActivate();
        return form;
    }

    // The controls the composition fills: the group's own values first, then every
    // editor the profile's card document reads (its value, type and date editors, and
    // the boxes its attributes ask to be ticked), in the document's order.
    static QStringList compose(TNkCardForm& form, const QStringList& values)
    {
        QStringList names;
        const auto control = [&form](const QString& name) {
            return name.isEmpty() ? nullptr : form.findChild<QWidget*>(name);
        };
        auto* pages = form.findChild<QTabWidget*>(u"PageControl1"_s);
        const auto fill = [&](const QString& name, const QString& value) {
            QWidget* w = control(name);
            if (!w || names.contains(name))
                return;
            // The user turns to the page the editor is on.
            const int was = pages ? pages->currentIndex() : -1;
            for (int page = 0; pages && !offered(w, &form) && page < pages->count(); ++page)
                if (pages->isTabVisible(page))
                    pages->setCurrentIndex(page);
            if (!offered(w, &form)) {
                if (pages)
                    pages->setCurrentIndex(was);
                return;
            }
            names << name;
            put(w, value.isNull() ? valueFor(name, w) : value);
        };
        for (const QString& pair : values)
            fill(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        const NkProfile::Profile& profile = form.profile();
        fill(u"cbNotMandat"_s, u"[x]"_s); // the optional panel
        for (const NkProfile::FeedAttr& a : profile.feed.card)
            for (const NkProfile::FeedCondition& c : a.conditions)
                if (c.kind == "ticked"_L1)
                    fill(c.editor, u"[x]"_s);
        // Left alone: the name the form composes, the code chosen with the heading, the
        // other choices to what is filled (a reason for having no permit, an own kind
        // beside a listed one) and a set's own fields.
        QStringList alone{u"mmNK"_s, u"edTNVED"_s, u"edGoodId"_s, profile.feed.noPermitSwitch};
        for (const NkProfile::FeedAttr& a : profile.feed.card) {
            const bool other = std::any_of(a.conditions.cbegin(), a.conditions.cend(), [](const auto& c) {
                return c.kind == "unticked"_L1 || c.kind == "blank"_L1;
            });
            if (a.when == "noPermit"_L1 || a.when == "notListed"_L1 || other)
                alone << a.editor;
        }
        const QStringList setIds{QString::number(profile.feed.attrComposition),
                                 QString::number(profile.feed.attrSetSum)};
        for (const NkProfile::FeedAttr& a : profile.feed.card) {
            if (alone.contains(a.editor))
                continue;
            fill(a.typeEditor, {});
            fill(a.editor, {});
            fill(a.dateEditor, {});
        }
        // The editors the card is read back into (the profile's load rules).
        for (const NkProfile::AttrLoad& l : profile.cardLoad) {
            if (alone.contains(l.editor) || setIds.contains(l.id) || l.how == "reason"_L1 ||
                l.how == "level"_L1)
                continue;
            fill(l.editor2, {});
            fill(l.editor, {});
        }
        fill(u"ACcbBrand"_s, {});
        return names;
    }

    static QMap<QString, QString> showing(TNkCardForm& form, const QStringList& names)
    {
        QMap<QString, QString> out;
        for (const QString& name : names)
            if (QWidget* w = form.findChild<QWidget*>(name))
                out.insert(name, shown(w));
        out.insert(u"mmNK"_s, shown(form.findChild<QWidget*>(u"mmNK"_s)));
        return out;
    }

    QPushButton* button(TNkCardForm& form, const QString& name)
    {
        auto* b = form.findChild<QPushButton*>(name);
        return b && offered(b, &form) && b->isEnabled() ? b : nullptr;
    }

    // One card by its draft button, or the table's way: "Добавить в таблицу", then
    // "Отправить все на модерацию". `told` gets what the prompts said (for a failure's
    // message). False when a button was not offered.
    bool sendOn(TNkCardForm& form, const QString& road, QStringList& told)
    {
        prompt->clearRecord();
        QPushButton* first = button(form, road == "table"_L1 ? u"sbSaveGtin"_s : u"sbSaveOneKard"_s);
        if (!first)
            return false;
        first->click();
        if (road == "table"_L1) {
            QPushButton* send = form.findChild<QPushButton*>(u"sbModeratAll"_s);
            if (!send || !offered(send, &form)) {
                told = prompt->texts();
                return false;
            }
            send->click();
        }
        told = prompt->texts();
        return true;
    }

    // The values of editors a card is read back into that the feed's card lacks.
    static QStringList unsent(TNkCardForm& form, const QMap<QString, QString>& composed,
                              const QList<Attr>& sent)
    {
        QStringList problems;
        QMap<QString, QStringList> readInto;
        for (const NkProfile::AttrLoad& l : form.profile().cardLoad)
            readInto[l.editor.isEmpty() ? l.editor2 : l.editor] << l.id;
        for (auto it = readInto.cbegin(); it != readInto.cend(); ++it) {
            const QString value = composed.value(it.key());
            const bool head = it.key() == "ACcbBrand"_L1 || it.key() == "mmNK"_L1;
            const bool went = std::any_of(sent.cbegin(), sent.cend(),
                                          [&](const Attr& a) { return it.value().contains(a.id); });
            if (!head && !value.isEmpty() && value != "[ ]"_L1 && !went)
                problems << u"the send carried no "_s + it.value().join(u'/') + u" ("_s + it.key() +
                                u" \""_s + value + u"\")"_s;
        }
        return problems;
    }

    // Card A composed in a form with every value the form offers and sent; card B posted
    // beside it as another program may have made it: A's feed under another GTIN and
    // name, without the values of the optional page, the producer's details, the
    // state registration, the certificate, the carbohydrates, the service life, the
    // attachment flag and the protective-equipment attributes, its declaration without a
    // date. B's feed; empty when A was not sent.
    QByteArray composeTwoCards(const QString& group, const QStringList& values,
                               const testsupport::FakeCatalogue& catalogue, const QSet<int>& alsoDropped = {})
    {
        auto form = open(group);
        compose(*form, values);
        auto* gtin = form->findChild<QComboBox*>(u"acGtinBox"_s);
        QPushButton* send = button(*form, u"sbSaveOneKard"_s);
        if (!gtin || !send)
            return {};
        gtin->setEditText(kGtin);
        send->click();
        if (catalogue.feeds().size() != 1)
            return {};
        QSet<int> dropped{23765, 23561, 2503, 2482, 13797, 23807, 23811, 23513, 3961, 24346};
        dropped.unite(alsoDropped);
        const auto* optional = form->findChild<QWidget*>(u"tsDop"_s);
        for (const NkProfile::AttrLoad& l : form->profile().cardLoad) {
            const QWidget* editor = form->findChild<QWidget*>(l.editor.isEmpty() ? l.editor2 : l.editor);
            if (l.id != "23557"_L1 && (l.optional || (editor && optional && optional->isAncestorOf(editor))))
                dropped << l.id.toInt();
        }
        const QByteArray other = otherCardOf(catalogue.feeds().first(), kGtinOther, dropped);
        form.reset();
        forgetForms();
        platform::ResetRegistry::resetAll();
        if (NK_ALL::PostFeed(QString::fromUtf8(other), u"operator-token"_s).code != 200)
            return {};
        return other;
    }

    // A send by the button: the feed the catalogue took, or the texts the user was told
    // when it took none.
    QString sent(QPushButton* send, const testsupport::FakeCatalogue& catalogue)
    {
        if (!send)
            return u"<no button>"_s;
        const qsizetype before = catalogue.feeds().size();
        prompt->clearRecord();
        send->click();
        if (catalogue.feeds().size() == before)
            return u"<refused> "_s + prompt->texts().join(u" | "_s);
        return QString::fromUtf8(catalogue.feeds().last());
    }

    // Card A composed in a form of its own run with every value the form offers and
    // sent by its draft button; the catalogue keeps and lists it. False when it did not go.
    bool composeAndSend(const QString& group, const QStringList& values,
                        const testsupport::FakeCatalogue& catalogue)
    {
        auto form = open(group);
        compose(*form, values);
        auto* gtin = form->findChild<QComboBox*>(u"acGtinBox"_s);
        QPushButton* send = button(*form, u"sbSaveOneKard"_s);
        if (!gtin || !send)
            return false;
        gtin->setEditText(kGtin);
        send->click();
        form.reset();
        forgetForms();
        platform::ResetRegistry::resetAll();
        return catalogue.feeds().size() == 1;
    }

    // The catalogue's card A changed behind the form's back: its "good_id", or the value
    // of the attribute of that id (added when the card lacks it).
    static bool alterCard(testsupport::FakeCatalogue& catalogue, const QString& what, const json& value)
    {
        auto kept = catalogue.store().find(kGtin);
        if (!kept)
            return false;
        json card = kept->card;
        if (what == "good_id"_L1) {
            card["good_id"] = value;
        } else {
            json& attrs = card["good_attrs"];
            bool found = false;
            for (json& a : attrs)
                if (a.value("attr_id", std::string()) == what.toStdString()) {
                    a["attr_value"] = value;
                    found = true;
                }
            if (!found)
                attrs.push_back(json{{"attr_id", what.toStdString()}, {"attr_value", value}});
        }
        catalogue.store().add(card);
        return true;
    }

    // Beside the pictures, when they are asked for: the bodies the catalogue took.
    static void saveFeeds(const testsupport::FakeCatalogue& catalogue, const QString& name)
    {
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            QFile bodies(QDir(dir).filePath(name + u"_feeds.txt"_s));
            if (bodies.open(QIODevice::WriteOnly))
                bodies.write(catalogue.feeds().join("\n\n"));
        }
    }

    // The name memo takes typing once the user names the card on their own.
    static void nameOnOwn(TNkCardForm& form)
    {
        if (auto* own = form.findChild<QCheckBox*>(u"ckbMy"_s);
            own && !own->isChecked() && turnTo(form, own) && own->isEnabled())
            own->click();
    }

    // Opened and made the active window, so that the user's clicks and keys reach it.
    std::unique_ptr<TNkCardForm> openActive(const QString& group)
    {
        auto form = open(group);
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            return {};
        return form;
    }

    // Opened as the active window, composed with `values` and given the card's GTIN, as
    // the user has it before a send.
    std::unique_ptr<TNkCardForm> composedCard(const QString& group, const QStringList& values)
    {
        auto form = openActive(group);
        if (form) {
            compose(*form, values);
            form->findChild<QComboBox*>(u"acGtinBox"_s)->setEditText(kGtin);
        }
        return form;
    }

    // What a group's card needs beyond what the composition fills: a wheelchair names
    // its registration.
    static QStringList groupValues(const QString& group)
    {
        return group == "wheelchairs"_L1 ? QStringList{u"edRegMed=2019/8641:::Кресло-коляска SK-1"_s}
                                         : QStringList{};
    }

    // Every group on each of `roads` (its buttons' names, or "table").
    static void groupsOnRoads(const QStringList& roads)
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("road");
        for (const QString& group : kGroups)
            for (const QString& road : roads)
                QTest::newRow(qPrintable(group + u'/' + road)) << group << groupValues(group) << road;
    }

    // Every group with a value its round trip changes; on both roads ("one card",
    // "table") where `roads`.
    static void groupsData(bool roads)
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("values"); // as the round trip's
        QTest::addColumn<QString>("change");
        if (roads)
            QTest::addColumn<QString>("road");
        for (const QString& group : kGroups) {
            QString change = u"edKodProd=КП-8"_s;
            if (group == "antiseptic"_L1 || group == "bio"_L1 || group == "perfumery"_L1)
                change = u"edSGR=RU.77.01.34.001.Е.000999.01.23"_s;
            else if (group == "softdrinks"_L1)
                change = u"edUglevod=13"_s;
            else if (group == "tires"_L1)
                change = u"acbArtikul=Primacy 5"_s;
            else if (group == "toys"_L1)
                change = u"edArtikul=A-13"_s;
            else if (group == "wheelchairs"_L1)
                change = u"mmSostav=Сталь, пластик"_s;
            const QStringList values = groupValues(group);
            if (!roads)
                QTest::newRow(qPrintable(group)) << group << values << change;
            for (const QString& road : {u"one card"_s, u"table"_s})
                if (roads)
                    QTest::newRow(qPrintable(group + u'/' + road)) << group << values << change << road;
        }
    }

private slots:
    void init() { startSession(); }
    void cleanup()
    {
        forgetForms();
        endSession();
    }

    // The fake catalogue keeps an edit as the card from then on: the next read answers
    // the edit's attributes and no others (none when it carried none), and the card's
    // GTIN, code, brand and categories, which an edit never carries, stay.
    void anEditIsTheCardFromThenOn()
    {
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        const auto read = [] {
            NK_ALL::Request r;
            r.url = Hosts::NationalCatalogue() + u"/v3/feed-product?gtin="_s + kGtin;
            r.auth = NK_ALL::Auth::Bearer;
            r.token = u"operator-token"_s;
            const json doc = json::parse(NK_ALL::Send(r).text.toStdString(), nullptr, false);
            return doc.contains("result") ? doc["result"][0] : json();
        };
        const QString sent =
            uR"([{"gtin":"%1","tnved":"9503","brand":"Альфа","categories":[30933],"good_name":"Кукла",)"
            uR"("good_attrs":[{"attr_id":13933,"attr_value":"9503004100"},{"attr_id":2630,"attr_value":"CN"}]}])"_s
                .arg(kGtin);
        QCOMPARE(NK_ALL::PostFeed(sent, u"operator-token"_s).code, 200);
        const std::string goodId = read().at("good_id").dump();
        const QString dropped =
            uR"([{"good_id":%1,"good_name":"Кукла","good_attrs":[{"attr_id":13933,"attr_value":"9503004100"}]}])"_s
                .arg(QString::fromStdString(goodId));
        QCOMPARE(NK_ALL::PostFeed(dropped, u"operator-token"_s).code, 200);
        json card = read();
        QCOMPARE(card.at("good_attrs"), json::parse(R"([{"attr_id":"13933","attr_value":"9503004100"}])"));
        const QString none = uR"([{"good_id":%1,"good_name":"Кукла"}])"_s.arg(QString::fromStdString(goodId));
        QCOMPARE(NK_ALL::PostFeed(none, u"operator-token"_s).code, 200);
        card = read();
        QCOMPARE(card.at("good_attrs"), json::array());
        QCOMPARE(card.at("good_id").dump(), goodId);
        QCOMPARE(card.at("brand_name"), json("Альфа"));
        QCOMPARE(card.at("tnved"), json("9503"));
        QCOMPARE(card.at("categories"), json::parse("[30933]"));
    }

    // A card read back from the list and sent unchanged goes as the catalogue holds it:
    // no attachment flag, no protective-equipment sign or OKPD2 that no editor shows,
    // and its declaration without a date, where the card lacks them; its change the same.
    void aReadBackSendsWhatTheCardHolds_data() { groupsData(false); }
    void aReadBackSendsWhatTheCardHolds()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, change);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        const QByteArray other = composeTwoCards(group, values, catalogue);
        QVERIFY2(!other.isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));
        const QList<Attr> held = attrsOf(other);

        auto form = open(group);
        QVERIFY(openListedCard(*form, *prompt, kGtinOther));
        QStringList problems;
        // The values a form's defaults would add: the attachment flag's tick, the signs
        // the code implies where no editor shows them.
        QSet<QString> defaults{u"23811"_s, u"24346"_s, u"3961"_s};
        for (const NkProfile::AttrLoad& l : form->profile().cardLoad)
            if (l.id != "23811"_L1)
                defaults.remove(l.id);
        const auto compare = [&](const QString& feed, const QSet<QString>& changedIds, const QString& when) {
            const QList<Attr> out = attrsOf(feed.toUtf8());
            for (const Attr& a : out)
                if (!changedIds.contains(a.id) && !held.contains(a) &&
                    (defaults.contains(a.id) || a.id == "23557"_L1))
                    problems << when + u" sends "_s + a.text() + u", which the card does not hold"_s;
            for (const Attr& a : held)
                if (a.id == "23557"_L1 && !out.contains(a))
                    problems << when + u" drops "_s + a.text();
        };
        // Unchanged: a card that lacks what the form asks for is refused, never sent
        // with a value of the form's own.
        const QString unchanged = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        if (!unchanged.startsWith(u"<refused>"_s))
            compare(unchanged, {}, u"unchanged, it"_s);
        QWidget* changed = form->findChild<QWidget*>(change.section(u'=', 0, 0));
        QVERIFY(changed);
        put(changed, change.section(u'=', 1));
        QSet<QString> changedIds;
        for (const NkProfile::FeedAttr& a : form->profile().feed.card)
            if (a.editor == changed->objectName())
                changedIds << QString::number(a.id);
        const QString edit = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        if (edit.startsWith(u'<'))
            problems << u"the change was not sent: "_s + edit;
        else
            compare(edit, changedIds, u"changed, it"_s);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }

    // A card read back with its declaration held without a date shows no date, and
    // Delete or Backspace in that date leaves it without one: the change sends the
    // declaration as the card holds it, never with a date of the day.
    void aClearingKeyLeavesAnUndatedPermitUndated_data() { groupsData(false); }
    void aClearingKeyLeavesAnUndatedPermitUndated()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, change);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        const QByteArray other = composeTwoCards(group, values, catalogue);
        QVERIFY2(!other.isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));
        const QList<Attr> held = attrsOf(other);
        const auto declaration =
            std::find_if(held.cbegin(), held.cend(), [](const Attr& a) { return a.id == "23557"_L1; });
        auto form = open(group);
        QVERIFY(openListedCard(*form, *prompt, kGtinOther));
        auto* date = form->findChild<QDateEdit*>(u"tDS"_s);
        if (declaration == held.cend() || !date || !turnTo(*form, date) || !date->isEnabled())
            QSKIP("the group's card holds no declaration");
        QCOMPARE(date->date(), date->minimumDate());
        QLineEdit* line = date->findChild<QLineEdit*>();
        QVERIFY(line);
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            clickInto(line, 4, false);
            QTest::keyClick(QApplication::focusWidget(), key);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(date->date(), date->minimumDate());
            QCOMPARE(line->text().trimmed(), QString());
        }
        QWidget* changed = form->findChild<QWidget*>(change.section(u'=', 0, 0));
        QVERIFY(changed);
        put(changed, change.section(u'=', 1));
        const QString edit = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        QVERIFY2(!edit.startsWith(u'<'), qPrintable(edit));
        const QList<Attr> out = attrsOf(edit.toUtf8());
        QVERIFY2(out.contains(*declaration), qPrintable(edit));
    }

    // A table saved to a file keeps its columns; the values its row carried beyond them
    // (which the table's send adds) do not come back when the file is opened, and the
    // save names the row and those values: exactly what the file's send lacks of the
    // table's send, and no message when it lacks nothing.
    void aSavedTableTellsWhatTheFileCannotKeep_data() { groupsData(false); }
    void aSavedTableTellsWhatTheFileCannotKeep()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();

        auto form = open(group);
        compose(*form, values);
        auto* gtin = form->findChild<QComboBox*>(u"acGtinBox"_s);
        QVERIFY(gtin);
        gtin->setEditText(kGtin);
        QStringList told;
        QVERIFY2(sendOn(*form, u"table"_s, told), qPrintable(told.join(u" | "_s)));
        QVERIFY2(catalogue.feeds().size() == 1, qPrintable(told.join(u" | "_s)));
        const QList<Attr> fromTable = attrsOf(catalogue.feeds().first());

        const QString file = home->file(group + u".xlsx"_s);
        QPushButton* save = button(*form, u"sbSaveXlsx"_s);
        QVERIFY(save);
        prompt->clearRecord();
        prompt->expectFile(file);
        save->click();
        const QStringList saveTold = prompt->texts();
        QVERIFY(QFile::exists(file));

        form.reset();
        forgetForms();
        platform::ResetRegistry::resetAll();
        form = open(group);
        QPushButton* openFile = button(*form, u"sbOpenXLSX"_s);
        QVERIFY(openFile);
        prompt->expectFile(file);
        openFile->click();
        QPushButton* sendAll = form->findChild<QPushButton*>(u"sbModeratAll"_s);
        QVERIFY(sendAll && offered(sendAll, form.get()));
        prompt->clearRecord();
        sendAll->click();
        QVERIFY2(catalogue.feeds().size() == 2, qPrintable(prompt->texts().join(u" | "_s)));
        const QList<Attr> fromFile = attrsOf(catalogue.feeds().last());
        QSet<QString> lost;
        for (const Attr& a : fromTable)
            if (std::none_of(fromFile.cbegin(), fromFile.cend(), [&](const Attr& b) { return b.id == a.id; }))
                lost << a.id;

        if (lost.isEmpty()) {
            QCOMPARE(saveTold, QStringList{});
            return;
        }
        QCOMPARE(saveTold.size(), 1);
        const QString message = saveTold.first();
        QVERIFY2(message.startsWith(u"Таблица сохранена, но в файле нет колонок для части реквизитов"_s),
                 qPrintable(message));
        const QString line = message.section(u"\r\n"_s, -1);
        QVERIFY2(line.startsWith(u"Строка 1: "_s), qPrintable(message));
        // Each value named as the form captions its field, by a column's title, a label or
        // a tick box the user sees, never by the catalogue's number.
        const QStringList named = line.mid(10).split(u", "_s);
        QSet<QString> captions;
        auto* grid = form->findChild<platform::StringGrid*>(u"sgNK"_s);
        QVERIFY(grid);
        for (const QString& title : grid->Rows(0))
            captions << title.trimmed();
        for (const QLabel* label : form->findChildren<QLabel*>())
            captions << TNkCardForm::plainCaption(label->text());
        for (const QAbstractButton* tick : form->findChildren<QAbstractButton*>())
            captions << TNkCardForm::plainCaption(tick->text());
        for (const QString& name : named)
            QVERIFY2(!name.isEmpty() && !NkCardKit::OnlyDigits(name) &&
                         std::any_of(captions.cbegin(), captions.cend(),
                                     [&](const QString& caption) { return caption.contains(name); }),
                     qPrintable(name + u" in "_s + message));
        QVERIFY2(!named.isEmpty(), qPrintable(message));
    }

    // A card read after another in the same form is that card alone: every editor on
    // every page shows what it shows read in a fresh form, and the same sends go out,
    // unchanged and with one change.
    void aCardReadOverAnotherIsThatCardAlone_data() { groupsData(false); }
    void aCardReadOverAnotherIsThatCardAlone()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, change);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        const QByteArray other = composeTwoCards(group, values, catalogue);
        QVERIFY2(!other.isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));

        struct Run
        {
            QMap<QString, QString> editors;
            QString unchanged, changed;
        };
        const auto run = [&](bool firstCardFirst) {
            Run r;
            auto form = open(group);
            if (firstCardFirst && !openListedCard(*form, *prompt, kGtin))
                return r;
            if (!openListedCard(*form, *prompt, kGtinOther))
                return r;
            r.editors = cardEditorsShown(*form);
            testsupport::screenshot(form.get(), u"readover_"_s + group +
                                                    (firstCardFirst ? u"_after.png"_s : u"_alone.png"_s));
            r.unchanged = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
            if (QWidget* changed = form->findChild<QWidget*>(change.section(u'=', 0, 0)))
                put(changed, change.section(u'=', 1));
            r.changed = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
            form.reset();
            forgetForms();
            platform::ResetRegistry::resetAll();
            return r;
        };
        const Run alone = run(false);
        QVERIFY(!alone.editors.isEmpty());
        // The card as it was before its edits, for the second run.
        if (const auto kept = catalogue.store().find(kGtinOther); kept && kept->card.contains("good_id")) {
            json edit = json::parse(other.toStdString())[0];
            json restored = json::array({json::object()});
            restored[0]["good_id"] = kept->card["good_id"];
            restored[0]["good_name"] = edit["good_name"];
            restored[0]["good_attrs"] = edit["good_attrs"];
            QCOMPARE(NK_ALL::PostFeed(QString::fromStdString(restored.dump()), u"operator-token"_s).code,
                     200);
        }
        const Run after = run(true);
        QVERIFY(!after.editors.isEmpty());
        QStringList problems = editorsDiffer(after.editors, alone.editors);
        if (after.unchanged != alone.unchanged)
            problems << u"unchanged it sends "_s + after.unchanged + u", alone "_s + alone.unchanged;
        if (after.changed != alone.changed)
            problems << u"changed it sends "_s + after.changed + u", alone "_s + alone.changed;
        QVERIFY2(problems.isEmpty(),
                 qPrintable(u"read after the first card | alone: "_s + problems.join(u"; "_s)));
    }

    // A workbook holding a card document in a column past the table's own, opened with
    // "Открыть таблицу из xlsx" in a new run, one row added by the form and "Отправить все
    // на модерацию": the workbook's row goes as its cells say, as a new card; nothing of
    // the document (another card's id, a producer, an attribute the table never showed)
    // reaches the catalogue.
    void aWorkbookCarriesNothingOutOfSight_data() { groupsData(false); }
    void aWorkbookCarriesNothingOutOfSight()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);

        // The workbook: the row the form writes of a composed card, as its save keeps
        // it, and past the table's columns the document of another card.
        auto form = open(group);
        compose(*form, values);
        auto* grid = form->findChild<platform::StringGrid*>(u"sgNK"_s);
        QVERIFY(grid);
        form->findChild<QComboBox*>(u"acGtinBox"_s)->setEditText(kGtin);
        QPushButton* add = button(*form, u"sbSaveGtin"_s);
        QVERIFY(add);
        add->click();
        QVERIFY2(grid->RowCount() == 2, qPrintable(prompt->texts().join(u" | "_s)));
        const int own = NkCardKit::CarriedColumn(*grid);
        const QByteArray hidden =
            R"([{"good_id":999999,"good_name":"Чужая карточка","good_attrs":[{"attr_id":2504,)"
            R"("attr_value":"ООО Чужой"},{"attr_id":99999,"attr_value":"скрыто"}]}])";
        const QString cell = QString::fromLatin1(
            hidden.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        NkWorkbooks::Sheet sheet;
        sheet.name = u"Описания товаров"_s;
        for (int r = 0; r < 2; ++r) {
            QStringList row = grid->Rows(r).mid(0, own);
            row.resize(own);
            if (r == 1)
                row << cell << cell << cell;
            sheet.rows << row;
        }
        const QString path = home->file(u"crafted.xlsx"_s);
        QVERIFY(NkWorkbooks::write(path, sheet));
        form.reset();
        forgetForms();
        platform::ResetRegistry::resetAll();

        form = open(group);
        grid = form->findChild<platform::StringGrid*>(u"sgNK"_s);
        QPushButton* openBook = button(*form, u"sbOpenXLSX"_s);
        QVERIFY(openBook);
        prompt->expectFile(path);
        openBook->click();
        QVERIFY2(grid->RowCount() == 2, qPrintable(prompt->texts().join(u" | "_s)));
        compose(*form, values);
        // Another card: another GTIN and name (a workbook opened leaves the name the user's).
        QWidget* name = form->findChild<QWidget*>(u"mmNK"_s);
        put(name, shown(name) + u" Б"_s);
        form->findChild<QComboBox*>(u"acGtinBox"_s)->setEditText(kGtinOther);
        add = button(*form, u"sbSaveGtin"_s);
        QVERIFY(add);
        prompt->clearRecord();
        add->click();
        QVERIFY2(grid->RowCount() == 3, qPrintable(prompt->texts().join(u" | "_s)));
        QPushButton* all = button(*form, u"sbModeratAll"_s);
        QVERIFY(all);
        all->click();
        const QString told = prompt->texts().join(u" | "_s);
        QVERIFY2(catalogue.feeds().size() == 1, qPrintable(told));
        const QByteArray body = catalogue.feeds().first();
        const json doc = json::parse(body.toStdString(), nullptr, false);
        QVERIFY2(doc.is_array() && doc.size() == 2, body.constData());
        for (const json& card : doc)
            QVERIFY2(!card.contains("good_id"), body.constData());
        for (const char* leak : {"999999", "Чужой", "скрыто", "99999"})
            QVERIFY2(!body.contains(leak), body.constData());
    }

    // A listed card whose id is no id (negative, a fraction, a number beyond any id, a
    // text, zero, null): the table's road refuses it as the one-card roads do, "Добавить
    // в таблицу" with the one card's words, and "Отправить все на модерацию" sends no
    // card; no road sends it as a new card or as a change of card 0.
    void aCardIdThatIsNoNumberGoesOnNoTableRoad_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("goodId"); // as JSON
        const QStringList ids{u"-5"_s, u"12.5"_s, u"1.2345678901234568e+29"_s, u"9223372036854775808"_s,
                              uR"("12; DROP")"_s};
        for (qsizetype i = 0; i < kGroups.size(); ++i) {
            const QString& group = kGroups.at(i);
            const QStringList values = groupValues(group);
            for (const QString& id : {ids.at(i % ids.size()), u"null"_s, u"0"_s})
                QTest::newRow(qPrintable(group + u' ' + id)) << group << values << id;
        }
    }
    void aCardIdThatIsNoNumberGoesOnNoTableRoad()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, goodId);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        QVERIFY2(composeAndSend(group, values, catalogue), qPrintable(prompt->texts().join(u" | "_s)));
        const json id = json::parse(goodId.toStdString());
        QVERIFY(alterCard(catalogue, u"good_id"_s, id));

        auto form = open(group);
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        const QString idText = id.is_string() ? QString::fromStdString(id.get<std::string>()) : goodId;
        const QString refusal = u"Id карточки в каталоге ("_s + idText + u") не является числом"_s;
        // The one-card roads' refusal, the reference.
        for (const QString& road : {u"sbSaveOneKard"_s, u"sbModerationOne"_s}) {
            const QString oneCard = sent(button(*form, road), catalogue);
            QVERIFY2(oneCard.startsWith(u"<refused>"_s) && oneCard.contains(refusal),
                     qPrintable(road + u": "_s + oneCard));
        }
        QPushButton* add = button(*form, u"sbSaveGtin"_s);
        QVERIFY(add);
        prompt->clearRecord();
        add->click();
        // A table the card went into is sent as the user sends it.
        if (QPushButton* all = button(*form, u"sbModeratAll"_s); all && form->ModeNK == "TK"_L1)
            all->click();
        const QString told = prompt->texts().join(u" | "_s);
        QVERIFY2(catalogue.feeds().size() == 1,
                 qPrintable(QString::fromUtf8(catalogue.feeds().last()) + u" after "_s + told));
        QVERIFY2(told.contains(refusal), qPrintable(told));
    }

    // A tick box whose value the catalogue answered as an object, or cut at its bound, is
    // named at the read and keeps the card from going; once the user has ticked or
    // unticked the box, its value is the user's and the card goes.
    void aTickBoxReadFaultIsTheUsersOnceSet_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("cut"); // else an object
        QTest::newRow("softdrinks 23798 object") << u"softdrinks"_s << u"23798"_s << u"cbCO2"_s << false;
        QTest::newRow("softdrinks 15305 cut") << u"softdrinks"_s << u"15305"_s << u"ckbChild"_s << true;
        QTest::newRow("antiseptic 22530 object") << u"antiseptic"_s << u"22530"_s << u"cbSpirt"_s << false;
        QTest::newRow("chemistry 15823 cut") << u"chemistry"_s << u"15823"_s << u"cbKinder"_s << true;
        QTest::newRow("chemistry 23811 object") << u"chemistry"_s << u"23811"_s << u"cbAutoRD"_s << false;
        QTest::newRow("autofluids 23811 cut") << u"autofluids"_s << u"23811"_s << u"cbAutoRD"_s << true;
    }
    void aTickBoxReadFaultIsTheUsersOnceSet()
    {
        QFETCH(QString, group);
        QFETCH(QString, id);
        QFETCH(QString, box);
        QFETCH(bool, cut);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        QVERIFY2(composeAndSend(group, {}, catalogue), qPrintable(prompt->texts().join(u" | "_s)));
        QVERIFY(alterCard(catalogue, id, cut ? json(std::string(5000, 'D')) : json{{"x", 1}}));

        auto form = open(group);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        const QString read = prompt->texts().join(u" | "_s);
        QVERIFY2(read.contains(u'(' + id + u')'), qPrintable(read));
        QPushButton* send = button(*form, u"sbSaveOneKard"_s);
        QVERIFY(send);
        const QString refused = sent(send, catalogue);
        QVERIFY2(refused.startsWith(u"<refused>"_s), qPrintable(refused));
        auto* tick = form->findChild<QCheckBox*>(box);
        QVERIFY(tick);
        tick->click();
        const QString after = sent(send, catalogue);
        QVERIFY2(!after.startsWith(u'<'), qPrintable(after));
    }

    // Soft drinks' state registration certificate (6001) on the user's whole way: the one
    // card sends it, a form of a new run reads it back into its box, and a change sent
    // the same way keeps it; the table's way sends it too.
    void softDrinksKeepTheirStateRegistration_data()
    {
        QTest::addColumn<QString>("first"); // the button of the first send
        QTest::newRow("one card") << u"sbModerationOne"_s;
        QTest::newRow("table") << u"sbSaveGtin"_s;
    }
    void softDrinksKeepTheirStateRegistration()
    {
        QFETCH(QString, first);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        const QString sgr = u"RU.77.01.34.001.Е.000999.01.22"_s;

        auto form = open(u"softdrinks"_s);
        compose(*form, {u"cbNotMandat=[x]"_s, u"edSGR="_s + sgr});
        form->findChild<QComboBox*>(u"acGtinBox"_s)->setEditText(kGtin);
        QStringList told;
        if (first == "sbSaveGtin"_L1) {
            QVERIFY2(sendOn(*form, u"table"_s, told), qPrintable(told.join(u" | "_s)));
        } else {
            QPushButton* send = button(*form, first);
            QVERIFY(send);
            send->click();
        }
        QCOMPARE(catalogue.feeds().size(), 1);
        QCOMPARE(feedAttrs(catalogue.feeds().first()).value(6001), sgr);

        form.reset();
        forgetForms();
        platform::ResetRegistry::resetAll();
        form = open(u"softdrinks"_s);
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        QCOMPARE(form->findChild<QLineEdit*>(u"edSGR"_s)->text(), sgr);
        put(form->findChild<QWidget*>(u"edUglevod"_s), u"13"_s);
        QPushButton* one = button(*form, u"sbModerationOne"_s);
        QVERIFY(one);
        one->click();
        QCOMPARE(catalogue.feeds().size(), 2);
        const QMap<int, QString> edit = feedAttrs(catalogue.feeds().last());
        QCOMPARE(edit.value(23807), u"13"_s);
        QCOMPARE(edit.value(6001), sgr);
    }

    // The countries stand in the order of their Russian names, from Abkhazia and
    // Australia to Japan.
    void theCountriesStandInTheOrderOfTheirNames()
    {
        const QStringList& countries = NkProfile::countries();
        QCOMPARE(countries.size(), 251);
        QCOMPARE(countries.value(0), u"895: АБХАЗИЯ (AB|ABH)"_s);
        QCOMPARE(countries.value(1), u"036: АВСТРАЛИЯ (AU|AUS)"_s);
        QCOMPARE(countries.last(), u"392: ЯПОНИЯ (JP|JPN)"_s);
        // The capitals А to Я follow the alphabet in their codes (no name holds Ё).
        QString before;
        for (const QString& entry : countries) {
            const QString name = entry.section(u": "_s, 1).section(u" ("_s, 0, 0);
            if (name.at(0) < u'А' || name.at(0) > u'Я')
                continue;
            QVERIFY2(before <= name, qPrintable(before + u" before "_s + name));
            before = name;
        }
    }

    // A country is found by typing part of its name: "ГЕРМ" offers Germany, chosen by
    // the keys it goes out as "DE". The other boxes that suggest (kind, colour, size
    // type) offer every entry of their full list holding what is typed.
    void aCountryIsChosenByTypingPartOfItsName_data() { groupsData(false); }
    void aCountryIsChosenByTypingPartOfItsName()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, values);
        QVERIFY(form);
        auto* country = form->findChild<QComboBox*>(u"ACcbCountry"_s);
        QVERIFY(country);
        QCOMPARE(country->itemText(0), u"895: АБХАЗИЯ (AB|ABH)"_s);
        if (!turnTo(*form, country))
            QSKIP("the group's form shows no country");
        const QString germany = u"276: ГЕРМАНИЯ (DE|DEU)"_s;
        clickInto(country->lineEdit(), 4, true);
        typeKeys(u"ГЕРМ"_s);
        QCOMPARE(suggestionsShown(country), QStringList{germany});
        QAbstractItemView* popup = country->completer()->popup();
        QVERIFY(popup);
        testsupport::screenshot(form.get(), u"typedcountry_"_s + group + u".png"_s);
        testsupport::screenshot(popup, u"typedcountry_"_s + group + u"_suggestions.png"_s);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(country->currentText(), germany);

        for (const char* name : {"ACcbVid", "ACcbColor", "acCbSizeType"}) {
            auto* box = form->findChild<QComboBox*>(QString::fromLatin1(name));
            // The computers' colours drop down whole and complete nothing typed.
            if (group == "gadgets"_L1 && qstrcmp(name, "ACcbColor") == 0)
                continue;
            if (!box || !box->isEditable() || !turnTo(*form, box) || !box->isEnabled())
                continue;
            const QString kept = box->currentText();
            // The full list: what the box drops down when opened.
            NkDropDownBox::FillDropDownList(box);
            QStringList full;
            for (int i = 0; i < box->count(); ++i)
                full << box->itemText(i);
            const auto entry =
                std::find_if(full.cbegin(), full.cend(), [](const QString& e) { return e.size() >= 5; });
            if (entry == full.cend())
                continue;
            const QString part = entry->mid(1, 3);
            clickInto(box->lineEdit(), 4, true);
            typeKeys(part);
            QCOMPARE(suggestionsShown(box), full.filter(part, Qt::CaseInsensitive));
            if (QCompleter* c = box->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            box->setEditText(kept);
        }
        QPushButton* send = button(*form, u"sbSaveOneKard"_s);
        QVERIFY(send);
        const QString feed = sent(send, catalogue);
        QVERIFY2(!feed.startsWith(u'<'), qPrintable(feed));
        saveFeeds(catalogue, u"typedcountry_"_s + group);
        QCOMPARE(feedAttrs(feed.toUtf8()).value(2630), u"DE"_s);
    }

    // A country chosen on a page the user sees goes on every road whether or not the
    // optional details are described: "ГЕРМ" typed and Germany taken with the optional
    // switch unticked sends 2630 "DE" by the one card's draft, its moderation and the
    // table's moderation.
    void aChosenCountryGoesWithoutTheOptionalDetails_data()
    {
        groupsOnRoads({u"sbSaveOneKard"_s, u"sbModerationOne"_s, u"table"_s});
    }
    void aChosenCountryGoesWithoutTheOptionalDetails()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, road);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, values + QStringList{u"cbNotMandat=[ ]"_s});
        QVERIFY(form);
        auto* optional = form->findChild<QCheckBox*>(u"cbNotMandat"_s);
        QVERIFY(!optional || !optional->isChecked());
        auto* country = form->findChild<QComboBox*>(u"ACcbCountry"_s);
        QVERIFY(country);
        if (!turnTo(*form, country))
            QSKIP("the group's form shows its country with the optional details only");
        const QString germany = u"276: ГЕРМАНИЯ (DE|DEU)"_s;
        chooseByKeys(country, u"ГЕРМ"_s);
        QCOMPARE(country->currentText(), germany);
        // The toy form offers to describe the permits first; the user goes on without.
        if (group == "toys"_L1)
            prompt->expectAnswer(platform::ModalResult::Cancel);
        QString feed;
        if (road == "table"_L1) {
            QStringList told;
            QVERIFY2(sendOn(*form, road, told), qPrintable(told.join(u" | "_s)));
            feed = catalogue.feeds().isEmpty() ? u"<refused> "_s + told.join(u" | "_s)
                                               : QString::fromUtf8(catalogue.feeds().last());
        } else {
            feed = sent(button(*form, road), catalogue);
        }
        QVERIFY2(!feed.startsWith(u'<'), qPrintable(feed));
        saveFeeds(catalogue, u"chosencountry_"_s + group + u'_' + road);
        QCOMPARE(feedAttrs(feed.toUtf8()).value(2630), u"DE"_s);
    }

    // A group whose card opens with a country opens with it in a fresh form, and a card
    // composed there without touching the box sends it.
    void aFreshFormOpensWithItsCountry_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("code");
        const QString russia = u"643: РОССИЯ (RU|RUS)"_s;
        for (const QString& group : {u"lp3v"_s, u"lp4v"_s, u"shoes"_s, u"perfumery"_s, u"wheelchairs"_s})
            QTest::newRow(qPrintable(group)) << group << russia << u"RU"_s;
    }
    void aFreshFormOpensWithItsCountry()
    {
        QFETCH(QString, group);
        QFETCH(QString, country);
        QFETCH(QString, code);
        CatalogueAtHome catalogue(*home);
        auto form = openActive(group);
        QVERIFY(form);
        auto* box = form->findChild<QComboBox*>(u"ACcbCountry"_s);
        QVERIFY(box);
        QCOMPARE(box->currentText(), country);
        testsupport::screenshot(form.get(), u"freshcountry_"_s + group + u".png"_s);
        // The composition leaves the box as the form opened it.
        QStringList values{u"ACcbCountry="_s + box->currentText()};
        values << groupValues(group);
        compose(*form, values);
        QCOMPARE(box->currentText(), country);
        form->findChild<QComboBox*>(u"acGtinBox"_s)->setEditText(kGtin);
        const QString feed = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        QVERIFY2(!feed.startsWith(u'<'), qPrintable(feed));
        saveFeeds(catalogue, u"freshcountry_"_s + group);
        QCOMPARE(feedAttrs(feed.toUtf8()).value(2630), code);
    }

    // A new card sent by one card goes once by its GTIN: the GTIN box is left empty, and
    // the next press of the same button sends no card of that GTIN again (it asks for a
    // GTIN first; agreed, a new one is generated).
    void aNewCardGoesOnceByItsGtin_data() { groupsOnRoads({u"sbSaveOneKard"_s, u"sbModerationOne"_s}); }
    void aNewCardGoesOnceByItsGtin()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, road);
        CatalogueAtHome catalogue(*home);
        auto form = openActive(group);
        QVERIFY(form);
        compose(*form, values);
        auto* gtin = form->findChild<QComboBox*>(u"acGtinBox"_s);
        QVERIFY(gtin && turnTo(*form, gtin));
        clickInto(gtin->lineEdit(), 4, true);
        typeKeys(kGtin);
        QCOMPARE(gtin->currentText(), kGtin);
        QPushButton* send = button(*form, road);
        QVERIFY(send);
        const QString first = sent(send, catalogue);
        QVERIFY2(!first.startsWith(u'<'), qPrintable(first));
        QCOMPARE(newCardGtins(catalogue.feeds()), QStringList{u'"' + kGtin + u'"'});
        QCOMPARE(gtin->currentText(), QString());
        sent(send, catalogue);
        saveFeeds(catalogue, u"oncebygtin_"_s + group + u'_' + road);
        const QStringList gtins = newCardGtins(catalogue.feeds());
        QVERIFY2(gtins.count(u'"' + kGtin + u'"') == 1, qPrintable(gtins.join(u", "_s)));
    }

    // Every open list box of a form offers, as the user types part of a word, the entries
    // of its list holding it, wherever in the entry and in any letter case (Е for Ё), and
    // the entry chosen by the keys is the box's text.
    void everyListBoxSuggestsEntriesHoldingWhatIsTyped_data() { groupsData(false); }
    void everyListBoxSuggestsEntriesHoldingWhatIsTyped()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        auto form = openActive(group);
        QVERIFY(form);
        compose(*form, values);
        int boxes = 0;
        for (QComboBox* box : form->findChildren<QComboBox*>()) {
            if (!box->isEditable() || box->objectName() == "acGtinBox"_L1 || !turnTo(*form, box) ||
                !box->isEnabled())
                continue;
            const QStringList full = dropDownOf(box);
            const auto entry =
                std::find_if(full.cbegin(), full.cend(), [](const QString& e) { return e.size() >= 5; });
            if (entry == full.cend())
                continue;
            // Three characters inside the entry, not its beginning.
            const QString part = entry->mid(1, 3).toLower();
            clickInto(box->lineEdit(), 4, true);
            typeKeys(part);
            const QString name = group + u'/' + box->objectName() + u" \""_s + part + u'"';
            const QStringList offered = suggestionsShown(box);
            QVERIFY2(offered == holding(full, part),
                     qPrintable(name + u": "_s + offered.join(u" | "_s) + u" <> "_s +
                                holding(full, part).join(u" | "_s)));
            QTest::keyClick(box->completer()->popup(), Qt::Key_Down);
            QTest::keyClick(box->completer()->popup(), Qt::Key_Return);
            QVERIFY2(box->currentText() == offered.first(), qPrintable(name + u": "_s + box->currentText()));
            ++boxes;
        }
        QVERIFY(boxes > 0);
    }

    // The boxes the user met: part of a word typed offers the entry of the list, the keys
    // choose it and the card goes with it. A text of a box whose value the catalogue takes
    // from the list that is none of its entries is refused before the card goes; the same
    // word with Е for Ё goes as the list's word.
    void aListBoxTakesTheEntryChosenByPartOfItsWord_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose"); // Down and Enter in the suggestions
        QTest::addColumn<int>("attr");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("oils' kind by ТРАНС")
            << u"autofluids"_s << u"cbTipTNVed"_s << u"ТРАНС"_s << true << 12 << u"МАСЛО ТРАНСМИССИОННОЕ"_s;
        QTest::newRow("oils' kind typed half")
            << u"autofluids"_s << u"cbTipTNVed"_s << u"МАСЛО Т"_s << false << 12 << QString();
        QTest::newRow("oils' kind typed as a number")
            << u"autofluids"_s << u"cbTipTNVed"_s << u"5"_s << false << 12 << QString();
        QTest::newRow("computers' colour by ЗЕЛ")
            << u"gadgets"_s << u"ACcbColor"_s << u"ЗЕЛ"_s << true << 36 << u"ЗЕЛЁНЫЙ"_s;
        QTest::newRow("computers' colour typed with Е for Ё")
            << u"gadgets"_s << u"ACcbColor"_s << u"ЗЕЛЕНЫЙ"_s << false << 36 << u"ЗЕЛЁНЫЙ"_s;
        QTest::newRow("computers' colour not listed")
            << u"gadgets"_s << u"ACcbColor"_s << u"ИЗУМРУДНЫЙ"_s << false << 36 << QString();
        QTest::newRow("soft drinks' type by ВАС")
            << u"softdrinks"_s << u"cbTipTNVed"_s << u"ВАС"_s << true << 0 << u"КВАС"_s;
    }
    void aListBoxTakesTheEntryChosenByPartOfItsWord()
    {
        QFETCH(QString, group);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(int, attr);
        QFETCH(QString, sent);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, {});
        QVERIFY(form);
        auto* list = form->findChild<QComboBox*>(box);
        QVERIFY(list && turnTo(*form, list));
        clickInto(list->lineEdit(), 4, true);
        typeKeys(typed);
        const QStringList offered = suggestionsShown(list);
        if (choose) {
            QVERIFY2(offered.contains(sent), qPrintable(offered.join(u" | "_s)));
            QVERIFY2(offered == holding(offered, typed), qPrintable(offered.join(u" | "_s)));
            QAbstractItemView* popup = list->completer()->popup();
            testsupport::screenshot(popup, u"typedlist_"_s + group + u'_' + box + u".png"_s);
            for (qsizetype down = 0; down <= offered.indexOf(sent); ++down)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            QCOMPARE(list->currentText(), sent);
        } else if (QCompleter* c = list->completer(); c && c->popup() && c->popup()->isVisible()) {
            QTest::keyClick(c->popup(), Qt::Key_Escape);
        }
        const QString feed = this->sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        saveFeeds(catalogue, u"typedlist_"_s + group + u'_' + box + u'_' + typed);
        if (sent.isEmpty()) {
            QVERIFY2(feed.startsWith(u"<refused>"_s), qPrintable(feed));
            QVERIFY(QApplication::focusWidget() == list || QApplication::focusWidget() == list->lineEdit());
            return;
        }
        QVERIFY2(!feed.startsWith(u'<'), qPrintable(feed));
        QCOMPARE(list->currentText(), sent);
        if (attr > 0)
            QCOMPARE(feedAttrs(feed.toUtf8()).value(attr), sent);
    }

    // A country typed that is no entry of the list: the one card's draft and moderation
    // tell the user before the card goes, as adding it to the table does, and the card
    // goes without one.
    void aTypedCountryIsToldBeforeTheOneCardGoes_data() { groupsData(false); }
    void aTypedCountryIsToldBeforeTheOneCardGoes()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        for (const QString& road : {u"sbSaveOneKard"_s, u"sbModerationOne"_s}) {
            auto form = composedCard(group, values);
            QVERIFY(form);
            auto* country = form->findChild<QComboBox*>(u"ACcbCountry"_s);
            QVERIFY(country);
            if (!turnTo(*form, country))
                QSKIP("the group's form shows no country");
            clickInto(country->lineEdit(), 4, true);
            typeKeys(u"ГЕРМАНИЯ"_s);
            if (QCompleter* c = country->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QCOMPARE(country->currentText(), u"ГЕРМАНИЯ"_s);
            const QString feed = sent(button(*form, road), catalogue);
            const QStringList told = prompt->texts();
            const qsizetype warned = told.indexOf(
                u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s);
            QVERIFY2(warned >= 0, qPrintable(road + u": "_s + told.join(u" | "_s)));
            if (!feed.startsWith(u'<')) {
                QVERIFY2(!feedAttrs(feed.toUtf8()).contains(2630), qPrintable(feed));
                for (qsizetype i = 0; i < warned; ++i)
                    QVERIFY2(!told.at(i).contains(u"feed_id"_s), qPrintable(told.join(u" | "_s)));
            }
            form.reset();
            forgetForms();
        }
    }

    // A card that holds no country, read back alone or after another card, shows none
    // (whatever country a fresh form starts with), and its change sends none.
    void aCardWithoutACountryReadsBackWithoutOne_data() { groupsData(false); }
    void aCardWithoutACountryReadsBackWithoutOne()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, change);
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();
        const QByteArray other = composeTwoCards(group, values, catalogue, {2630});
        QVERIFY2(!other.isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));
        QVERIFY(!feedAttrs(other).contains(2630));
        for (const bool afterAnother : {false, true}) {
            const QString when = afterAnother ? u"read after another: "_s : u"read alone: "_s;
            auto form = open(group);
            if (afterAnother)
                QVERIFY(openListedCard(*form, *prompt, kGtin));
            QVERIFY(openListedCard(*form, *prompt, kGtinOther));
            auto* country = form->findChild<QComboBox*>(u"ACcbCountry"_s);
            QVERIFY(country);
            QVERIFY2(country->currentText().isEmpty(), qPrintable(when + country->currentText()));
            QWidget* changed = form->findChild<QWidget*>(change.section(u'=', 0, 0));
            QVERIFY(changed);
            put(changed, change.section(u'=', 1));
            const QString edit = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
            if (!edit.startsWith(u'<'))
                QVERIFY2(!feedAttrs(edit.toUtf8()).contains(2630), qPrintable(when + edit));
            form.reset();
            forgetForms();
            platform::ResetRegistry::resetAll();
        }
    }

    // A permit date typed is the date the card sends: a click into the day and "05"
    // makes the day 05; Ctrl+A and a whole date makes that date. A day the month
    // cannot hold is refused in the box: the send button sends nothing meanwhile, and
    // no other date is taken for it.
    void aTypedPermitDateIsTheDateSent_data() { groupsData(false); }
    void aTypedPermitDateIsTheDateSent()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, values);
        QVERIFY(form);
        const struct
        {
            QString editor;
            QDate composed, typed;
            int attr;
        } dates[] = {{u"tDS"_s, QDate(2023, 5, 17), QDate(2025, 3, 5), 23557},
                     {u"tSS"_s, QDate(2022, 2, 1), QDate(2021, 11, 28), 23561}};
        QMap<int, QDate> typed;
        for (const auto& d : dates) {
            auto* date = form->findChild<QDateEdit*>(d.editor);
            if (!date || !turnTo(*form, date) || !date->isEnabled() || date->date() != d.composed)
                continue;
            QLineEdit* line = date->findChild<QLineEdit*>();
            QVERIFY(line);
            clickInto(line, 4, false);
            typeKeys(u"05"_s);
            QCOMPARE(date->date(), QDate(d.composed.year(), d.composed.month(), 5));
            clickInto(line, 4, true);
            typeKeys(d.typed.toString(u"dd.MM.yyyy"_s));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(date->date(), d.typed);
            testsupport::screenshot(form.get(), u"typeddate_"_s + group + u'_' + d.editor + u".png"_s);
            clickInto(line, 4, true);
            typeKeys(u"31.02.2025"_s);
            QPushButton* send = button(*form, u"sbSaveOneKard"_s);
            QVERIFY(send);
            const qsizetype feeds = catalogue.feeds().size();
            QTest::mouseClick(send, Qt::LeftButton);
            QCOMPARE(catalogue.feeds().size(), feeds);
            QCOMPARE(line->text(), u"31.02.2025"_s);
            QCOMPARE(date->date(), d.typed);
            testsupport::screenshot(form.get(), u"refuseddate_"_s + group + u'_' + d.editor + u".png"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(line->text(), d.typed.toString(u"dd.MM.yyyy"_s));
            typed.insert(d.attr, d.typed);
        }
        if (typed.isEmpty())
            QSKIP("the group's form shows no permit date");
        const QString feed = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        QVERIFY2(!feed.startsWith(u'<'), qPrintable(feed));
        saveFeeds(catalogue, u"typeddate_"_s + group);
        const QMap<int, QString> attrs = feedAttrs(feed.toUtf8());
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QVERIFY2(attrs.value(it.key()).endsWith(u":::"_s + it.value().toString(u"yyyy-MM-dd"_s)),
                     qPrintable(feed));
    }

    // The end date of the card list typed is the date the list asks for.
    void aTypedListDateIsTheDateAsked()
    {
        CatalogueAtHome catalogue(*home);
        auto form = openActive(u"chemistry"_s);
        QVERIFY(form);
        auto* stop = form->findChild<QDateEdit*>(u"dtpStopGS"_s);
        QVERIFY(stop);
        auto* pages = form->findChild<QTabWidget*>(u"PageControl1"_s);
        pages->setCurrentWidget(form->findChild<QWidget*>(u"tsSettings"_s));
        QVERIFY(stop->isVisible());
        clickInto(stop->findChild<QLineEdit*>(), 4, true);
        typeKeys(u"05.03.2025"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(stop->date(), QDate(2025, 3, 5));
        // The list asked for, whatever it holds.
        (void)openListedCard(*form, *prompt, kGtin);
        bool asked = false;
        for (const testsupport::RecordedRequest& r : catalogue.server().requests())
            asked = asked || r.query.contains(u"to_date=2025-03-05"_s);
        QVERIFY2(asked, "no list request asked for the typed end date");
    }

    // Tab and Shift+Tab leave every memo of a card form: no tab character is typed into
    // one, and none goes out. Ctrl+Tab and Ctrl+Shift+Tab pass a page whose tab is hidden.
    void tabLeavesEveryMemo_data() { groupsData(false); }
    void tabLeavesEveryMemo()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, values);
        QVERIFY(form);
        nameOnOwn(*form);
        int memos = 0;
        for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>()) {
            if (memo->isReadOnly() || !turnTo(*form, memo) || !memo->isEnabled())
                continue;
            ++memos;
            const QString before = memo->toPlainText();
            for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
                QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                QVERIFY(memo->hasFocus());
                QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
                typeKeys(u" C"_s);
                QTest::keyClick(memo, modifiers == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                                modifiers);
                QVERIFY2(!memo->hasFocus(), qPrintable(memo->objectName()));
                QVERIFY2(!memo->toPlainText().contains(u'\t'), qPrintable(memo->objectName()));
            }
            if (memo->objectName() == "mmNK"_L1)
                memo->setPlainText(before);
        }
        QVERIFY(memos > 0);
        const QString feed = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        QVERIFY2(!feed.contains(u"\\t"_s), qPrintable(feed));

        // The optional page's tab hidden, the page keys pass it both ways.
        auto* pages = form->findChild<QTabWidget*>(u"PageControl1"_s);
        auto* optional = form->findChild<QWidget*>(u"tsDop"_s);
        auto* tick = form->findChild<QCheckBox*>(u"cbNotMandat"_s);
        if (!tick || !optional || !pages || pages->indexOf(optional) < 0)
            return;
        if (tick->isChecked() && turnTo(*form, tick) && tick->isEnabled())
            tick->click();
        if (pages->isTabVisible(pages->indexOf(optional)))
            return;
        // From the GTIN box of the first page.
        pages->setCurrentIndex(0);
        auto* gtinBox = form->findChild<QComboBox*>(u"acGtinBox"_s);
        QVERIFY(gtinBox && gtinBox->isVisible());
        clickInto(gtinBox->lineEdit(), 4, false);
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier})
            for (int press = 0; press < pages->count(); ++press) {
                QWidget* focused = QApplication::focusWidget();
                QVERIFY(focused);
                QTest::keyClick(focused, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                                modifiers);
                QVERIFY2(pages->currentWidget() != optional, qPrintable(group));
            }
        pages->tabBar()->setFocus();
        pages->setCurrentIndex(0);
        QTest::keyClick(pages->tabBar(), Qt::Key_Right);
        QVERIFY(pages->currentWidget() != optional);
    }

    // A count of pieces takes digits only, typed or pasted: the letters the user's keys
    // give are dropped, a paste holding one is not taken.
    void aCountTakesDigitsOnly_data() { groupsData(false); }
    void aCountTakesDigitsOnly()
    {
        QFETCH(QString, group);
        auto form = openActive(group);
        QVERIFY(form);
        int counts = 0;
        for (const QString& name : {u"edKolUpak"_s, u"edShape"_s}) {
            auto* count = form->findChild<QLineEdit*>(name);
            if (!count || !turnTo(*form, count) || !count->isEnabled())
                continue;
            ++counts;
            clickInto(count, 4, true);
            typeKeys(u"Щ1щ2 "_s);
            QCOMPARE(count->text(), u"12"_s);
            QApplication::clipboard()->setText(u"3Щ"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(count->text(), u"12"_s);
            QApplication::clipboard()->setText(u"34"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(count->text(), u"1234"_s);
        }
        if (counts == 0)
            QSKIP("the group's form has no count box");
    }

    // Tab goes down each page as it shows its controls: the next stop stands beside the
    // last to the right or lower on the page, never back up (from the soft drinks'
    // "Состав" it went up to "Тип продукта").
    void tabFollowsThePageTopToBottom_data() { groupsData(false); }
    void tabFollowsThePageTopToBottom()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        auto form = openActive(group);
        QVERIFY(form);
        compose(*form, values);
        auto* pages = form->findChild<QTabWidget*>(u"PageControl1"_s);
        QVERIFY(pages);
        for (const QString& name : {u"TabSheet1"_s, u"tsDop"_s}) {
            QWidget* page = form->findChild<QWidget*>(name);
            if (!page || pages->indexOf(page) < 0 || !pages->isTabVisible(pages->indexOf(page)))
                continue;
            pages->setCurrentWidget(page);
            QWidget* first = nullptr;
            for (QWidget* w : page->findChildren<QWidget*>())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
                    !w->focusProxy() &&
                    (!first || w->mapTo(page, QPoint()).y() < first->mapTo(page, QPoint()).y()))
                    first = w;
            QVERIFY(first);
            const QList<QWidget*> met = tabWalk(first, page);
            for (qsizetype i = 1; i < met.size(); ++i) {
                const QRect before(met.at(i - 1)->mapTo(page, QPoint()), met.at(i - 1)->size());
                const QRect now(met.at(i)->mapTo(page, QPoint()), met.at(i)->size());
                // Beside it on its line, or on a later line.
                const bool beside =
                    now.top() < before.bottom() && now.bottom() > before.top() && now.left() >= before.left();
                QVERIFY2(beside || now.top() >= before.top(),
                         qPrintable(group + u": Tab from "_s + met.at(i - 1)->objectName() + u" to "_s +
                                    met.at(i)->objectName() + u" goes up the page"_s));
            }
        }
    }

    // While the name is composed (the own-name box unticked) the name memo takes no typing:
    // what the user types there never goes out as the card's name.
    void theComposedNameTakesNoTyping_data() { groupsData(false); }
    void theComposedNameTakesNoTyping()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, values);
        QVERIFY(form);
        auto* own = form->findChild<QCheckBox*>(u"ckbMy"_s);
        auto* memo = form->findChild<QPlainTextEdit*>(u"mmNK"_s);
        QVERIFY(own && memo);
        if (own->isChecked() || !turnTo(*form, memo) || !memo->isEnabled())
            QSKIP("the name is not composed here, or its memo is shut");
        const QString composed = memo->toPlainText();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        typeKeys(u" Моё"_s);
        QCOMPARE(memo->toPlainText(), composed);
        const QString feed = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        if (!feed.startsWith(u'<'))
            QVERIFY2(!feed.contains(u"Моё"_s), qPrintable(feed));
    }

    // A megabyte pasted into a memo goes in cut to the longest value the catalogue takes,
    // at once (no longer than a paste of that length), the user is told, and the card
    // sends no more.
    void aMegabytePastedIntoAMemoIsCutAtOnce_data() { groupsData(false); }
    void aMegabytePastedIntoAMemoIsCutAtOnce()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        CatalogueAtHome catalogue(*home);
        auto form = composedCard(group, values);
        QVERIFY(form);
        nameOnOwn(*form);
        const int bound = NkCardAnswers::kMaxValueChars;
        // A megabyte of words, as a document's text comes.
        QString megabyte;
        while (megabyte.size() < 1024 * 1024)
            megabyte += u"Хлопок 95%, эластан 5% "_s;
        megabyte.truncate(1024 * 1024);
        const auto paste = [](QPlainTextEdit* memo, const QString& text) {
            memo->clear();
            QApplication::clipboard()->setText(text);
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
            QElapsedTimer took;
            took.start();
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
            return took.nsecsElapsed();
        };
        int memos = 0;
        for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>()) {
            if (memo->isReadOnly() || !turnTo(*form, memo) || !memo->isEnabled())
                continue;
            ++memos;
            prompt->clearRecord();
            // The paste of a value at its longest, the best of two.
            const qint64 whole =
                std::min(paste(memo, megabyte.left(bound)), paste(memo, megabyte.left(bound)));
            QCOMPARE(memo->toPlainText().size(), bound);
            QVERIFY(prompt->texts().isEmpty());
            const qint64 cut = paste(memo, megabyte);
            QCOMPARE(memo->toPlainText().size(), bound);
            QVERIFY2(cut < 20 * whole + 50'000'000,
                     qPrintable(memo->objectName() + u": "_s + QString::number(cut / 1000000) +
                                u" ms against "_s + QString::number(whole / 1000000) + u" ms"_s));
            QVERIFY2(prompt->texts().size() == 1 && prompt->texts().first().contains(QString::number(bound)),
                     qPrintable(prompt->texts().join(u" | "_s)));
        }
        QVERIFY(memos > 0);
        const QString feed = sent(button(*form, u"sbSaveOneKard"_s), catalogue);
        if (feed.startsWith(u'<'))
            return;
        const json doc = json::parse(feed.toStdString());
        QVERIFY(QString::fromStdString(doc[0].value("good_name", std::string())).size() <= bound);
        for (const json& a : doc[0].value("good_attrs", json::array()))
            if (a.value("attr_value", json()).is_string())
                QVERIFY(QString::fromStdString(a["attr_value"].get<std::string>()).size() <= bound);
    }

    // The same card the table's way: composed, "Добавить в таблицу", "Отправить все на
    // модерацию", read back in a form of a new run, changed and sent the table's way
    // again. Every value the editor showed goes out, the read-back shows it, the change
    // keeps it, and the change goes as the card's change (its good id in the head).
    void aCardKeepsEveryValueAcrossARestartAndAChange_data() { groupsData(true); }
    void aCardKeepsEveryValueAcrossARestartAndAChange()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, change);
        QFETCH(QString, road);
        const QString shot = (road == "table"_L1 ? u"tableroad_"_s : u"roundtrip_"_s) + group;
        CatalogueAtHome catalogue(*home);
        catalogue.keepFeeds();

        auto form = open(group);
        const QStringList names = compose(*form, values);
        auto* gtin = form->findChild<QComboBox*>(u"acGtinBox"_s);
        QVERIFY(gtin);
        gtin->setEditText(kGtin);
        // What the editors show as the user sends: the table empties them once the row
        // is added.
        QMap<QString, QString> composed = showing(*form, names);
        QStringList told; // what the prompts said before a send
        QVERIFY2(sendOn(*form, road, told), qPrintable(told.join(u" | "_s)));
        QVERIFY2(catalogue.feeds().size() == 1, qPrintable(told.join(u" | "_s)));
        if (road != "table"_L1)
            composed = showing(*form, names);
        const QList<Attr> first = attrsOf(catalogue.feeds().first());
        testsupport::screenshot(form.get(), shot + u"_sent.png"_s);
        QStringList problems = unsent(*form, composed, first);

        form.reset();
        forgetForms();
        platform::ResetRegistry::resetAll();
        form = open(group);
        prompt->clearRecord();
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        testsupport::screenshot(form.get(), shot + u"_read.png"_s);
        const QMap<QString, QString> readBack = showing(*form, names);
        for (auto it = composed.cbegin(); it != composed.cend(); ++it)
            if (readBack.value(it.key()) != it.value())
                problems << u"shows "_s + it.key() + u" \""_s + readBack.value(it.key()) +
                                u"\", composed \""_s + it.value() + u'"';

        const QString changed = change.section(u'=', 0, 0);
        QWidget* changedControl = form->findChild<QWidget*>(changed);
        QVERIFY2(changedControl, qPrintable(changed));
        put(changedControl, change.section(u'=', 1));
        QSet<QString> changedIds;
        for (const NkProfile::FeedAttr& a : form->profile().feed.card)
            if (a.editor == changed || a.typeEditor == changed || a.dateEditor == changed)
                changedIds << QString::number(a.id);
        told.clear();
        QVERIFY2(sendOn(*form, road, told), qPrintable(told.join(u" | "_s)));
        QVERIFY2(catalogue.feeds().size() == 2, qPrintable(told.join(u" | "_s)));
        QString goodId;
        const QList<Attr> edit = attrsOf(catalogue.feeds().last(), &goodId);
        if (goodId.isEmpty())
            problems << u"the change went as a new card"_s;
        // The motor oils' one card leaves the code out of a change.
        const bool codeLeftOut = group == "autofluids"_L1 && road == "one card"_L1;
        for (const Attr& a : first)
            if (!changedIds.contains(a.id) && !edit.contains(a) && !(codeLeftOut && a.id == "13933"_L1))
                problems << u"the edit lacks "_s + a.text();
        const bool changeSent = std::any_of(edit.cbegin(), edit.cend(), [&](const Attr& a) {
            return changedIds.contains(a.id) && a.value == change.section(u'=', 1);
        });
        if (!changeSent)
            problems << u"the edit lacks the change "_s + change;
        // Beside the pictures, when they are asked for: the bodies the catalogue took.
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            QFile bodies(QDir(dir).filePath(shot + u"_feeds.txt"_s));
            if (bodies.open(QIODevice::WriteOnly))
                bodies.write(catalogue.feeds().join("\n\n"));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }
};

TEXTORIAN_TEST_MAIN(TestCardRoundTrip)
#include "tst_cardroundtrip.moc"
