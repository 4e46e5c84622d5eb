/*
 * Supplies the fourth wave's code tree and introductory lines to the shared picker. It also lets
 * the picker ask the card form for a code's group, so that picking a code and loading a row give
 * the same one.
 */
#include "catalogue/lp4v/lp4v_OpisanieFRM.h"

#include "catalogue/lp4v/NC_lp4v_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE needs global scope, so it cannot sit in the member function that uses it.
static void registerLp4vTreeResources()
{
    Q_INIT_RESOURCE(catalogue_lp4v);
}

Tlp4v_OpisanieFRM* lp4v_OpisanieFRM = nullptr;

QByteArray Tlp4v_OpisanieFRM::treeText()
{
    // The static limits the registration to the first call.
    static const bool registered = (registerLp4vTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/lp4v/tnved_tree.txt"_s);
}

Tlp4v_OpisanieFRM::Tlp4v_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"lp4v_OpisanieFRM"_s, treeText(),
          {u" "_s,
           u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ СРЕДСТВ ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ C 01.03.2026 Г."_s,
           u" "_s, u"ДЛЯ СПРАВКИ!!!"_s,
           u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    cardForm = []() -> TNkCardForm* { return NC_lp4v_frm; };
    saveName = u"ТН ВЭД средства защиты"_s;
    // The group whose code list holds the code, as a row's code finds it: belts of
    // 4203 are not all one code, nor gloves.
    groupOfCode = [this](const QString& code) {
        // Both an unset callback and a form not yet created end as a null pointer here, and the
        // answer is then -1, no group.
        const auto* form = dynamic_cast<const TNC_lp4v_frm*>(cardForm ? cardForm() : nullptr);
        return form ? form->groupOfCode(code) : -1;
    };
}
