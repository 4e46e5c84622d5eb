/*
 * Sets up the perfumery code picker by handing the tree text and heading lines to the base class.
 * Its card form hook then gives null, so the picker has no form to fill.
 */
#include "catalogue/perfumery/perfumery_OpisanieFRM.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

static void registerPerfumeryTreeResources()
{
    Q_INIT_RESOURCE(catalogue_perfumery);
}

Tperfumery_OpisanieFRM* perfumery_OpisanieFRM = nullptr;

QByteArray Tperfumery_OpisanieFRM::treeText()
{
    // The constructor calls treeText() while building its base class, so the resource is
    // registered here, ahead of the read. The static runs it once.
    static const bool registered = (registerPerfumeryTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/perfumery/tnved_tree.txt"_s);
}

Tperfumery_OpisanieFRM::Tperfumery_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"perfumery_OpisanieFRM"_s, treeText(),
                     {QString(), u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ."_s, QString(),
                      u"33: Эфирные масла и резиноиды; парфюмерные, косметические или туалетные средства"_s,
                      QString(), u"ДЛЯ СПРАВКИ!!!"_s,
                      u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
                     parent)
{
    // The pick fills the main window's edits alone; the card form chooses its code itself.
    cardForm = []() -> TNkCardForm* { return nullptr; };
    SpeedButton2->hide();
}
