/*
 * Keeps the place-of-activity fields of the withdrawal and utilisation tabs in step with the
 * participant's INN and the current group. The values come from the settings file or from the
 * dialog for a new place, and are written through PlaceFields bundles that point at the controls.
 * Listing the places sizes and empties the fields of both tabs first, and adding a place ends with
 * the same listing. The controls must exist before connectPlaces runs, since it takes their
 * pointers.
 */
#include "documents/DocumentTabs.h"

#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/ModFrm.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

void TDocumentTabs::ChangeYUL_FL()
{
    // Only the length is tested, so an empty or half-typed INN gets the same layout as one of 12
    // characters.
    const bool organisation = INN_CZ->text().trimmed().size() == 10;
    sizeWithdrawalPlace(organisation);
    sizeUtilisationPlace(organisation);
}

void TDocumentTabs::ClearModFields()
{
    withdrawalPlace().clear();
    utilisationPlace().clear();
}

void TDocumentTabs::ReadModIni()
{
    const QString inn = INN_CZ->text().trimmed();
    // Places are stored by INN, so without one the fields keep what they show.
    if (inn.isEmpty())
        return;
    using DocumentsSettings::PlaceKey;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString group = Shoes::KodTG;
    // Without report places both tabs get the same three texts; with them only the withdrawal tab
    // is filled and the utilisation fields stay as they are.
    if (!CodeGridKind::current().reportPlaces) {
        const QString fias = DocumentsSettings::readPlace(ini, inn, PlaceKey::Fias, group);
        const QString kpp = DocumentsSettings::readPlace(ini, inn, PlaceKey::Kpp, group);
        const QString adres = DocumentsSettings::readPlace(ini, inn, PlaceKey::Adres, group);
        withdrawalPlace().setTexts(fias, kpp, adres);
        utilisationPlace().setTexts(fias, kpp, adres);
        return;
    }
    // A marketplace report's own place, else the place last used.
    auto read = [&](PlaceKey key) {
        const QString own = DocumentsSettings::readPlace(ini, inn, key, group, true);
        // The fallback is decided key by key: a report with its own FIAS but a blank KPP shows
        // that FIAS beside the KPP last used.
        return own.trimmed().isEmpty() ? DocumentsSettings::readPlace(ini, inn, key, group) : own;
    };
    withdrawalPlace().setTexts(read(PlaceKey::Fias), read(PlaceKey::Kpp), read(PlaceKey::Adres));
}

void TDocumentTabs::showIntroduction()
{
    pages->setCurrentWidget(tsIntroduse);
}

void TDocumentTabs::openModDialog(const QString& address)
{
    if (!ModFrm)
        return;
    if (!address.trimmed().isEmpty())
        ModFrm->edAdres->setText(address.trimmed());
    // The dialog is held to the group whose places ReadModIni reads.
    ModFrm->cbPg->clear();
    ModFrm->cbPg->addItem(Shoes::KodTG);
    ModFrm->cbPg->setCurrentIndex(0);
    ModFrm->placeAdded = [this](const QString& fias, const QString& kpp, const QString& adres) {
        for (const PlaceFields& f : {withdrawalPlace(), utilisationPlace()}) {
            f.fias->setEditText(fias);
            // A place without a KPP leaves the KPP lists as they are.
            if (!kpp.isEmpty())
                f.kpp->setEditText(kpp);
            // setEditText does nothing on a combo box that is not editable, so the address list
            // changes its style before it gets the text.
            if (!f.adres->isEditable())
                setPlaceFieldStyle(f.adres, PlaceFieldStyle::Plain);
            f.adres->setEditText(adres);
        }
    };
    ModFrm->ShowModal();
    // The callback holds `this`, so it is taken back once the dialog closes and cannot reach these
    // tabs from a later use of the dialog.
    ModFrm->placeAdded = nullptr;
}

bool TDocumentTabs::bbMyModClick()
{
    ChangeYUL_FL();
    ClearModFields();
    // The address is read when the callback runs, not when it is made here.
    return listPlaces(withdrawalPlace(), [this] { openModDialog(acbAdresReceipt->currentText()); });
}

void TDocumentTabs::bbAddModClick()
{
    openModDialog(acbAdresReceipt->currentText());
    // The listing also runs when no place was added, and it first empties the fields the dialog
    // may have filled.
    bbMyModClick();
}

void TDocumentTabs::acbAdresReceiptSelect(int position)
{
    withdrawalPlace().follow(position);
}

void TDocumentTabs::acbKppReceiptSelect(int position)
{
    withdrawalPlace().follow(position);
}

void TDocumentTabs::connectPlaces()
{
    QWidget* form = mainForm();
    using T = TDocumentTabs;
    QObject::connect(bbMyMod, &QPushButton::clicked, form, platform::guarded([this] { bbMyModClick(); }));
    QObject::connect(bbAddMod, &QPushButton::clicked, form, platform::guarded(this, &T::bbAddModClick));
    // activated reports a user's choice only, so setting these lists from code does not call the
    // handlers.
    QObject::connect(acbAdresReceipt, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::acbAdresReceiptSelect));
    QObject::connect(acbKppReceipt, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::acbKppReceiptSelect));
}
