/*
 * Sets up the tyre code picker: the base class gets the tree text from a resource and the heading
 * lines, then the constructor body fills in the hooks and options that tie the picker to the tyre
 * card form.
 */
#include "catalogue/tires/tires_OpisanieFRM.h"

#include "catalogue/tires/NC_tires_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

static void registerTiresTreeResources()
{
    Q_INIT_RESOURCE(catalogue_tires);
}

Ttires_OpisanieFRM* tires_OpisanieFRM = nullptr;

QByteArray Ttires_OpisanieFRM::treeText()
{
    // The static's initialiser registers the resource once, before the first read of the tree.
    static const bool registered = (registerTiresTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/tires/tnved_tree.txt"_s);
}

Ttires_OpisanieFRM::Ttires_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"tires_OpisanieFRM"_s, treeText(),
                     {QString(), u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ДЛЯ ШИН И ПОКРЫШЕК."_s,
                      QString(), u"40: Каучук, резина и изделия из них."_s, QString(), u"ДЛЯ СПРАВКИ!!!"_s,
                      u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура ВнешнеЭкономической Деятельности "
                      u"ЕврАзийского Экономического Союза)"_s},
                     parent)
{
    // The global is read when the function is called, so the picker can be built before the card
    // form exists.
    cardForm = []() -> TNkCardForm* { return NC_tires_frm; };
    hintSeparator = u"\r\n"_s;
    // The tyre form has one TN VED group: the pick goes to its code list directly.
    choosesGroup = false;
    saveName = u"ТН ВЭД tires"_s;
}
