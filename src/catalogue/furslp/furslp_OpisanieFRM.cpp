/*
 * Loads the natural-fur TN VED tree from the program's resources and sets up the shared picker to
 * serve the fur card form.
 */
#include "catalogue/furslp/furslp_OpisanieFRM.h"

#include "catalogue/furslp/NC_furslp_frm.h"

using namespace Qt::StringLiterals;

// Kept outside any namespace, because Q_INIT_RESOURCE declares the function it calls and would not
// link from inside one.
static void registerFurslpTreeResources()
{
    Q_INIT_RESOURCE(catalogue_furslp);
}

Tfurslp_OpisanieFRM* furslp_OpisanieFRM = nullptr;

QByteArray Tfurslp_OpisanieFRM::treeText()
{
    // The static's initialiser registers the resources once, before the first read below.
    static const bool registered = (registerFurslpTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/furslp/tnved_tree.txt"_s);
}

Tfurslp_OpisanieFRM::Tfurslp_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"furslp_OpisanieFRM"_s, treeText(),
          {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ НАТУРАЛЬНОГО МЕХА, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ C 01.03.2026 Г."_s,
           u" "_s, u"ДЛЯ СПРАВКИ!!!"_s,
           u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    // The global is read at call time, so the form may be created after the picker.
    cardForm = []() -> TNkCardForm* { return NC_furslp_frm; };
    saveName = u"ТН ВЭД натуральный мех"_s;
    hintSeparator = u"\r\n"_s;
    // One heading: a picked code goes into the code box alone.
    choosesGroup = false;
}
