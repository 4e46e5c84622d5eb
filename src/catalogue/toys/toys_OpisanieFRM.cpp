/*
 * Sets up the toys code picker: the tree text comes from a resource, the base class shows it under
 * the given heading lines, and the constructor's hooks name the card form and decide which tree
 * lines may be picked.
 */
#include "catalogue/toys/toys_OpisanieFRM.h"

#include "catalogue/toys/NC_toys_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

static void registerToysTreeResources()
{
    Q_INIT_RESOURCE(catalogue_toys);
}

Ttoys_OpisanieFRM* toys_OpisanieFRM = nullptr;

QByteArray Ttoys_OpisanieFRM::treeText()
{
    // Registers the resource once, before the first read.
    static const bool registered = (registerToysTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/toys/tnved_tree.txt"_s);
}

Ttoys_OpisanieFRM::Ttoys_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"toys_OpisanieFRM"_s, treeText(),
          {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ИГР И ИГРУШЕК ДЛЯ ДЕТЕЙ"_s, u" "_s,
           u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    // Looks the form up at each call, so it may be created after the picker.
    cardForm = []() -> TNkCardForm* { return NC_toys_frm; };
    // A heading's code is shorter than ten digits: its colon falls within the first ten.
    pickable = [](const QString& text) { return !text.left(10).contains(u':'); };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД Jocundra"_s;
}
