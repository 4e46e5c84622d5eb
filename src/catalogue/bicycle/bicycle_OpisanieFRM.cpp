/*
 * Builds the bicycle picker from shared parts: the constructor hands TNkTnVedPicker the tree text
 * of BicycleProfile and the heading lines, then sets the card form it serves, the hint separator
 * and the save name.
 */
#include "catalogue/bicycle/bicycle_OpisanieFRM.h"

#include "catalogue/bicycle/BicycleProfile.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"

using namespace Qt::StringLiterals;

Tbicycle_OpisanieFRM* bicycle_OpisanieFRM = nullptr;

Tbicycle_OpisanieFRM::Tbicycle_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"bicycle_OpisanieFRM"_s, BicycleProfile::treeText(),
          {QString(),
           u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ДЛЯ ВЕЛОСИПЕДОВ И ВЕЛОСИПЕДНЫХ РАМ"_s,
           QString(),
           u"87: Средства наземного транспорта, кроме железнодорожного или трамвайного подвижного состава, и их части и принадлежности"_s,
           u"95: Игрушки, игры и спортивный инвентарь; их части и принадлежности"_s, QString(),
           u"ДЛЯ СПРАВКИ!!!"_s,
           u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура ВнешнеЭкономической Деятельности ЕврАзийского Экономического Союза)"_s},
          parent)
{
    // A function rather than the pointer's value: NC_bicycle_frm is read at each call, so it may
    // still be null now.
    cardForm = []() -> TNkCardForm* { return NC_bicycle_frm; };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД bicycle"_s;
}
