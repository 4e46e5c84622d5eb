/*
 * Supplies the kit's TN VED picker with the medical-device tree and titles, and links it to the
 * card form.
 */
#include "catalogue/wheelchairs/wheelchairs_OpisanieFRM.h"

#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Must stay at global scope, as Q_INIT_RESOURCE requires.
static void registerWheelchairsTreeResources()
{
    Q_INIT_RESOURCE(catalogue_wheelchairs);
}

Twheelchairs_OpisanieFRM* wheelchairs_OpisanieFRM = nullptr;

QByteArray Twheelchairs_OpisanieFRM::treeText()
{
    // Registers the resource once, before the first read, since this static method can run without
    // any picker.
    static const bool registered = (registerWheelchairsTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/wheelchairs/tnved_tree.txt"_s);
}

Twheelchairs_OpisanieFRM::Twheelchairs_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"wheelchairs_OpisanieFRM"_s, treeText(),
          {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ДЛЯ МЕДИЦИНСКИХ ИЗДЕЛИЙ"_s, u" "_s,
           u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне Экономической Деятельности)"_s},
          parent)
{
    // The global is read at each call, so a form created after the picker is still found.
    cardForm = []() -> TNkCardForm* { return NC_wheelchairs_frm; };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД wheelchairs"_s;
}
