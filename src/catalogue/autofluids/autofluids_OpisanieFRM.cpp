#include "catalogue/autofluids/autofluids_OpisanieFRM.h"

#include "catalogue/autofluids/NC_autofluids_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

static void registerAutofluidsTreeResources()
{
    Q_INIT_RESOURCE(catalogue_autofluids);
}

Tautofluids_OpisanieFRM* autofluids_OpisanieFRM = nullptr;

QByteArray Tautofluids_OpisanieFRM::treeText()
{
    static const bool registered = (registerAutofluidsTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/autofluids/tnved_tree.txt"_s);
}

Tautofluids_OpisanieFRM::Tautofluids_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"autofluids_OpisanieFRM"_s, treeText(),
          {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ МОТОРНЫХ МАСЕЛ"_s, u" "_s,
           u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    cardForm = []() -> TNkCardForm* { return NC_autofluids_frm; };
    // The form's TN VED box holds the seven codes: the pick selects the entry of its
    // code and runs the entry's choice, and the box keeps that entry's text.
    choosesGroup = false;
    formTakes = [](TNkCardForm& form) {
        if (auto* fluids = qobject_cast<TNC_autofluids_frm*>(&form))
            fluids->edTNVEDSelect();
        return false;
    };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД Моторные масла"_s;
}
