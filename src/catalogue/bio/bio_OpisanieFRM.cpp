/*
 * Feeds the shared TN VED picker with the supplements' tree from the built-in resource and ties it
 * to NC_bio_frm, whose edTNVEDSelect() is called when a pick reaches that form.
 */
#include "catalogue/bio/bio_OpisanieFRM.h"

#include "catalogue/bio/NC_bio_frm.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE has to stand in a function outside any namespace.
static void registerBioTreeResources()
{
    Q_INIT_RESOURCE(catalogue_bio);
}

Tbio_OpisanieFRM* bio_OpisanieFRM = nullptr;

QByteArray Tbio_OpisanieFRM::treeText()
{
    static const bool registered = (registerBioTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/bio/tnved_tree.txt"_s);
}

Tbio_OpisanieFRM::Tbio_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"bio_OpisanieFRM"_s, treeText(),
                     {QString(),
                      u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ БИОЛОГИЧЕСКИ АКТИВНЫХ ДОБАВОК"_s,
                      QString(), QString(), u"ДЛЯ СПРАВКИ!!!"_s,
                      u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
                     parent)
{
    // Read at call time, so a form created after the picker is still found.
    cardForm = []() -> TNkCardForm* { return NC_bio_frm; };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД bio"_s;
    // The code chosen settles the category of group 1212.
    formPicked = [](TNkCardForm& form) {
        if (auto* bio = qobject_cast<TNC_bio_frm*>(&form))
            bio->edTNVEDSelect();
    };
}
