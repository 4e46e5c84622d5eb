/*
 * Requests the registered places of activity and shows them in three combo boxes that switch
 * between free typing and picking from a list. listPlaces sends the request, turns the answer into
 * places and passes them to fill, which appends entries and completions and then chooses styles by
 * the number of entries. The style and the completer are kept as dynamic properties on each
 * widget, so nothing is stored outside the fields. Because fill appends, the fields have to be
 * cleared before a new listing.
 */
#include "documents/PlaceFields.h"

#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace {

const char* const kStyle = "placeFieldStyle";

QStringListModel* completions(QComboBox* field)
{
    // An editable combo box comes with Qt's own completer over its items. Its model is not a
    // string list, so it is replaced by one whose texts can be extended apart from the items.
    QCompleter* c = field->completer();
    if (!c || !qobject_cast<QStringListModel*>(c->model())) {
        auto* model = new QStringListModel(field);
        // The combo box owns the completer, not its line edit, so the completer survives when a
        // switch to PickOnly removes the line edit.
        auto* completer = new QCompleter(model, field);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        if (field->isEditable())
            field->setCompleter(completer);
        // A field that is not editable cannot take a completer, so the property holds it until
        // setPlaceFieldStyle makes the field editable again.
        field->setProperty("placeCompleter", QVariant::fromValue<QObject*>(completer));
        return model;
    }
    return qobject_cast<QStringListModel*>(c->model());
}

QStringListModel* modelOf(const QComboBox* field)
{
    auto* c = qobject_cast<QCompleter*>(field->property("placeCompleter").value<QObject*>());
    return c ? qobject_cast<QStringListModel*>(c->model()) : nullptr;
}

void addCompletion(QComboBox* field, const QString& text)
{
    QStringListModel* m = modelOf(field) ? modelOf(field) : completions(field);
    // stringList returns a copy, so the longer list has to be set back. A text that occurs twice
    // is kept twice.
    QStringList l = m->stringList();
    l << text;
    m->setStringList(l);
}

} // namespace

void setPlaceFieldStyle(QComboBox* field, PlaceFieldStyle style)
{
    // Read before the switch, because changing editability creates or removes the line edit that
    // holds typed text.
    const QString text = field->currentText();
    field->setEditable(style != PlaceFieldStyle::PickOnly);
    if (field->isEditable()) {
        // A newly created line edit starts with Qt's default completer; the stored one has to be
        // attached again or its list would be lost to the user.
        if (auto* c = qobject_cast<QCompleter*>(field->property("placeCompleter").value<QObject*>()))
            field->setCompleter(c);
        field->setEditText(text);
    }
    // A plain edit field shows no drop-down arrow. The sheet is set only when it
    // changes: setting it again restyles the field all the same.
    const QString sheet =
        style == PlaceFieldStyle::Plain ? u"QComboBox::drop-down { width: 0px; border: 0px; }"_s : QString();
    if (field->styleSheet() != sheet)
        field->setStyleSheet(sheet);
    field->setProperty(kStyle, int(style));
}

PlaceFieldStyle placeFieldStyle(const QComboBox* field)
{
    // An unstyled field has no such property; the invalid value converts to 0, which is Plain.
    return PlaceFieldStyle(field->property(kStyle).toInt());
}

QStringList autocompleteOf(const QComboBox* field)
{
    const QStringListModel* m = modelOf(field);
    return m ? m->stringList() : QStringList();
}

void PlaceFields::clear() const
{
    for (QComboBox* f : {fias, kpp, adres}) {
        f->clear();
        if (QStringListModel* m = modelOf(f))
            m->setStringList({});
        // The style comes before the text, since setEditText has no effect on a field that is not
        // editable.
        setPlaceFieldStyle(f, PlaceFieldStyle::Plain);
        f->setEditText(QString());
    }
}

void PlaceFields::fill(const QList<PlacesOfActivity::Place>& places) const
{
    for (const PlacesOfActivity::Place& p : places) {
        if (!p.fiasId.isEmpty()) {
            addCompletion(fias, p.fiasId);
            fias->addItem(p.fiasId);
        } else {
            fias->addItem(u" "_s);
        }
        if (!p.address.isEmpty()) {
            addCompletion(adres, p.address);
            adres->addItem(p.address);
        } else {
            adres->addItem(u" "_s);
        }
        // The KPP has no autocomplete list.
        kpp->addItem(p.kpp.isEmpty() ? u" "_s : p.kpp);
    }
    // With two or more entries the address can only be picked while the KPP stays editable; with
    // none or one both are plain. The count covers all entries in the list, not just those added
    // by this call.
    setPlaceFieldStyle(adres, adres->count() < 2 ? PlaceFieldStyle::Plain : PlaceFieldStyle::PickOnly);
    setPlaceFieldStyle(kpp, kpp->count() < 2 ? PlaceFieldStyle::Plain : PlaceFieldStyle::DropDown);
    for (QComboBox* f : {adres, kpp, fias})
        if (f->count() > 0) {
            f->setCurrentIndex(0);
            if (f->isEditable())
                f->setEditText(f->itemText(0));
        }
}

void PlaceFields::follow(int position) const
{
    // A position outside a list, such as -1 for no selection, leaves that field as it was.
    for (QComboBox* f : {fias, kpp, adres})
        if (position >= 0 && position < f->count()) {
            f->setCurrentIndex(position);
            if (f->isEditable())
                f->setEditText(f->itemText(position));
        }
}

void PlaceFields::setTexts(const QString& fiasId, const QString& kppText, const QString& address) const
{
    fias->setEditText(fiasId);
    kpp->setEditText(kppText);
    // A pick-only address list has no text of its own: the address is typed again.
    if (!adres->isEditable())
        setPlaceFieldStyle(adres, PlaceFieldStyle::Plain);
    adres->setEditText(address);
}

bool listPlaces(const PlaceFields& fields, const std::function<void()>& addPlace)
{
    const PlacesOfActivity::Answer a =
        PlacesOfActivity::GetModList(Shoes::TokenCRPT, Shoes::KodTG, SUZ_Unit::LogEnabled());
    if (a.code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return false;
    }
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) +
                                       u") при выполнении запроса: \r\n"_s +
                                       PlacesOfActivity::errorMessageOf(a.text));
        return false;
    }
    const QList<PlacesOfActivity::Place> places = PlacesOfActivity::placesOf(a.text);
    if (places.isEmpty()) {
        if (platform::prompt().messageBox(u"ОШИБКА!   Места осуществления деятельности не "
                                          u"найдены\r\nДобавьте их в профиле личного кабинете "
                                          u"честного знака\r\n\r\nДобавить МОД из программы?"_s,
                                          u"Запрос мест осуществления деятельности (МОД)"_s,
                                          platform::Button::Yes | platform::Button::No,
                                          platform::MsgType::Error) != platform::ModalResult::Yes)
            return true;
        if (addPlace)
            addPlace();
    }
    // After addPlace the list is still the empty one received above, so this adds no entries and
    // just lays the fields out by what they hold now.
    fields.fill(places);
    return true;
}
