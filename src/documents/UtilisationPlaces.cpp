/*
 * Fills in the places of a utilisation report: the place of activity, and the FIAS identifier,
 * found either in a fetched list of places or from a typed address. The place lists are left to
 * the object behind utilisationPlace(), and the requests go through PlacesOfActivity. Results land
 * in the editable boxes acbFias, edAdresVib and edKPP.
 */
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "documents/UtilisationTabs.h"
#include "operator/SUZ_Form.h"
#include "operator/SuzOrderHooks.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void TUtilisationTabs::ClearModUtil()
{
    utilisationPlace().clear();
}

void TUtilisationTabs::bbMyModUtilClick()
{
    // The old places are cleared before the list is read again, so the two do not mix. The
    // callback gives listPlaces a way into the dialog for adding a place.
    ChangeYUL_FL();
    ClearModUtil();
    listPlaces(utilisationPlace(), [this] { bbAddModUtilClick(); });
}

void TUtilisationTabs::bbAddModUtilClick()
{
    openModDialog(acbAdresUtil->currentText());
}

void TUtilisationTabs::acbAdresUtilSelect(int position)
{
    // Both this list and the one in acbKppUtilSelect hand their position to the same follow(), so
    // a choice in either is treated alike.
    utilisationPlace().follow(position);
}

void TUtilisationTabs::acbKppUtilSelect(int position)
{
    utilisationPlace().follow(position);
}

void TUtilisationTabs::bbGetFiasClick()
{
    if (!SUZ_Form || !SuzOrders)
        return;
    // The request needs a token. An empty field sets off one check, which may fill it, and the
    // second test decides whether to go on.
    if (SUZ_Form->edToken->text().isEmpty())
        SuzOrders->btnProverkaClick();
    if (SUZ_Form->edToken->text().isEmpty()) {
        platform::prompt().showMessage(u"Не удалось получить динамический токен. Попробуйте позже"_s);
        return;
    }
    const PlacesOfActivity::VetisResult r = PlacesOfActivity::readVetisAnswer(PlacesOfActivity::GetModSuz(
        SUZ_Form->edOMS_ID->text(), SUZ_Form->edToken->text(), Shoes::KodTG, SUZ_Unit::LogEnabled()));
    // A caption marks the failures that get an error box; the others come as a plain message.
    // Either way the lists stay as they were.
    if (!r.found) {
        if (!r.caption.isEmpty())
            platform::prompt().messageBox(r.message, r.caption, platform::Button::OK,
                                          platform::MsgType::Error);
        else
            platform::prompt().showMessage(r.message);
        return;
    }
    acbFias->clear();
    for (const PlacesOfActivity::VetisPlace& p : r.places) {
        acbFias->addItem(p.vetisGuid);
        edAdresVib->addItem(p.address);
        edKPP->addItem(p.kpp);
    }
    for (QComboBox* c : {acbFias, edAdresVib, edKPP})
        if (c->count() > 0) {
            c->setCurrentIndex(0);
            c->setEditText(c->itemText(0));
        }
}

void TUtilisationTabs::bbMyFiasClick()
{
    const QString address = edAdresVib->currentText().trimmed();
    if (address.isEmpty()) {
        platform::prompt().showMessage(u"Необходимо ввести корректный адрес"_s);
        edAdresVib->setFocus();
        return;
    }
    GetFiasId(address);
}

// Returns true only when an identifier was found and written to acbFias.
bool TUtilisationTabs::GetFiasId(const QString& address)
{
    const PlacesOfActivity::Answer a = PlacesOfActivity::suggestAddress(address);
    QString fias;
    // The identifier stays empty after a failed request, an answer without suggestions or one
    // without an identifier, so the single test below covers all three.
    if (a.code == 200 && a.text != u"<SuggestResponse/>"_s) {
        bool parsed = false;
        fias = PlacesOfActivity::fiasIdOf(a.text, parsed);
    }
    if (!fias.isEmpty()) {
        acbFias->setEditText(fias);
        for (QWidget* w : {static_cast<QWidget*>(acbFias), static_cast<QWidget*>(edAdresVib)})
            platform::paintBase(w, QColor(204, 255, 204));
        return true;
    }
    platform::prompt().showMessage(
        u" Не удалось получить ФИАС ID по указанному адресу\r\nУточните адрес или сократите его вплоть до региона"_s);
    edAdresVib->setFocus();
    // Emptying the field keeps an identifier found for an earlier address from standing beside
    // this one.
    acbFias->setEditText(QString());
    for (QWidget* w : {static_cast<QWidget*>(acbFias), static_cast<QWidget*>(edAdresVib)})
        platform::paintBase(w, QColor(255, 221, 221));
    return false;
}
