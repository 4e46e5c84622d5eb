// The outgoing UPD window's activation, its header and party handlers and its
// counterparties: the suggestion-service fills, the EDO ids, the party cards and the
// check before a UPD is built.
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoParties.h"
#include "edo/EdoSettings.h"
#include "edo/EdoTables.h"
#include "edo/PartyLabel.h"
#include "edo/UpdDocument.h"
#include "edo/ditTableEDOfrm.h"
#include "platform/Desktop.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Base colour paintEdoId gives an EDO id edit whose id is missing or was refused.
const QColor kLightRed(255, 221, 221);

// A label's mouse events as handlers: a click (press and release) or a double click.
class LabelMouse : public QObject
{
public:
    LabelMouse(QLabel* label, QEvent::Type type, std::function<void()> handler)
        : QObject(label), m_type(type), m_handler(std::move(handler))
    {
        // The label is also the parent, so the filter is destroyed with it. That is why
        // connectPartyHandlers can create these objects with new and keep no pointer.
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The handler runs first, and the base class then returns false, so the label still
        // receives the event and behaves as before.
        if (event->type() == m_type)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};

// The transaction kinds of each format.
const QStringList kOborot503 = {QString(),
                                u"00005-Передача агенту"_s,
                                u"00006-Возврат от агента"_s,
                                u"00009-Возврат от покупателя Продавцу"_s,
                                u"00030-Передача на хранение"_s,
                                u"00031-Возврат с хранения"_s,
                                u"00007-Передача комитенту"_s,
                                u"00008-Возврат от комитента"_s};
// The positions matter as much as the texts: writeKinds stores the index, and kindSetting selects
// index 1, which is the same kind in both lists. From index 3 on the lists differ: 3 is a return
// from the buyer in the 5.03 list but a purchase through an agent here. Index 0 is a real kind
// here and an empty entry there. Inserting an entry in the middle shifts the meaning of stored
// indexes.
const QStringList kOborot501 = {u"Продажа"_s,
                                u"Передача агенту"_s,
                                u"Возврат от агента"_s,
                                u"Закупка через агента"_s,
                                u"Возврат закупки через агента"_s,
                                u"Возврат от Покупателя Продавцу"_s,
                                u"Расчет по чеку ККТ"_s};

// Gives the widget the palette's button colour as its base, so a locked combo looks locked.
// Callers disable the widget themselves, and platform::paintNormal undoes the colour.
void paintDisabled(QWidget* w)
{
    platform::paintBase(w, w->palette().color(QPalette::Button));
}

void enableAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

void showAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        w->setVisible(on);
}

// The party card's keys and the controls they fill, seller then buyer (null: the
// buyer's card has no such key).
struct CardField
{
    const AppSettings::Key* key;
    const char* seller;
    const char* buyer;
};
// One table drives both WritePartyCards and ReadPartyCard, so a row added here is stored and read
// back together. The control names must also be in partyControl's table: a name missing there
// yields null, which is written as empty text and ignored on reading.
const CardField kCardFields[] = {
    {&EdoSettings::full_name, "edSeller", "edClient"},
    {&EdoSettings::full_adress, "edSellerAdres", "edClientAdres"},
    {&EdoSettings::my_adress, "MyAdrStr", "KlientAdrStr"},
    {&EdoSettings::kpp, "edSellerKPP", "edClientKPP"},
    {&EdoSettings::ogrn, "edOGRN", nullptr},
    {&EdoSettings::EDO_ID, "edEdo", "edEdoB"},
    {&EdoSettings::country, "edCountry", "edCountryB"},
    {&EdoSettings::postal_code, "edIndex", "edIndexB"},
    {&EdoSettings::region_code, "edRegionKod", "edRegionKodB"},
    {&EdoSettings::region, "edRegion", "edRegionB"},
    {&EdoSettings::area, "edRayon", "edRayonB"},
    {&EdoSettings::city, "edGorod", "edGorodB"},
    {&EdoSettings::settlement, "edPunkt", "edPunktB"},
    {&EdoSettings::street, "edUlica", "edUlicaB"},
    {&EdoSettings::house, "edDom", "edDomB"},
    {&EdoSettings::block, "edKorp", "edKorpB"},
    {&EdoSettings::flat, "edKvart", "edKvartB"},
    {&EdoSettings::geo, "lbGeo", "lbGeoB"},
    {&EdoSettings::Status, "lbStatus", "lbStatusB"},
    {&EdoSettings::Surname, "edSurname", "edSurnameB"},
    {&EdoSettings::Name, "edName", "edNameB"},
    {&EdoSettings::Patronymic, "edPatronymic", "edPatronymicB"},
};

QString textOf(QWidget* w)
{
    // TPartyLabel is itself a QLabel, so it has to be tested before the QLabel branch; otherwise
    // text() would be taken in place of value().
    if (auto* l = qobject_cast<TPartyLabel*>(w))
        return l->value();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // A check box is stored as "1" or "0", which ReadPartyCard takes back with ReadBool.
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? u"1"_s : u"0"_s;
    // Reached for a null widget too, since qobject_cast of null gives null; an unknown control
    // name therefore reads as empty text.
    return {};
}

// The counterpart of textOf, with the same order of casts for the same reason. Check boxes have no
// branch here, so ReadPartyCard sets them itself. A null or other widget is left alone.
void setTextOf(QWidget* w, const QString& text)
{
    if (auto* l = qobject_cast<TPartyLabel*>(w))
        l->setValue(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

QString mainText(QLineEdit* e)
{
    return e ? e->text() : QString();
}

// Fills are applied in list order, so a control named twice keeps the last value. A name
// partyControl does not know is skipped silently.
void applyFills(TEDO_OutForm& form, const QList<EDO_OUT::Fill>& fills)
{
    for (const auto& [name, value] : fills)
        setTextOf(form.partyControl(name), value);
}

// A state label: red for "LIQUIDATED", green for any other state.
void colourState(TPartyLabel* label)
{
    if (!label)
        return;
    // The palette is copied, changed in one role and set back, so the label's other colours
    // survive.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               EDO_OUT::StateIsLiquidated(label->value()) ? QColor(Qt::red) : QColor(Qt::darkGreen));
    label->setPalette(p);
}

// Reports a missing token or an unreadable answer and hands the outcome back unchanged, so a
// caller can report and branch in one expression. Any other outcome passes without a message.
Suggestions::Outcome tell(Suggestions::Outcome outcome)
{
    if (outcome == Suggestions::Outcome::NoToken)
        platform::prompt().showMessage(Suggestions::NoTokenMessage());
    else if (outcome == Suggestions::Outcome::BadXml)
        EDO_OUT::MessageDlgCenter(u"Не удалось прочитать ответ сервиса подсказок DaData"_s,
                                  platform::MsgType::Error, platform::Button::OK);
    return outcome;
}

} // namespace

namespace EDO_OUT {

// The window changes on a hit alone; after any other outcome the party's fields keep what they
// held. The outcome is returned so that callers can stop on BadXml.
Suggestions::Outcome DaDataParty(TEDO_OutForm& form, const QString& inn, bool buyer)
{
    const Suggestions::Answer a = Suggestions::Request(Suggestions::Service::Party, inn);
    if (a.outcome == Suggestions::Outcome::Hit) {
        applyFills(form, PartyFills(a, inn, buyer));
        // Must follow the fills, because the colour is chosen from the label's new value.
        colourState(buyer ? form.lbStatusB : form.lbStatus);
    }
    return tell(a.outcome);
}

Suggestions::Outcome DaDataAdres(TEDO_OutForm& form, const QString& text, bool buyer)
{
    const Suggestions::Answer a = Suggestions::Request(Suggestions::Service::Address, text);
    if (a.outcome == Suggestions::Outcome::Hit) {
        // The address parts are emptied before the fill, so a part absent from the new answer,
        // such as a block or a flat, does not stay behind from the previous address.
        for (const QString& name : AddressClears(buyer))
            setTextOf(form.partyControl(name), QString());
        applyFills(form, AddressFills(a, buyer));
    }
    return tell(a.outcome);
}

} // namespace EDO_OUT

// ---- party controls and cards

QWidget* TEDO_OutForm::partyControl(const QString& name) const
{
    // The table holds this window's own widget pointers, so it is built on each call. The lookup
    // is a linear, case-sensitive comparison; kCardFields and the fills of the suggestion service
    // both depend on these spellings.
    const std::pair<const char*, QWidget*> table[] = {
        {"edSeller", edSeller},
        {"edSellerAdres", edSellerAdres},
        {"MyAdrStr", MyAdrStr},
        {"edSellerKPP", edSellerKPP},
        {"edOGRN", edOGRN},
        {"edEdo", edEdo},
        {"edCountry", edCountry},
        {"edIndex", edIndex},
        {"edRegionKod", edRegionKod},
        {"edRegion", edRegion},
        {"edRayon", edRayon},
        {"edGorod", edGorod},
        {"edPunkt", edPunkt},
        {"edUlica", edUlica},
        {"edDom", edDom},
        {"edKorp", edKorp},
        {"edKvart", edKvart},
        {"lbGeo", lbGeo},
        {"lbStatus", lbStatus},
        {"edSurname", edSurname},
        {"edName", edName},
        {"edPatronymic", edPatronymic},
        {"edClient", edClient},
        {"edClientAdres", edClientAdres},
        {"KlientAdrStr", KlientAdrStr},
        {"edClientKPP", edClientKPP},
        {"edEdoB", edEdoB},
        {"edCountryB", edCountryB},
        {"edIndexB", edIndexB},
        {"edRegionKodB", edRegionKodB},
        {"edRegionB", edRegionB},
        {"edRayonB", edRayonB},
        {"edGorodB", edGorodB},
        {"edPunktB", edPunktB},
        {"edUlicaB", edUlicaB},
        {"edDomB", edDomB},
        {"edKorpB", edKorpB},
        {"edKvartB", edKvartB},
        {"lbGeoB", lbGeoB},
        {"lbStatusB", lbStatusB},
        {"edSurnameB", edSurnameB},
        {"edNameB", edNameB},
        {"edPatronymicB", edPatronymicB},
    };
    for (const auto& [n, w] : table)
        if (name == QLatin1String(n))
            return w;
    // Null means an unknown name. textOf and setTextOf both accept it.
    return nullptr;
}

void TEDO_OutForm::WritePartyCards()
{
    // The buyer goes first and the seller second, so when both sides have the same INN the
    // seller's values are the last ones written.
    for (const bool buyer : {true, false}) {
        EDO_OUT::PartyCard card;
        for (const CardField& f : kCardFields) {
            const char* name = buyer ? f.buyer : f.seller;
            // The buyer has no control for the ogrn key, so its card is written without that key.
            if (name)
                card.append(
                    {QString::fromUtf8(f.key->name), textOf(partyControl(QString::fromLatin1(name)))});
        }
        EDO_OUT::WritePartyCard(buyer ? edClientINN->text() : edSellerINN->text(), card);
    }
}

// Loads the card stored under the party's INN over what the window shows. Every control of the
// card is set, so what was typed for that party before is lost; callers therefore compare the INN
// with m_detailsInn first.
void TEDO_OutForm::ReadPartyCard(bool buyer)
{
    const QString section = buyer ? edClientINN->text() : edSellerINN->text();
    MyIniFiles::TIniFile ini(platform::settingsFile());
    for (const CardField& f : kCardFields) {
        const char* name = buyer ? f.buyer : f.seller;
        if (!name)
            continue;
        QWidget* w = partyControl(QString::fromLatin1(name));
        // Check boxes are handled apart because setTextOf does not touch them; a key that is not
        // stored leaves the box unticked.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(ini.ReadBool(section, QString::fromUtf8(f.key->name), false));
        else
            setTextOf(w, AppSettings::read(ini, section, *f.key));
    }
    // Setting the value does not recolour the label, so the colour of the previous party would
    // remain without this call.
    colourState(buyer ? lbStatusB : lbStatus);
    // Records whose details are on screen, with false as index 0 for the seller and true as index
    // 1 for the buyer. partyInnEdited and FormActivate skip the reading while the INN still equals
    // this value.
    m_detailsInn[buyer] = section;
}

void TEDO_OutForm::queuePartyLookUps()
{
    // Several requests before the timer fires merge into one run, for example when Enter and then
    // the loss of focus both end the editing of an INN.
    if (m_lookUpQueued)
        return;
    m_lookUpQueued = true;
    // A zero interval runs the look-up from the event loop, after the handler that queued it has
    // returned. With this as the context object, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, platform::guarded(this, &TEDO_OutForm::lookUpParties));
}

void TEDO_OutForm::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, such as a restore from the minimised state,
    // and is not a new opening. On a real opening the flag is cleared before the base class runs,
    // so that the next FormActivate fills the window again.
    if (!e->spontaneous())
        m_opened = false;
    platform::TForm::showEvent(e);
    // This does something only if FormActivate has already set m_fillsFromInn, so the look-up has
    // to stay after the base class call.
    if (!e->spontaneous())
        lookUpParties();
}

void TEDO_OutForm::lookUpParties()
{
    // Cleared before the early returns below; otherwise one run that returned early would block
    // queuePartyLookUps from then on.
    m_lookUpQueued = false;
    // A look-up waits for its answers and may show a box; a second run meanwhile (a new
    // activation, the box closed) would ask again, box after box.
    if (m_lookingUp || !m_fillsFromInn || !isVisible())
        return;
    const bool buyerIncomplete = edClientAdres->text().trimmed().isEmpty() ||
                                 edRegionKodB->text().trimmed().isEmpty() ||
                                 edRegionB->text().trimmed().isEmpty();
    // The seller needs a surname as well as an address and region. A seller with a full address
    // and no surname is looked up, while a buyer in the same state is not.
    const bool sellerIncomplete =
        edSellerAdres->text().trimmed().isEmpty() || edSurname->text().trimmed().isEmpty() ||
        edRegion->text().trimmed().isEmpty() || edRegionKod->text().trimmed().isEmpty();
    // Each INN is looked up once: a party the services could not fill stays as it is
    // until its INN changes or the user asks again.
    const bool buyer = buyerIncomplete && edClientINN->text() != m_lookedUpInn[true];
    const bool seller = sellerIncomplete && edSellerINN->text() != m_lookedUpInn[false];
    if (!buyer && !seller)
        return;
    m_lookingUp = true;
    // The guard clears the flag on every way out, an exception included. If it stayed set, no
    // later look-up would start in this window.
    const auto done = qScopeGuard([this] { m_lookingUp = false; });
    // One hourglass over both fills: the window counts as busy until its parties are
    // read, not only during each request.
    platform::ScopedHourglass hourglass;
    if (buyer) {
        // The INN is noted before the request, so a failed or empty answer is not asked for again
        // by the next look-up. The buttons call the same handler without this test, so the user
        // can always repeat the request.
        m_lookedUpInn[true] = edClientINN->text();
        bbInfoClientClick();
    }
    if (seller) {
        m_lookedUpInn[false] = edSellerINN->text();
        bbInfoSellerClick();
    }
}

void TEDO_OutForm::partyInnEdited(bool buyer)
{
    // What the window shows of a party belongs to the INN shown: a retyped INN takes
    // its own card (empty when there is none), never the details of the one before.
    QLineEdit* inn = buyer ? edClientINN : edSellerINN;
    // Runs at each keystroke, so a half-typed INN usually blanks the party's fields until the text
    // matches a stored card. setText does not emit textEdited, which is why FormActivate makes the
    // same comparison itself.
    if (inn->text() != m_detailsInn[buyer])
        ReadPartyCard(buyer);
}

// ---- activation

void TEDO_OutForm::kindSetting()
{
    // Setting the index in code does not emit activated, so the change handler is called by hand
    // on the next line.
    cbVidDoc->setCurrentIndex(1);
    cbVidDocChange();
    cbVidDoc->setEnabled(false);
    // Has to come after cbVidDocChange, which resets this combo to index 0 and enables it again.
    cbOborot->setCurrentIndex(1);
    paintDisabled(cbOborot);
    cbOborot->setEnabled(false);
}

void TEDO_OutForm::setMarketplaceOperator()
{
    // Item 1 is chosen if the buyer's id shown equals that operator's id, and item 0 in any other
    // case, an empty id included. rgWClick then writes the chosen item's id into edEdoB, so the id
    // loaded with the buyer's card must be in place before this call.
    const QString tensor = EDO_OUT::MarketplaceEdoId(edClientINN->text(), 1);
    rgWItems->button(edEdoB->text() == tensor ? 1 : 0)->setChecked(true);
    rgWClick();
}

void TEDO_OutForm::FormActivate()
{
    if (MainParts && MainParts->mainForm())
        platform::placeOverAtShow(*this, MainParts->mainForm()->geometry());
    // The window takes its source, parties and number once, when it is opened: an
    // activation after that (a box of its own closed, a coming back from another
    // window) keeps what the user typed, looked up or chose since.
    if (m_opened)
        return;
    m_opened = true;
    // The key in edEDO_id says where the document comes from. An empty key is a new document,
    // "vikupWB" passes through both halves of this method, and any other key returns after the
    // access rights are set.
    const QString key = edEDO_id->text();
    // Switched off first, so a path that returns early leaves automatic look-ups disabled; the
    // flag is set again near the end for a document whose parties come from the main window.
    m_fillsFromInn = false;
    // offerOzonCheck sets this key while the codes are being checked; the window must keep its
    // contents during that time.
    if (key == u"xmlOZ_OK")
        return;
    // Index 1 is the format buildDocument writes with TextXmlEdo503. The combo is then locked, and
    // a double click on Label21 unlocks it.
    cbFormatSF->setCurrentIndex(1);
    // Refills cbOborot, so it must run before any index of that combo is chosen below.
    cbFormatSFChange();
    cbFormatSF->setEnabled(false);
    sgEDO->setEnabled(true);

    // The casts give the braces one element type, so auto becomes an initializer_list of QWidget
    // pointers. Its array lives as long as the variable, which lets the list be walked several
    // times below.
    const auto partyEdits = {static_cast<QWidget*>(edSellerINN), static_cast<QWidget*>(edSellerKPP),
                             static_cast<QWidget*>(edSeller),    static_cast<QWidget*>(edSellerAdres),
                             static_cast<QWidget*>(edClientINN), static_cast<QWidget*>(edClientKPP),
                             static_cast<QWidget*>(edClient),    static_cast<QWidget*>(edClientAdres)};
    const auto basisEdits = {static_cast<QWidget*>(edNamedok), static_cast<QWidget*>(edNamberdok),
                             static_cast<QWidget*>(dtpDateDok)};
    if (!key.isEmpty()) {
        showAll({bbInfoSeller, bbInfoClient, lbStatus, lbStatusB, lbGeo, lbGeoB}, false);
        // Anything but a draft is shown for reading: the header, the parties and the basis are
        // locked, while saving and the reason for withdrawal stay available.
        if (edEdoStatus->text() != u"Черновик") {
            enableAll({cbVidDoc, cbOborot, dpDateSF, edNamberSF, edEdo, edEdoB, sbSignOUT}, false);
            for (QWidget* w : partyEdits)
                w->setEnabled(false);
            for (QWidget* w : basisEdits)
                w->setEnabled(false);
            enableAll({cbReasonVib, sbSaveDoc}, true);
            showAll({pPdf, sbPrice}, true);
        } else {
            enableAll({cbVidDoc, dpDateSF, edNamberSF, edEdo, edEdoB, sbSignOUT, sbSaveDoc}, true);
            for (QWidget* w : partyEdits)
                w->setEnabled(true);
            for (QWidget* w : basisEdits)
                w->setEnabled(true);
            cbReasonVib->setEnabled(false);
            showAll({pPdf, sbPrice}, true);
            sgEDO->setEditable(true);
            cbNDS->setEnabled(true);
            // The draft branch above has just enabled the fields, and for these market keys most
            // of them are locked again. The order matters: moved above that branch, these locks
            // would be undone.
            if (marketKey({u"xmlWB", u"xmlOZ", u"xmlOZ_null", u"xmlDM"})) {
                enableAll({cbVidDoc, cbOborot, cbNDS}, false);
                cbVidEDO->setCurrentIndex(0);
                cbVidEDO->setEnabled(false);
                enableAll({dpDateSF, edNamberSF}, false);
                for (QWidget* w : partyEdits)
                    w->setEnabled(false);
                for (QWidget* w : basisEdits)
                    w->setEnabled(false);
                showAll({pPdf, sbPrice}, false);
                cbReasonVib->setCurrentIndex(0);
                showAll({cbReasonVib, lbReasonVib}, false);
                rgW->show();
                sbIdEdoB->setEnabled(false);
                // For the other market keys the first operator is preselected and its id replaces
                // the buyer's. An "xmlDM" document keeps the id it came with.
                if (key != u"xmlDM") {
                    rgWItems->button(0)->setChecked(true);
                    rgWClick();
                }
                kindSetting();
                sgEDO->setEnabled(true);
                // This case reverses three settings made just above: the price button returns, the
                // operator group is hidden and the grid is locked.
                if (key == u"xmlDM") {
                    sbPrice->show();
                    rgW->hide();
                    sgEDO->setEnabled(false);
                }
                pSkan->setVisible(key != u"xmlOZ_null");
            }
        }
        // "vikupWB" continues below, where its parties, number and date are taken from the main
        // window like those of a new document.
        if (key != u"vikupWB")
            return;
    }

    enableAll({dpDateSF, edNamberSF, edEdo, edEdoB, cbNDS, sbIdEdoB, sgEDO, sbSignOUT, sbSaveDoc}, true);
    for (QWidget* w : partyEdits)
        w->setEnabled(true);
    for (QWidget* w : basisEdits)
        w->setEnabled(true);
    edSellerINN->setText(mainText(MainParts ? MainParts->INN_CZ : nullptr));
    bbInfoSeller->show();
    edClientINN->setText(mainText(MainParts ? MainParts->receiverInnEdit() : nullptr));
    showAll({bbInfoClient, lbStatus, lbStatusB, lbGeo, lbGeoB}, true);
    // A 12-digit INN belongs to a person, who has no KPP, so the field is hidden; with an
    // organisation's 10-digit INN it is shown.
    showAll({lbSellerKPP, edSellerKPP}, edSellerINN->text().size() != 12);
    showAll({lbClientKPP, edClientKPP}, edClientINN->text().size() != 12);
    if (MainParts) {
        if (QLineEdit* number = MainParts->docNumberEdit())
            edNamberSF->setText(number->text());
        if (QDateEdit* date = MainParts->docDateEdit())
            dpDateSF->setDate(date->date());
    }
    // The cards are read when the INNs shown change, so a coming back to the window
    // keeps what was filled or typed since.
    if (edSellerINN->text() != m_detailsInn[false])
        ReadPartyCard(false);
    if (edClientINN->text() != m_detailsInn[true])
        ReadPartyCard(true);
    enableAll({sbIdEdo, sbIdEdoB}, true);
    // A party without its address is filled from its INN once the window is shown
    // (showEvent), never by an activation.
    m_fillsFromInn = true;

    const QString buyer = edClientINN->text();
    // A buyer that is not a known marketplace gets the kinds last stored by writeKinds for this
    // seller, and every choice stays open to the user.
    if (!EDO_OUT::FindMarketplaceBuyer(buyer)) {
        const QString seller = edSellerINN->text();
        bool ok = false;
        // The ok flag is tested, not the number, because toInt also returns 0 on failure and 0 is
        // a valid index. A stored "0" selects index 0, while an empty or unreadable value selects
        // the default 1.
        int vid = AppSettings::read(seller, EdoSettings::SFVid).toInt(&ok);
        cbVidDoc->setCurrentIndex(ok ? vid : 1);
        // Called before the stored kind of transaction is selected, since it would reset that
        // selection.
        cbVidDocChange();
        cbVidDoc->setEnabled(true);
        const int oborot = AppSettings::read(seller, EdoSettings::SFOborot).toInt(&ok);
        cbOborot->setCurrentIndex(ok ? oborot : 0);
        platform::paintNormal(cbOborot);
        cbOborot->setEnabled(true);
        pOsnovan->show();
        edNamberdok->clear();
        edNamedok->clear();
        dtpDateDok->setDate(QDate::currentDate());
        showAll({cbReasonVib, lbReasonVib}, true);
        cbReasonVib->setEnabled(true);
        rgW->hide();
        enableAll({sbIdEdoB, edEdoB}, true);
    } else if (buyer == u"9714053621") {
        // For this buyer "vikupWB" takes index 0 in both combos and other documents take index 1.
        // cbVidDocChange leaves cbOborot at -1 for index 0, so the selection after it is needed in
        // both cases.
        const bool vikup = key == u"vikupWB";
        cbVidDoc->setCurrentIndex(vikup ? 0 : 1);
        cbVidDocChange();
        cbVidDoc->setEnabled(false);
        cbOborot->setCurrentIndex(vikup ? 0 : 1);
        paintDisabled(cbOborot);
        cbOborot->setEnabled(false);
        showAll({pOsnovan, rgW}, true);
        cbReasonVib->setCurrentIndex(0);
        showAll({cbReasonVib, lbReasonVib}, false);
        enableAll({sbIdEdoB, edEdoB}, false);
        setMarketplaceOperator();
        if (vikup)
            showAll({pPdf, pSkan}, false);
    } else {
        const bool ozon = buyer == QLatin1String(EDO_OUT::kOzonInn);
        kindSetting();
        showAll({pOsnovan, rgW}, true);
        if (ozon)
            cbReasonVib->setCurrentIndex(0);
        showAll({cbReasonVib, lbReasonVib}, false);
        enableAll({sbIdEdoB, edEdoB}, false);
        // Reads edEdoB, so it has to run after ReadPartyCard has loaded the buyer's card.
        setMarketplaceOperator();
    }
    edNamberSF->setFocus();
}

// ---- header handlers

void TEDO_OutForm::cbFormatSFChange()
{
    cbOborot->setEnabled(true);
    // The format is recognised by the text shown, not by the index; any text other than "5.03" is
    // treated as 5.01.
    const bool v503 = cbFormatSF->currentText() == u"5.03";
    edVersUPD->setText(v503 ? u"5.03"_s : u"5.01"_s);
    cbOborot->clear();
    cbOborot->addItems(v503 ? kOborot503 : kOborot501);
    // Adding items to an empty combo selects the first one by itself, so the index is set
    // afterwards. -1 means no kind at all, matching what cbVidDocChange does when cbVidDoc is at
    // index 0.
    if (v503)
        cbOborot->setCurrentIndex(cbVidDoc->currentIndex() == 0 ? -1 : 0);
    else
        cbOborot->setCurrentIndex(0);
}

void TEDO_OutForm::cbVidDocChange()
{
    // A transaction kind can be chosen at index 1 alone. Either branch discards the earlier
    // choice, so code that wants a certain kind must select it after this call.
    if (cbVidDoc->currentIndex() == 1) {
        cbOborot->setCurrentIndex(0);
        cbOborot->setEnabled(true);
        platform::paintNormal(cbOborot);
    } else {
        cbOborot->setCurrentIndex(-1);
        cbOborot->setEnabled(false);
        paintDisabled(cbOborot);
    }
}

void TEDO_OutForm::rgWClick()
{
    // Item 2 is the one that lets the user type the id. The edit is overwritten with the id for
    // the chosen item in each case, so an id typed earlier is lost when the item changes.
    const int item = rgWItems->checkedId();
    edEdoB->setEnabled(item == 2);
    edEdoB->setText(EDO_OUT::MarketplaceEdoId(edClientINN->text(), item));
}

void TEDO_OutForm::cbReasonVibSelect()
{
    // Index 0 stands for no reason, so returning to it needs no confirmation.
    if (cbReasonVib->currentIndex() == 0)
        return;
    // Any answer but OK puts the combo back to index 0. That change is made in code and emits no
    // activated signal, so the question is not repeated.
    if (EDO_OUT::MessageDlgCenter(u"ВНИМАНИЕ!\r\nВсе коды из УПД будут выведены из оборота после подписания"
                                  u"\r\n\r\n    Вы уверены, что осознанно выбрали причину выбытия?"_s,
                                  platform::MsgType::Warning,
                                  platform::Button::OK | platform::Button::Cancel) !=
        platform::ModalResult::OK)
        cbReasonVib->setCurrentIndex(0);
}

void TEDO_OutForm::Label21DblClick()
{
    cbFormatSF->setEnabled(!cbFormatSF->isEnabled());
}

void TEDO_OutForm::MyAdrStrClick()
{
    // Ticking the box unlocks the address line; unticking it does not lock the line again.
    if (MyAdrStr->isChecked())
        edSellerAdres->setEnabled(true);
}

void TEDO_OutForm::paintEdoId(QLineEdit* edit, bool missing)
{
    if (missing)
        platform::paintBase(edit, kLightRed);
    else
        platform::paintNormal(edit);
}

void TEDO_OutForm::edEdoKeyUp()
{
    paintEdoId(edEdo, edEdo->text().trimmed().isEmpty());
}

void TEDO_OutForm::edSellerAdresKeyUp()
{
    // An address typed by hand counts as a single line, and CheckParties then no longer asks for a
    // street and a house. setChecked does not emit clicked, so MyAdrStrClick is not run.
    MyAdrStr->setChecked(true);
}

void TEDO_OutForm::edClientAdresKeyUp()
{
    KlientAdrStr->setChecked(true);
}

void TEDO_OutForm::lbGeoBClick(TPartyLabel* label)
{
    // The label's value goes into the query percent-encoded, so a comma becomes %2C and a space
    // %20 and neither can break the address. Both the seller's and the buyer's label use this
    // handler.
    platform::openUrl(Hosts::Maps() + u"/maps/?text="_s +
                      QString::fromLatin1(QUrl::toPercentEncoding(label->value())));
}

void TEDO_OutForm::sbIdEdoClick()
{
    // The answer replaces whatever was in the edit. The red mark is removed only if the new id
    // contains "2LT-"; otherwise the paint stays as it was.
    edEdo->setText(EDO_OUT::GetEdoIdTrueApi(edSellerINN->text(), Shoes::TokenCRPT));
    if (edEdo->text().contains(u"2LT-"))
        platform::paintNormal(edEdo);
}

void TEDO_OutForm::sbIdEdoBClick()
{
    edEdoB->setText(EDO_OUT::GetEdoIdTrueApi(edClientINN->text().trimmed(), Shoes::TokenCRPT));
    if (edEdoB->text().contains(u"2LT-"))
        platform::paintNormal(edEdoB);
}

void TEDO_OutForm::sbPriceClick()
{
    if (ditTableEDOfrm)
        ditTableEDOfrm->ShowModal();
    sgEDO->viewport()->update();
}

void TEDO_OutForm::SpeedButton1Click()
{
    reject();
}

// ---- counterparties

bool TEDO_OutForm::bbInfoClientClick()
{
    // The name parts are emptied before the request, so that an answer without a person's name
    // does not leave the previous buyer's name in the window.
    edSurnameB->clear();
    edNameB->clear();
    edPatronymicB->clear();
    // An unreadable answer is the one outcome that counts as failure. Without a token or without a
    // match the method goes on to the EDO id.
    if (EDO_OUT::DaDataParty(*this, edClientINN->text(), true) == Suggestions::Outcome::BadXml)
        return false;
    // The id is requested only for an empty field, so an id typed or read from the card is kept.
    if (edEdoB->text().trimmed().isEmpty())
        edEdoB->setText(EDO_OUT::GetEdoIdTrueApi(edClientINN->text(), Shoes::TokenCRPT));
    edClientAdres->setFocus();
    showAll({lbClientKPP, edClientKPP}, edClientINN->text().size() != 12);
    return true;
}

bool TEDO_OutForm::bbInfoSellerClick()
{
    if (EDO_OUT::DaDataParty(*this, edSellerINN->text(), false) == Suggestions::Outcome::BadXml)
        return false;
    if (edEdo->text().trimmed().isEmpty())
        edEdo->setText(EDO_OUT::GetEdoIdTrueApi(edSellerINN->text(), Shoes::TokenCRPT));
    // FormActivate disables the address edit for drafts with these two keys, so the focus is not
    // sent there.
    if (!marketKey({u"xmlWB", u"xmlOZ"}))
        edSellerAdres->setFocus();
    showAll({lbSellerKPP, edSellerKPP}, edSellerINN->text().size() != 12);
    return true;
}

bool TEDO_OutForm::CheckParties()
{
    // A missing seller id gets one attempt at being fetched before the check below refuses it.
    if (edEdo->text().trimmed().isEmpty()) {
        platform::pumpEvents();
        edEdo->setText(EDO_OUT::GetEdoIdTrueApi(edSellerINN->text(), Shoes::TokenCRPT));
    }
    // Each refusal empties the edit as well, since EdoIdAbsent may reject a field that is not
    // blank, and puts the cursor there. It returns false so the caller can return its result
    // directly.
    const auto refuse = [](QLineEdit* edit, const QString& text) {
        // A refusal: nothing to choose, so OK alone.
        EDO_OUT::MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        edit->clear();
        edit->setFocus();
        return false;
    };
    if (EDO_OUT::EdoIdAbsent(edEdo->text(), false))
        return refuse(edEdo, u"Не заполнен идентификатор ЭДО продавца. Создание УПД невозможно!"_s);
    if (EDO_OUT::EdoIdAbsent(edEdoB->text(), true))
        return refuse(edEdoB, u"Не заполнен идентификатор ЭДО покупателя. Создание УПД невозможно!"_s);

    // Documents with these two market keys skip the address questions.
    if (!marketKey({u"xmlWB", u"xmlOZ"})) {
        struct Party
        {
            QLineEdit *street, *house, *address;
            QCheckBox* asLine;
            bool buyer;
            QString question;
        };
        const Party parties[] = {
            {edUlica, edDom, edSellerAdres, MyAdrStr, false,
             u"Адрес продавца заполнен не полностью. Вы уверены, что хотите оставить его таким?"_s},
            {edUlicaB, edDomB, edClientAdres, KlientAdrStr, true,
             u"Адрес покупателя заполнен не полностью. Вы уверены, что хотите оставить его таким?"_s},
        };
        for (const Party& p : parties) {
            // A lambda and not a stored value, because DaDataAdres fills the fields between the
            // two calls. Street and house must both be empty: an address with a street but no
            // house passes, and so does one marked as a single line.
            const auto incomplete = [&p] {
                return p.street->text().isEmpty() && p.house->text().isEmpty() && !p.asLine->isChecked();
            };
            if (incomplete() &&
                EDO_OUT::DaDataAdres(*this, p.address->text(), p.buyer) == Suggestions::Outcome::BadXml)
                return false;
            // Tested again after the fill, so the user is asked only if the service did not supply
            // a street or house. Any answer but OK stops the check with the cursor in that
            // address.
            if (incomplete() && EDO_OUT::MessageDlgCenter(p.question, platform::MsgType::Warning,
                                                          platform::Button::OK | platform::Button::Cancel) !=
                                    platform::ModalResult::OK) {
                p.address->setFocus();
                return false;
            }
        }
    }

    // A 12-digit INN means a sole trader, whose registration number has 15 digits. With any other
    // length the seller is looked up once more; only an unreadable answer stops the check here.
    if (edSellerINN->text().size() == 12 && edOGRN->text().size() != 15) {
        platform::pumpEvents();
        const bool read = bbInfoSellerClick();
        platform::pumpEvents();
        if (!read)
            return false;
    }

    // Row 0 is the grid's header, so r equals the position of the line among the goods, and the
    // message can show it directly.
    for (int r = 1; r < sgEDO->RowCount(); ++r)
        if (sgEDO->Cells(colName, r).trimmed().isEmpty()) {
            platform::prompt().showMessage(u"Не во всех строках документа указано наименование (первая  "_s +
                                           QString::number(r) + u")"_s);
            return false;
        }

    // The cards are stored once the ids, addresses and names have passed, so a document refused
    // earlier changes nothing in the settings. The goods id test below comes after the writing,
    // and a refusal there leaves the cards stored.
    WritePartyCards();

    // This buyer needs an id on every line. Documents with the "xmlOZ" key are exempt from the
    // test.
    if (edClientINN->text().trimmed() == QLatin1String(EDO_OUT::kOzonInn) && edEDO_id->text() != u"xmlOZ")
        for (int r = 1; r < sgEDO->RowCount(); ++r)
            if (sgEDO->Cells(colOzonId, r).trimmed().isEmpty()) {
                EDO_OUT::MessageDlgCenter(
                    u"ОШИБКА!\r\nВы отгружаете УПД на OZON и для каждого товара необходимо "
                    u"указать ID\r\nЗаполнить эти данные можно выгрузив xml из личного "
                    u"кабинета OZON"_s,
                    platform::MsgType::Error, platform::Button::OK);
                return false;
            }
    return true;
}

void TEDO_OutForm::connectPartyHandlers()
{
    using platform::guarded;
    // activated and idClicked report the user's own choice. Code that changes these controls calls
    // the handlers itself, as FormActivate does.
    connect(cbFormatSF, &QComboBox::activated, this, guarded([this](int) { cbFormatSFChange(); }));
    connect(cbVidDoc, &QComboBox::activated, this, guarded([this](int) { cbVidDocChange(); }));
    connect(rgWItems, &QButtonGroup::idClicked, this, guarded([this](int) { rgWClick(); }));
    connect(cbReasonVib, &QComboBox::activated, this, guarded([this](int) { cbReasonVibSelect(); }));
    new LabelMouse(Label21, QEvent::MouseButtonDblClick, guarded(this, &TEDO_OutForm::Label21DblClick));
    connect(MyAdrStr, &QCheckBox::clicked, this, guarded([this](bool) { MyAdrStrClick(); }));
    // textEdited reports typing but not setText, so a fill from a card or a service neither
    // repaints the id nor ticks the single-line address boxes.
    connect(edEdo, &QLineEdit::textEdited, this, guarded([this](const QString&) { edEdoKeyUp(); }));
    connect(edSellerAdres, &QLineEdit::textEdited, this,
            guarded([this](const QString&) { edSellerAdresKeyUp(); }));
    connect(edClientAdres, &QLineEdit::textEdited, this,
            guarded([this](const QString&) { edClientAdresKeyUp(); }));
    for (TPartyLabel* geo : {lbGeo, lbGeoB}) {
        geo->setCursor(Qt::PointingHandCursor);
        // The pointer is captured by value, so each label opens its own location though both share
        // one handler.
        new LabelMouse(geo, QEvent::MouseButtonRelease, guarded([this, geo] { lbGeoBClick(geo); }));
    }
    connect(sbIdEdo, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbIdEdoClick));
    connect(sbIdEdoB, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbIdEdoBClick));
    connect(sbPrice, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbPriceClick));
    connect(bbInfoSeller, &QPushButton::clicked, this, guarded([this] { bbInfoSellerClick(); }));
    connect(bbInfoClient, &QPushButton::clicked, this, guarded([this] { bbInfoClientClick(); }));
    // The two signals split the work: each keystroke swaps the stored card, while a request to the
    // services waits until the editing of the INN is finished, so no request is made per digit.
    for (const bool buyer : {false, true}) {
        QLineEdit* inn = buyer ? edClientINN : edSellerINN;
        connect(inn, &QLineEdit::textEdited, this,
                guarded([this, buyer](const QString&) { partyInnEdited(buyer); }));
        connect(inn, &QLineEdit::editingFinished, this, guarded([this] { queuePartyLookUps(); }));
    }
}
