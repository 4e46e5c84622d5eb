/*
 * Sets up the radio code picker: tree text and heading lines go to the base class, and two hooks
 * tie it to the radio card form, which may refuse a pick.
 */
#include "catalogue/radio/radio_OpisanieFRM.h"

#include "catalogue/radio/NC_radio_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

static void registerRadioTreeResources()
{
    Q_INIT_RESOURCE(catalogue_radio);
}

Tradio_OpisanieFRM* radio_OpisanieFRM = nullptr;

QByteArray Tradio_OpisanieFRM::treeText()
{
    static const bool registered = (registerRadioTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/radio/tnved_tree.txt"_s);
}

Tradio_OpisanieFRM::Tradio_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"radio_OpisanieFRM"_s, treeText(),
          {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ЛАМП И СВЕТИЛЬНИКОВ"_s, u" "_s,
           u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    // The global is read at each call, so the picker may be built before the form exists.
    cardForm = []() -> TNkCardForm* { return NC_radio_frm; };
    formTakes = [](TNkCardForm& form) {
        // A form of another class gives a null cast and takes the pick without being asked.
        auto* radio = qobject_cast<TNC_radio_frm*>(&form);
        return !radio || radio->takeTnVedPick();
    };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s;
}
