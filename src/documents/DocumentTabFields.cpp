/*
 * Keeps the fields of the document tabs consistent while the user types, leaves a field or picks
 * from a list. One method connects the signals and key filters; the handlers then mark incomplete
 * fields as required, look up names by INN and show or hide the panels that fit the choice. Key
 * handlers run before the character reaches the field, so they work out the coming text
 * themselves, and setting the key to a null QChar drops it. The rules that need no widget come
 * from DocumentFields.
 */
#include "documents/DocumentsPart.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Control characters as they arrive in typed keys: backspace, Ctrl+C and Ctrl+V.
const QChar kBackspace(8);
const QChar kCopy(3);
const QChar kPaste(22);

// The two marketplaces whose acts name the goods.
bool marketplaceInn(const QString& inn)
{
    return inn == u"9714053621"_s || inn == u"7721546864"_s;
}

} // namespace

void TDocumentsPart::connectDocumentFields()
{
    QWidget* main = mainForm();
    platform::routeTypedKeys(INN_Resiv, [this](QChar& key) {
        // With ckbEaES checked the keys pass unfiltered, and INN_ResivExit skips its check under
        // the same condition; the two must agree.
        if (!ckbEaES->isChecked())
            innKeyPress(INN_Resiv, edName_Resiv, key, true);
    });
    platform::onLeave(INN_Resiv, platform::guarded([this] { INN_ResivExit(); }));
    platform::routeTypedKeys(edPokINN, [this](QChar& key) { innKeyPress(edPokINN, edPokName, key, false); });

    platform::routeTypedKeys(edINNexp, [this](QChar& key) {
        if (key == kBackspace) {
            Shoes::PaintRequired(edINNexp, true);
            return;
        }
        if (!key.isDigit()) {
            key = QChar();
            return;
        }
        const int length = DocumentFields::exporterInnLength(cbOKSM->currentIndex());
        // The field still lacks the key being typed, so one short of the full length means this
        // digit completes it: for length 9, the mark goes when the ninth digit comes after eight.
        // With length 0 the test can't hold and the mark stays.
        if (edINNexp->text().size() == length - 1)
            Shoes::PaintRequired(edINNexp, false);
    });
    QObject::connect(cbOKSM, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbOKSMChange(); }));

    for (QLineEdit* number : {DocNamber, edDokNumberReturn}) {
        QObject::connect(number, &QLineEdit::textChanged, main,
                         [number](const QString& text) { Shoes::PaintRequired(number, text.isEmpty()); });
    }
    // These fields are judged from the text as it will be after the key: "A" and a backspace give
    // an empty text, so the mark is set.
    for (QLineEdit* name : {edNameDoc, edNameDokRet}) {
        platform::routeTypedKeys(name, [name](QChar& key) {
            QString after = name->text();
            if (key == kBackspace)
                after.chop(1);
            else
                after += key;
            Shoes::PaintRequired(name, after.isEmpty());
        });
    }

    platform::routeTypedKeys(edPriceWB, [this](QChar& key) {
        const QChar typed = DocumentFields::priceKey(edPriceWB->text(), key, Shoes::FS.decimalSeparator);
        // The key filter only passes or drops keys: a replaced mark is typed here.
        if (!typed.isNull() && typed != key) {
            // With a comma as separator, "." typed after "12" is inserted here as "," and the
            // original key is dropped, otherwise both marks would land in the field. A second mark
            // comes back null and is simply dropped.
            edPriceWB->insert(QString(typed));
            key = QChar();
            return;
        }
        key = typed;
    });
    platform::onLeave(edPriceWB, platform::guarded([this] { edPriceWBExit(); }));

    QObject::connect(cbTipDokReturn, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbTipDokReturnChange(); }));
    // Both lists share one handler because the panels of the first return type also depend on the
    // chosen kind. The activated signal comes only from the user's choice, so the handler can set
    // this list's index without being called again.
    QObject::connect(cbVidDokReturn, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbTipDokReturnChange(); }));
    QObject::connect(cbEDO, &QCheckBox::toggled, main, platform::guarded([this] { cbEDOClick(); }));
}

void TDocumentsPart::innKeyPress(QLineEdit* field, QLineEdit* name, QChar& key, bool recipient)
{
    if (key == kCopy || key == kPaste)
        return;
    if (key == kBackspace) {
        Shoes::PaintRequired(field, true);
        name->clear();
        return;
    }
    const bool digit = key >= u'0' && key <= u'9';
    const QString text = field->text();
    // An INN has 10 or 12 digits, so only a key typed after 9 or 11 characters can complete one;
    // at other lengths the key is just filtered and neither the mark nor the name changes.
    if (text.size() != 9 && text.size() != 11) {
        if (!digit)
            key = QChar();
        return;
    }
    // The INN this key completes; a dropped key completes nothing.
    const QString inn = digit ? text + key : QString();
    if (!digit)
        key = QChar();
    if (Shoes::CheckINN(inn)) {
        Shoes::PaintRequired(field, false);
        name->setText(SearchNameFromINN(inn));
        // Only the recipient's field governs cbNameWB; the buyer's field passes false and leaves
        // it alone.
        if (recipient && !marketplaceInn(inn)) {
            cbNameWB->setChecked(false);
            cbNameWB->hide();
        }
    } else {
        Shoes::PaintRequired(field, true);
        field->setFocus();
    }
}

void TDocumentsPart::INN_ResivExit()
{
    if (ckbEaES->isChecked())
        return;
    // Judges the whole text again on leaving, which covers a pasted INN that the key filter let
    // through unchecked. Unlike the key path, the marketplace test here runs whatever the check
    // gave, so an incomplete INN also unticks and hides cbNameWB.
    const QString inn = INN_Resiv->text();
    if (Shoes::CheckINN(inn)) {
        Shoes::PaintRequired(INN_Resiv, false);
        edName_Resiv->setText(SearchNameFromINN(inn));
    } else {
        Shoes::PaintRequired(INN_Resiv, true);
        edName_Resiv->clear();
    }
    if (!marketplaceInn(inn)) {
        cbNameWB->setChecked(false);
        cbNameWB->hide();
    }
}

void TDocumentsPart::cbOKSMChange()
{
    const int length = DocumentFields::exporterInnLength(cbOKSM->currentIndex());
    // No known country is selected, so the typed INN and the previous limit both stay.
    if (length <= 0)
        return;
    // Judged before the new limit applies, which would cut a longer INN to size.
    if (edINNexp->text().size() != length) {
        edINNexp->clear();
        Shoes::PaintRequired(edINNexp, true);
    }
    edINNexp->setMaxLength(length);
}

void TDocumentsPart::cbTipDokReturnChange()
{
    // Undoes what the last two types change, the locked list and the contract caption, before the
    // new type is applied.
    cbVidDokReturn->setEnabled(true);
    lbNameDocRet->setText(u"Наименование документа: "_s);
    auto noCost = [this] {
        pCostRet->hide();
        cbCostRet->setChecked(false);
    };
    switch (cbTipDokReturn->currentIndex()) {
    case 0: // at retail
        noCost();
        pVidRet->show();
        pDokRet->show();
        pDopRet->setVisible(cbVidDokReturn->currentText() == u"Прочее"_s);
        break;
    case 1: // of a distance sale
        pCostRet->show();
        // STAND-IN(the paid-goods switch of the return, src/documents): its own handler does nothing yet.
        pVidRet->hide();
        pDokRet->hide();
        break;
    case 2: // withdrawn for purposes other than sale
        noCost();
        pVidRet->hide();
        pDokRet->hide();
        pDopRet->hide();
        break;
    case 3: // from a buyer who bought not for sale
        noCost();
        pVidRet->show();
        // This type allows one kind of document only, so the list is set to it and locked; the
        // selection remains after another type unlocks the list.
        cbVidDokReturn->setCurrentIndex(2);
        cbVidDokReturn->setEnabled(false);
        pDokRet->show();
        pDopRet->show();
        break;
    case 4: // withdrawn under a state-secret deal
        noCost();
        pVidRet->hide();
        pDokRet->hide();
        pDopRet->show();
        lbNameDocRet->setText(u"Идентификатор контракта: "_s);
        break;
    default:
        break;
    }
}

void TDocumentsPart::cbEDOClick()
{
    // A grid of at most one row with a blank column 1 holds no codes, and the caption then stays
    // as it is.
    if (sgKod->RowCount() <= 1 && sgKod->Cells(1, 0).trimmed().isEmpty())
        return;
    btnSheepGoods->setText(ckbEaES->isChecked() ? u"Отправить в ГИС МТ"_s : u"Создать УПД на отгрузку"_s);
}

void TDocumentsPart::edPriceWBExit()
{
    // Uses the same separator as the key filter; with a comma, "12,5" becomes "12,50" and an empty
    // field "0,00".
    edPriceWB->setText(DocumentFields::priceOnLeave(edPriceWB->text(), Shoes::FS.decimalSeparator));
}

void TDocumentsPart::ChangeYUL_FL()
{
    // A 10-digit INN belongs to an organisation, which has a KPP, while a person's has 12. Any
    // other length, an empty field included, gets the wide address lists without the KPP panels.
    const bool organisation = INN_CZ->text().trimmed().size() == 10;
    for (QComboBox* fias : {acbFiasReceipt, acbFiasUtil})
        fias->setFixedWidth(organisation ? 265 : 401);
    pKpp->setVisible(organisation);
    pKppUtil->setVisible(organisation);
}
