/*
 * Supplies the TN VED picker with its captions and with a tree text held in the program's Qt
 * resources. The constructor calls treeText() for an argument of the base class, before its own
 * body runs, so the resources are registered inside treeText().
 */
#include "catalogue/antiseptic/antiseptic_OpisanieFRM.h"

using namespace Qt::StringLiterals;

static void registerAntisepticTreeResources()
{
    // Q_INIT_RESOURCE has to be used outside a namespace, hence this function at file scope.
    Q_INIT_RESOURCE(catalogue_antiseptic);
}

Tantiseptic_OpisanieFRM* antiseptic_OpisanieFRM = nullptr;

QByteArray Tantiseptic_OpisanieFRM::treeText()
{
    // The static is initialised once, on the first call, and ahead of the read below.
    static const bool registered = (registerAntisepticTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/antiseptic/tnved_tree.txt"_s);
}

Tantiseptic_OpisanieFRM::Tantiseptic_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"antiseptic_OpisanieFRM"_s, treeText(),
                     {QString(), u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ДЛЯ АНТИСЕПТИКОВ"_s,
                      QString(),
                      u"33: Эфирные масла и резиноиды; парфюмерные, косметические или туалетные средства"_s,
                      u"38: Прочие химические продукты"_s, QString(), u"ДЛЯ СПРАВКИ!!!"_s,
                      u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура ВнешнеЭкономической Деятельности "
                      u"ЕврАзийского Экономического Союза)"_s},
                     parent)
{
    // The card form chooses between its two codes itself: the pick fills the main
    // window's edits alone.
    cardForm = []() -> TNkCardForm* { return nullptr; };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД antiseptic"_s;
}
