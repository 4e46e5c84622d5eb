/*
 * Supplies the chemistry picker with its tree text, heading lines, save name and the card form it
 * works with.
 */
#include "catalogue/chemistry/chemistry_OpisanieFRM.h"

#include "catalogue/chemistry/NC_chemistry_frm.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE declares an external function, so it has to be used in a free function outside
// any namespace.
static void registerChemistryTreeResources()
{
    Q_INIT_RESOURCE(catalogue_chemistry);
}

Tchemistry_OpisanieFRM* chemistry_OpisanieFRM = nullptr;

QByteArray Tchemistry_OpisanieFRM::treeText()
{
    // The static initialiser registers the resource once, before the first read.
    static const bool registered = (registerChemistryTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/chemistry/tnved_tree.txt"_s);
}

Tchemistry_OpisanieFRM::Tchemistry_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"chemistry_OpisanieFRM"_s, treeText(),
                     {u" "_s,
                      u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ В ТОВАРНОЙ ГРУППЕ \"КОСМЕТИКА, "
                      u"БЫТОВАЯ ХИМИЯ И ТОВАРЫ ЛИЧНОЙ ГИГИЕНЫ\""_s,
                      u" "_s,
                      u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
                     parent)
{
    // The global is read when the lambda is called, so the form may be created after the picker.
    cardForm = []() -> TNkCardForm* { return NC_chemistry_frm; };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД бытовая химия"_s;
}
