/*
 * Supplies the third wave's code tree and introductory lines to the shared picker and ties it to
 * that wave's card form.
 */
#include "catalogue/lp3v/lp3v_OpisanieFRM.h"

#include "catalogue/lp3v/NC_lp3v_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Kept at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void registerLp3vTreeResources()
{
    Q_INIT_RESOURCE(catalogue_lp3v);
}

Tlp3v_OpisanieFRM* lp3v_OpisanieFRM = nullptr;

QByteArray Tlp3v_OpisanieFRM::treeText()
{
    // Registers the resources once, before the first read, however often the tree is asked for.
    static const bool registered = (registerLp3vTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/lp3v/tnved_tree.txt"_s);
}

Tlp3v_OpisanieFRM::Tlp3v_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"lp3v_OpisanieFRM"_s, treeText(),
          {u" "_s,
           u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ПРЕДМЕТОВ ОДЕЖДЫ ТРЕТЬЕЙ ВОЛНЫ (с 1 апреля 2025 г.)"_s,
           u" "_s, u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    // Looks the form up when called, so a form created later is still found.
    cardForm = []() -> TNkCardForm* { return NC_lp3v_frm; };
    saveName = u"ТН ВЭД Textorian_3 волна"_s;
}
