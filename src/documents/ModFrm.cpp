/*
 * Runs a small dialog in two stages: looking up the FIAS id of an address, then registering that
 * address as a place of activity. A successful lookup fills the id and reveals one of two groups,
 * chosen by the length of the participant's INN in the main window. Both add buttons lead to
 * addPlace, which sends the request, hands the place to the opener through placeAdded and stores
 * it in the settings under the INN. A step that fails returns early and leaves the typed text for
 * another try.
 */
#include "documents/ModFrm.h"

#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "documents/DocumentsSettings.h"
#include "documents/PlacesOfActivity.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace platform::controls;

// Starts as null, and the constructor does not set it; the code that creates the form has to
// assign it.
TModFrm* ModFrm = nullptr;

namespace {

constexpr int kWidth = 640;

// The host is taken from the configured service address, so the messages name the right site when
// that address changes.
QString siteName()
{
    return QUrl(Hosts::Suggestions()).host();
}

} // namespace

TModFrm::TModFrm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"ModFrm"_s);
    setCaption(u"Добавление МОД (мест осуществления деятельности)"_s);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);

    GroupBox1 = platform::make<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(u"Введите адрес места осуществления деятельности и нажмите кнопку \"Проверить\""_s);
    {
        auto* h = new QHBoxLayout(GroupBox1);
        h->addWidget(new QLabel(u"Адрес:"_s, GroupBox1));
        edAdres = edit(GroupBox1, "edAdres");
        SpeedButton1 = button(GroupBox1, "SpeedButton1", u"Проверить"_s);
        h->addWidget(edAdres, 1);
        h->addWidget(SpeedButton1);
    }
    gbINN10 = platform::make<QGroupBox>(this, "gbINN10");
    gbINN10->setTitle(u"Укажите КПП для выбранного адреса и нажмите \"Добавить МОД\""_s);
    {
        auto* h = new QHBoxLayout(gbINN10);
        edKPP = edit(gbINN10, "edKPP");
        edKPP->setMaxLength(9);
        edKPP->setFixedWidth(90);
        edKPP->setToolTip(u"КПП места осуществления деятельности"_s);
        edFias10 = edit(gbINN10, "edFias10");
        sbAddMod10 = button(gbINN10, "sbAddMod10", u"Добавить МОД"_s);
        h->addWidget(new QLabel(u"КПП:"_s, gbINN10));
        h->addWidget(edKPP);
        h->addWidget(new QLabel(u"Код ФИАС:"_s, gbINN10));
        h->addWidget(edFias10, 1);
        h->addWidget(sbAddMod10);
    }
    gbInn12 = platform::make<QGroupBox>(this, "gbInn12");
    gbInn12->setTitle(u"Проверьте адрес еще раз и нажмите кнопку \"Добавить МОД\""_s);
    {
        auto* h = new QHBoxLayout(gbInn12);
        edFias12 = edit(gbInn12, "edFias12");
        sbAddMod12 = button(gbInn12, "sbAddMod12", u"Добавить МОД"_s);
        h->addWidget(new QLabel(u"Код ФИАС:"_s, gbInn12));
        h->addWidget(edFias12, 1);
        h->addWidget(sbAddMod12);
    }
    // The list stays hidden and gets no items here; while its text is empty, addPlace uses
    // Shoes::KodTG as the group.
    cbPg = list(this, "cbPg");
    cbPg->hide();
    v->addWidget(GroupBox1);
    v->addWidget(gbINN10);
    v->addWidget(gbInn12);
    v->addStretch(1);
    gbINN10->hide();
    gbInn12->hide();
    // This height has room for the address row alone; SpeedButton1Click raises it to 170 when a
    // second group appears.
    setFixedSize(kWidth, 100);

    // The KPP takes digits only.
    platform::routeTypedKeys(edKPP, [](QChar& key) {
        // Character 8 is backspace, which has to pass or a typing mistake could not be erased.
        if (!(key.unicode() >= '0' && key.unicode() <= '9') && key != QChar(8))
            key = QChar();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded(this, &TModFrm::SpeedButton1Click));
    connect(sbAddMod10, &QPushButton::clicked, this, platform::guarded(this, &TModFrm::sbAddMod10Click));
    connect(sbAddMod12, &QPushButton::clicked, this, platform::guarded(this, &TModFrm::sbAddMod12Click));
}

// Empty when the main window or its INN field does not exist. An empty INN selects the group for
// an individual and keeps addPlace from writing settings.
QString TModFrm::participantInn() const
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

// Puts the form back to its first stage; the address and ids from an earlier use stay in their
// fields.
void TModFrm::FormShow()
{
    // Only the address shows until its FIAS id is found.
    gbINN10->hide();
    gbInn12->hide();
    setFixedSize(kWidth, 100);
}

void TModFrm::SpeedButton1Click()
{
    const QString address = edAdres->text().trimmed();
    if (address.isEmpty()) {
        platform::prompt().showMessage(u"Введите адрес, по которому хотите получить идентификатор ФИАС"_s);
        edAdres->setFocus();
        return;
    }
    const PlacesOfActivity::Answer a = PlacesOfActivity::suggestAddress(address);
    // Code 0 means that no answer came. It is tested before the general check for 200, which would
    // otherwise report it as an error numbered 0.
    if (a.code == 0) {
        platform::prompt().showMessage(u"Сайт "_s + siteName() +
                                       u" не отвечает. Проверьте доступность интернета и попробуйте снова"_s);
        return;
    }
    if (a.code != 200) {
        // The answer is cut to 2000 characters so that a long error page does not swell the
        // message box.
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) + u"). "_s +
                                       a.text.left(2000));
        return;
    }
    // A successful answer without matches is this bare element, caught before parsing so that the
    // user learns the address was not found.
    if (a.text == u"<SuggestResponse/>"_s) {
        platform::prompt().showMessage(u"Не удалось найти данные по адресу. Попробуйте изменить адрес"_s);
        return;
    }
    // The flag separates an answer that could not be read from a readable one without an id, since
    // each case has its own message.
    bool parsed = false;
    const QString fias = PlacesOfActivity::fiasIdOf(a.text, parsed);
    if (!parsed) {
        platform::prompt().showMessage(u"Не удалось разобрать ответ от "_s + siteName() +
                                       u". Попробуйте изменить адрес"_s);
        return;
    }
    if (fias.isEmpty()) {
        platform::prompt().showMessage(
            u"Не удалось найти идентификатор ФИАС по указанному адресу. Попробуйте изменить адрес"_s);
        return;
    }
    // Both groups get the id, because addPlace later reads the field of the group it was called
    // for.
    edFias10->setText(fias);
    edFias12->setText(fias);
    setFixedSize(kWidth, 170);
    // An organisation's INN has 10 digits and an individual's has 12. Any other length, including
    // an empty INN, shows the individual's group.
    const bool organisation = participantInn().size() == 10;
    gbINN10->setVisible(organisation);
    gbInn12->setVisible(!organisation);
}

void TModFrm::sbAddMod10Click()
{
    addPlace(true);
}

void TModFrm::sbAddMod12Click()
{
    addPlace(false);
}

// Checks the input, registers the place, tells the opener and saves the settings, in that order,
// so a place the operator refused is neither reported nor stored.
void TModFrm::addPlace(bool organisation)
{
    QLineEdit* fiasField = organisation ? edFias10 : edFias12;
    const QString fias = fiasField->text().trimmed();
    const QString kpp = edKPP->text().trimmed();
    if (organisation) {
        // An organisation may leave the id empty because its KPP is required below; an individual
        // has no KPP, so the id is required there. The 36 characters are a GUID as text: 32
        // hexadecimal digits and 4 hyphens.
        if (!fias.isEmpty() && fias.size() != 36) {
            platform::prompt().showMessage(u"Код ФИАС должен состоять из 36 символов"_s);
            fiasField->setFocus();
            return;
        }
        // The field's maximum length already stops a longer KPP, so this catches a short or empty
        // one.
        if (kpp.size() != 9) {
            platform::prompt().showMessage(u"КПП должен состоять из 9 чисел"_s);
            edKPP->setFocus();
            return;
        }
    } else if (fias.size() != 36) {
        platform::prompt().showMessage(u"Код ФИАС должен состоять из 36 символов"_s);
        fiasField->setFocus();
        return;
    }
    const QString group = cbPg->currentText().isEmpty() ? Shoes::KodTG : cbPg->currentText();
    const QString body = PlacesOfActivity::addBody(group, organisation ? kpp : QString(), fias);
    const PlacesOfActivity::Added added = PlacesOfActivity::readAddAnswer(
        PlacesOfActivity::addMod(Shoes::TokenCRPT, body, SUZ_Unit::LogEnabled()));
    if (!added.ok) {
        // A refusal that carries no message ends quietly, with the form still open.
        if (!added.message.isEmpty())
            platform::prompt().showMessage(added.message);
        return;
    }
    // For an organisation the opener gets the field texts as typed, for an individual trimmed; the
    // settings below get trimmed values in both cases.
    const QString address = organisation ? edAdres->text() : edAdres->text().trimmed();
    const QString fiasShown = organisation ? fiasField->text() : fias;
    const QString kppShown = organisation ? edKPP->text() : QString();
    // The callback is optional, and calling an empty std::function would throw.
    if (placeAdded)
        placeAdded(fiasShown, kppShown, address);
    const QString inn = participantInn();
    // The stored values are keyed by INN and product group, so without an INN there is nowhere to
    // put them.
    if (!inn.isEmpty()) {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        using DocumentsSettings::PlaceKey;
        DocumentsSettings::writePlace(ini, inn, PlaceKey::Fias, group, fias);
        DocumentsSettings::writePlace(ini, inn, PlaceKey::Adres, group, edAdres->text().trimmed());
        if (organisation)
            DocumentsSettings::writePlace(ini, inn, PlaceKey::Kpp, group, kpp);
    }
    // Agreeing keeps the form open with its fields filled, ready for the next address; declining
    // closes it.
    if (!platform::prompt().confirmCenter(
            u"Место осуществления деятельности успешно добавлено\r\n\r\nДобавить еще одно МОД?"_s,
            platform::MsgType::Warning))
        close();
}
